#!/usr/bin/env python3
"""--follow next to its peers, in one run:
  latency of one line written into a followed dmesg pipe, ringscan -f against cat on the same pipe;
  latency of one line appended to a followed file, ringscan --file F -f against tail -F F;
  time to follow a pipe that delivers 1,000,000 lines as fast as it can with --level warn
  --filter usb, against grep --line-buffered -iE KEYWORDS | grep --line-buffered -i usb.
Latencies are medians of 50 lines, each measured from the write to its arrival on the follower's
standard output; the throughput is the median of 5 runs. Usage: measure.py BINARY WORKDIR"""
import os
import re
import select
import signal
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "console"))
from measure import run as timed  # noqa: E402  (the console bench's timed run of one command)

PROBES = 50
RUNS = 5
KEYWORDS = "emerg|panic|alert|crit|error|failed|oops|bug|warn"  # the levels warn and worse

FAKE_DMESG = """#!/bin/sh
case " $* " in *" --follow-new "*) exec cat "$FOLLOW_SOURCE" ;; esac
printf 'backlog line\\n'
"""


def read_until(fd, pending, needle, timeout=10.0):
    """Reads fd until `needle` is in the bytes read; returns what follows it."""
    end = time.perf_counter() + timeout
    while needle not in pending:
        left = end - time.perf_counter()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            sys.exit("follower did not show %r in time" % needle)
        chunk = os.read(fd, 65536)
        if not chunk:
            sys.exit("follower ended before showing %r" % needle)
        pending += chunk
    return pending[pending.index(needle) + len(needle):]


def probe(proc, write, ready):
    """Median seconds from writing a probe line to its arrival, after `ready` has been shown."""
    fd = proc.stdout.fileno()
    pending = read_until(fd, b"", ready)
    samples = []
    for i in range(PROBES):
        line = b"usb warn probe %04d\n" % i
        start = time.perf_counter()
        write(line)
        pending = read_until(fd, pending, line.rstrip(b"\n"))
        samples.append(time.perf_counter() - start)
        time.sleep(0.005)
    return statistics.median(samples)


def stop(proc, sig):
    proc.send_signal(sig)
    status = proc.wait(10)
    proc.stdout.close()
    return status


def pipe_latency(cmd, env, fifo):
    """The follower reads `fifo` through a cat; the probe lines are written into that fifo."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE)
    writer = os.open(fifo, os.O_WRONLY)  # waits for the follower's cat to open it
    try:
        return probe(proc, lambda line: os.write(writer, line), b"backlog line")
    finally:
        os.close(writer)
        proc.wait(10)
        proc.stdout.close()


def file_latency(cmd, env, path, sig):
    with open(path, "wb") as f:
        f.write(b"first line\n")
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE)
    with open(path, "ab", buffering=0) as f:
        result = probe(proc, f.write, b"first line")  # shown once the follower has the file
    status = stop(proc, sig)
    if sig == signal.SIGINT and status != 0:
        sys.exit("ringscan ended with %d after SIGINT" % status)
    return result


def throughput(binary, env, big):
    env_a = dict(env, FOLLOW_SOURCE=big)
    quoted = "'" + big.replace("'", "'\\''") + "'"
    commands = {
        "A": ([binary, "-f", "--level", "warn", "--filter", "usb"], env_a, False),
        "B": ("cat %s | grep --line-buffered -iE '%s' | grep --line-buffered -i usb"
              % (quoted, KEYWORDS), env, True),
    }
    outputs = {k: timed(*c)[1] for k, c in commands.items()}  # warm-up and selection check
    times = {k: [] for k in commands}
    for _ in range(RUNS):
        for k, c in commands.items():
            times[k].append(timed(*c)[0])
    followed = outputs["A"].split(b"\n", 1)[1]  # after the summary line of the empty backlog
    plain = re.sub(rb"\x1b\[[0-9;]*m\[[a-z]+\] ", b"", followed).replace(b"\x1b[0m", b"")
    lines = outputs["B"].count(b"\n")
    return {k: statistics.median(v) for k, v in times.items()}, plain == outputs["B"], lines


def verdict(name, a, b, target, unit_scale, unit):
    ratio = a / b
    print("  %-44s %8.3f %s vs %8.3f %s  ratio %5.2f  (target <= %.1f) %s"
          % (name, a * unit_scale, unit, b * unit_scale, unit, ratio, target,
             "ok" if ratio <= target else "OVER TARGET"))


def main():
    binary, work = sys.argv[1:3]
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "NO_COLOR")}
    env["LC_ALL"] = "C"
    os.makedirs(work + "/bin", exist_ok=True)
    with open(work + "/bin/dmesg", "w") as f:
        f.write(FAKE_DMESG)
    os.chmod(work + "/bin/dmesg", 0o755)
    env = dict(env, PATH=work + "/bin:" + env.get("PATH", "/usr/bin:/bin"))
    fifo = work + "/dmesg.fifo"
    os.mkfifo(fifo)
    env_fifo = dict(env, FOLLOW_SOURCE=fifo)
    log = work + "/followed.log"

    pipe_a = pipe_latency([binary, "-f"], env_fifo, fifo)
    pipe_b = pipe_latency(["sh", "-c", "dmesg; dmesg --follow-new | cat"], env_fifo, fifo)
    file_a = file_latency([binary, "--file", log, "-f", "-n", "1"], env, log, signal.SIGINT)
    file_b = file_latency(["tail", "-n", "1", "-F", log], env, log, signal.SIGTERM)
    med, same, lines = throughput(binary, env, work + "/big.log")

    print("follow: medians of %d lines (latency) and %d runs (1,000,000 lines), LC_ALL=C"
          % (PROBES, RUNS))
    verdict("latency, dmesg pipe: ringscan -f / cat", pipe_a, pipe_b, 1.5, 1e6, "us")
    verdict("latency, file: ringscan --file -f / tail -F", file_a, file_b, 1.5, 1e6, "us")
    verdict("throughput: ringscan -f / grep | grep", med["A"], med["B"], 1.0, 1e3, "ms")
    print("  both select the same %d lines: %s" % (lines, "yes" if same else "NO"))


if __name__ == "__main__":
    main()
