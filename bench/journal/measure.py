#!/usr/bin/env python3
"""Times ringscan and journalctl in turns on the same journal folder: a full read of one boot
(F against G), the default tail (T against U), the table of boots (L against K) and the newest
boot's last hour from --since and -S (S against R, seeking to it); prints
medians, the ratios and the peak RSS of ringscan's three and of G. Checks first that F shows G's
messages.
Usage: measure.py BINARY JOURNAL_DIR PEAK_RSS_LAUNCHER"""
import datetime
import json
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "console"))
from measure import peak_rss  # noqa: E402

RUNS = 7
RSS_LIMIT = 32 * 1024 * 1024


def run(cmd, env, out=subprocess.DEVNULL):
    """Wall time in seconds and standard output (when `out` is a pipe) of one run."""
    start = time.perf_counter()
    p = subprocess.run(cmd, env=env, stdout=out, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if p.returncode != 0:
        sys.exit("benchmark command failed (%d): %s\n%s" % (p.returncode, cmd, p.stderr.decode()))
    return elapsed, p.stdout


def same_messages(binary, d, env):
    """F's lines without their dates are the messages journalctl -o cat prints."""
    ours = run([binary, "--journal-dir", d, "--boot", "-1", "-n", "-1", "--color", "never"], env,
               subprocess.PIPE)[1].splitlines()[1:]
    peer = run(["journalctl", "-D", d, "-k", "-b", "-1", "-o", "cat"], env,
               subprocess.PIPE)[1].splitlines()
    ours = [re.sub(rb"^\[[a-z]+\] \S+ ", b"", line) for line in ours]
    return ours == peer, len(peer)


def last_hour(binary, d, env):
    """An hour before the newest boot's last kernel entry, as both tools read a time under UTC."""
    line = run([binary, "--journal-dir", d, "-n", "1", "--json"], env, subprocess.PIPE)[1]
    last = datetime.datetime.fromisoformat(json.loads(line)["time"])
    return (last - datetime.timedelta(hours=1)).strftime("%Y-%m-%d %H:%M:%S")


def main():
    binary, d, launcher = sys.argv[1:4]
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env.update(LC_ALL="C", TZ="UTC", SYSTEMD_PAGER="", SYSTEMD_COLORS="0")
    since = last_hour(binary, d, env)
    commands = {
        "F": [binary, "--journal-dir", d, "--boot", "-1", "-n", "-1", "--color", "never"],
        "G": ["journalctl", "-D", d, "-k", "-b", "-1", "-o", "short-iso"],
        "T": [binary, "--journal-dir", d, "-n", "20"],
        "U": ["journalctl", "-D", d, "-k", "-n", "20"],
        "L": [binary, "--journal-dir", d, "--list-boots"],
        "K": ["journalctl", "-D", d, "--list-boots"],
        "S": [binary, "--journal-dir", d, "--since", since, "-n", "-1", "--color", "never"],
        "R": ["journalctl", "-D", d, "-k", "-S", since, "-o", "short-iso"],
    }
    same, lines = same_messages(binary, d, env)
    for cmd in commands.values():  # warm the page cache
        run(cmd, env)
    times = {k: [] for k in commands}
    for _ in range(RUNS):
        for k, cmd in commands.items():
            times[k].append(run(cmd, env)[0])
    rss = {k: max(peak_rss(launcher, commands[k], env) for _ in range(2)) for k in "FTLG"}
    med = {k: statistics.median(v) * 1000 for k, v in times.items()}
    print("journal: 1,000,000 kernel entries over 3 boots, %d in boot -1, medians of %d runs"
          % (lines, RUNS))
    print("  F ringscan --boot -1 -n -1 --color never   %8.1f ms" % med["F"])
    print("  G journalctl -k -b -1 -o short-iso          %8.1f ms" % med["G"])
    print("  T ringscan -n 20                            %8.1f ms" % med["T"])
    print("  U journalctl -k -n 20                       %8.1f ms" % med["U"])
    print("  L ringscan --list-boots                     %8.1f ms" % med["L"])
    print("  K journalctl --list-boots                   %8.1f ms" % med["K"])
    print("  S ringscan --since %s -n -1      %8.1f ms" % (since, med["S"]))
    print("  R journalctl -k -S %s -o short-iso %8.1f ms" % (since, med["R"]))
    print("  F shows G's messages: %s" % ("yes" if same else "NO"))
    rows = [("F/G full read of one boot", med["F"] / med["G"], "target <= 1.0",
             med["F"] <= med["G"]),
            ("T/U default tail", med["T"] / med["U"], "reported: the total counts the boot", True),
            ("L/K table of boots", med["L"] / med["K"], "reported: it counts every line", True),
            ("S/R the last hour", med["S"] / med["R"], "target <= 1.0", med["S"] <= med["R"])]
    for name, value, note, ok in rows:
        print("  %-26s %6.2f  (%s) %s" % (name, value, note, "ok" if ok else "OVER TARGET"))
    for k in "FTL":
        print("  peak RSS of %s                %6.1f MB  (target < 32 MB) %s"
              % (k, rss[k] / 1e6, "ok" if rss[k] < RSS_LIMIT else "OVER TARGET"))
    # No target: the peer's figure for F's work, where both map the journal files whole.
    print("  peak RSS of G                %6.1f MB  (journalctl, for F)" % (rss["G"] / 1e6))


if __name__ == "__main__":
    main()
