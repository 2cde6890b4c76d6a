#!/usr/bin/env python3
"""Times A (ringscan), B (grep pipeline) and C (cat | tail) in turns, with A's selection also
written without colour (N), as JSON Lines (J) and with --prio both over the same lines given
dmesg --decode's prefixes (P); and W, ringscan writing every line as text, where each line's
control bytes are looked for, beside E, cat | tail -n of every line; G, ringscan's regular
expressions with --level, beside H, the same selection by grep -E; R, --grep of a word, beside F,
--filter of it; S, A's selection within the last tenth of the log by --since; prints medians, the
ratios A/B, A/C, N/A, J/A, P/A, W/E, G/H, R/F and S/A and ringscan's peak RSS over the log size.
Given an earlier ringscan as a fifth argument, also times its --json (J0) beside J, which writes
each line's time.
The prefixes make P's input larger: D (cat | tail of the decoded log) beside C shows what those
bytes alone cost through the pipe, and P/D what ringscan adds on top of them.
Usage: measure.py BINARY LOG DMESG_DIR PEAK_RSS_LAUNCHER [EARLIER_BINARY]"""
import datetime
import json
import os
import re
import statistics
import subprocess
import sys
import time

RUNS = 9
PATTERN = "emerg|panic|alert|crit|error|failed|oops|bug|warn"


def run(cmd, env, shell=False):
    """Wall time in seconds and standard output of one run."""
    start = time.perf_counter()
    p = subprocess.run(cmd, env=env, shell=shell, stdout=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if p.returncode != 0:
        sys.exit("benchmark command failed (%d): %s" % (p.returncode, cmd))
    return elapsed, p.stdout


def peak_rss(launcher, cmd, env):
    p = subprocess.run([launcher] + cmd, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    if p.returncode != 0:
        sys.exit("benchmark command failed (%d): %s" % (p.returncode, cmd))
    return int(p.stderr.decode().split()[-1])


def unmarked(output):
    """The shown lines of a text output without the summary, colour and mark codes and levels."""
    text = re.sub(rb"\x1b\[[0-9;]*m", b"", output.split(b"\n", 1)[1])
    return re.sub(rb"(?m)^\[[a-z]+\] ", b"", text)


def last_tenth(log):
    """The time of the first line of the log's last tenth as ringscan reads plain dmesg's: its
    seconds since boot after /proc/stat's btime."""
    with open(log, "rb") as f:
        lines = f.read().split(b"\n")
    stamp = float(lines[len(lines) * 9 // 10].split(b"]")[0].strip(b"[ "))
    with open("/proc/stat") as f:
        btime = next(int(row.split()[1]) for row in f if row.startswith("btime "))
    moment = datetime.datetime.fromtimestamp(btime, datetime.timezone.utc)
    return (moment + datetime.timedelta(seconds=stamp)).isoformat()


def main():
    binary, log, dmesg_dir, launcher = sys.argv[1:5]
    earlier = sys.argv[5] if len(sys.argv) > 5 else ""
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["LC_ALL"] = "C"
    env_a = dict(env, PATH=dmesg_dir + ":" + env.get("PATH", "/usr/bin:/bin"))
    quoted = "'" + log.replace("'", "'\\''") + "'"
    quoted_decoded = "'" + (log + ".decoded").replace("'", "'\\''") + "'"
    select = ["-n", "20", "--level", "warn", "--filter", "usb"]
    commands = {
        "A": ([binary] + select, env_a, False),
        "N": ([binary] + select + ["--color", "never"], env_a, False),
        "J": ([binary] + select + ["--json"], env_a, False),
        "P": ([binary] + select + ["--prio", "both"], env_a, False),
        "B": ("cat %s | grep -iE '%s' | grep -i usb | tail -n 20" % (quoted, PATTERN), env, True),
        "C": ("cat %s | tail -n 20" % quoted, env, True),
        "D": ("cat %s | tail -n 20" % quoted_decoded, env, True),
        "W": ([binary, "-n", "-1", "--color", "never"], env_a, False),
        "E": ("cat %s | tail -n 1000000" % quoted, env, True),
        "G": ([binary, "--file", log, "-n", "20", "--grep", "usb|xhci", "--level", "warn"], env,
              False),
        "H": ("grep -E -i 'usb|xhci' %s | grep -E -i '%s' | tail -n 20" % (quoted, PATTERN), env,
              True),
        "R": ([binary, "--file", log, "-n", "20", "--grep", "usb"], env, False),
        "F": ([binary, "--file", log, "-n", "20", "--filter", "usb"], env, False),
        "S": ([binary] + select + ["--since", last_tenth(log)], env_a, False),
    }
    if earlier:
        commands["J0"] = ([earlier] + select + ["--json"], env_a, False)
    times = {k: [] for k in commands}
    outputs = {}
    for k, (cmd, e, sh) in commands.items():  # warm the page cache and check the selections
        outputs[k] = run(cmd, e, sh)[1]
    for _ in range(RUNS):
        for k, (cmd, e, sh) in commands.items():
            times[k].append(run(cmd, e, sh)[0])
    rss = [peak_rss(launcher, commands["A"][0], env_a) for _ in range(3)]
    plain = re.sub(rb"\x1b\[[0-9;]*m\[[a-z]+\] ", b"", outputs["A"]).replace(b"\x1b[0m", b"")
    same = plain.split(b"\n", 1)[1] == outputs["B"]
    same_n = outputs["N"].replace(b"\x1b[0m", b"") == re.sub(rb"\x1b\[[0-9;]*m", b"", outputs["A"])
    same_j = [json.loads(line)["text"] + "\n" for line in outputs["J"].splitlines()] == \
        [line.decode() + "\n" for line in outputs["B"].splitlines()]
    med = {k: statistics.median(v) * 1000 for k, v in times.items()}
    size = os.path.getsize(log)
    with open(log, "rb") as f:
        lines = sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))
    print("console: %d lines, %.1f MB, medians of %d runs, LC_ALL=C" % (lines, size / 1e6, RUNS))
    print("  A ringscan -n 20 --level warn --filter usb  %8.1f ms" % med["A"])
    print("  B cat | grep -iE ... | grep -i usb | tail   %8.1f ms" % med["B"])
    print("  C cat | tail -n 20                          %8.1f ms" % med["C"])
    print("  N A with --color never                      %8.1f ms" % med["N"])
    print("  J A with --json                             %8.1f ms" % med["J"])
    print("  P A with --prio both, --decode prefixes     %8.1f ms" % med["P"])
    print("  D cat | tail -n 20 of the decoded log        %8.1f ms" % med["D"])
    print("  W ringscan -n -1 --color never               %8.1f ms" % med["W"])
    print("  E cat | tail -n 1000000                      %8.1f ms" % med["E"])
    print("  G ringscan --file -n 20 --grep 'usb|xhci' --level warn  %8.1f ms" % med["G"])
    print("  H grep -E -i 'usb|xhci' | grep -E -i ... | tail  %8.1f ms" % med["H"])
    print("  R ringscan --file -n 20 --grep usb           %8.1f ms" % med["R"])
    print("  F ringscan --file -n 20 --filter usb         %8.1f ms" % med["F"])
    print("  S A with --since of the last tenth          %8.1f ms" % med["S"])
    if earlier:
        print("  J0 the earlier ringscan's --json            %8.1f ms" % med["J0"])
    print("  A and B select the same lines: %s" % ("yes" if same else "NO"))
    print("  G and H select the same lines: %s" % ("yes" if unmarked(outputs["G"]) == outputs["H"]
                                                   else "NO"))
    print("  R and F select the same lines: %s" % ("yes" if unmarked(outputs["R"]) ==
                                                   unmarked(outputs["F"]) else "NO"))
    print("  N and J show A's lines: %s" % ("yes" if same_n and same_j else "NO"))
    every = re.sub(rb"(?m)^\[[a-z]+\] ", b"", outputs["W"].split(b"\n", 1)[1])
    print("  W shows E's lines: %s" % ("yes" if every == outputs["E"] else "NO"))
    ratios = [("A/B", med["A"] / med["B"], 1.0), ("A/C", med["A"] / med["C"], 2.0),
              ("N/A", med["N"] / med["A"], 1.2), ("J/A", med["J"] / med["A"], 1.2),
              ("P/A", med["P"] / med["A"], 1.1), ("W/E", med["W"] / med["E"], 2.5),
              ("G/H", med["G"] / med["H"], 0.5), ("R/F", med["R"] / med["F"], 1.3),
              ("S/A", med["S"] / med["A"], 1.2), ("peak RSS / log size", max(rss) / size, 1.5)]
    if earlier:
        ratios.append(("J/J0", med["J"] / med["J0"], 1.1))
    for name, value, target in ratios:
        verdict = "ok" if value <= target else "OVER TARGET"
        print("  %-20s %5.2f  (target <= %.1f) %s" % (name, value, target, verdict))
    # No target: how much of P/A the larger input alone explains.
    print("  %-20s %5.2f  (the decoded log's bytes alone)" % ("D/C", med["D"] / med["C"]))
    print("  %-20s %5.2f  (P over the pipe floor of its input)" % ("P/D", med["P"] / med["D"]))


if __name__ == "__main__":
    main()
