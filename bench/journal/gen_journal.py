#!/usr/bin/env python3
"""Writes a synthetic systemd journal in the journal export format on standard output, for
systemd-journal-remote to convert: ENTRIES kernel entries (default 1,000,000) over BOOTS boots
(default 3), with the console benchmark's mix of kernel lines and their priorities, one entry of
another transport in every 50, the same bytes every time.
Usage: gen_journal.py [ENTRIES [BOOTS]] | systemd-journal-remote -o OUT.journal -"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "console"))
from gen_log import PRIORITIES, TEMPLATES  # noqa: E402

LEVELS = ["emerg", "alert", "crit", "err", "warn", "notice", "info", "debug"]
START_USEC = 1797760800 * 1000000  # 2026-12-20 10:00:00 UTC


def entry(boot, usec, mono, transport, priority, message):
    return ("__REALTIME_TIMESTAMP=%d\n__MONOTONIC_TIMESTAMP=%d\n_BOOT_ID=%s\n_TRANSPORT=%s\n"
            "PRIORITY=%d\nSYSLOG_IDENTIFIER=kernel\nMESSAGE=%s\n\n"
            % (usec, mono, boot, transport, priority, message))


def main():
    entries = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    boots = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    rng = random.Random(3)
    weights = [w for w, _ in TEMPLATES]
    ranks = [LEVELS.index(p.split(":")[1]) for p in PRIORITIES]
    disks = ["sda", "sdb", "nvme0n1p2", "mmcblk0p1"]
    ports = ["1-1", "1-1.2", "2-1", "3-2.4", "1-4"]
    out = sys.stdout
    per_boot = entries // boots
    for b in range(boots):
        boot = "%032x" % rng.getrandbits(128)
        usec = START_USEC + b * 86400 * 1000000
        count = per_boot if b < boots - 1 else entries - per_boot * (boots - 1)
        chunk = []
        for i in range(count):
            pick = rng.choices(range(len(TEMPLATES)), weights)[0]
            text = TEMPLATES[pick][1].replace("{d}", rng.choice(disks))
            text = text.replace("{u}", rng.choice(ports)).replace("{h}", "%04x" % rng.randrange(65536))
            while "{n}" in text:
                text = text.replace("{n}", str(rng.randrange(1000)), 1)
            usec += rng.randrange(10000)
            chunk.append(entry(boot, usec, i * 1000 + 1, "kernel", ranks[pick], text))
            if i % 50 == 49:
                chunk.append(entry(boot, usec, i * 1000 + 2, "syslog", 6, "cron[1]: job done"))
            if len(chunk) >= 10000:
                out.write("".join(chunk))
                chunk = []
        out.write("".join(chunk))


if __name__ == "__main__":
    main()
