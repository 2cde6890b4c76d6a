"""Builds the Windows zip from the cross build with CPack and checks what a Windows user gets:
ringscan.exe (a console program), ringscanw.exe (a window program) and README-windows.txt at the
top and nothing else, the README with CR LF line ends, its version filled in, a word on each
program, and a line for every option that ringscan.exe's help texts print."""
import glob
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

build, src = sys.argv[1], sys.argv[2]
failures = []


def help_options():
    wine_run = os.path.join(src, "scripts", "wine-run.sh")
    exe = os.path.join(build, "ringscan.exe")
    text = ""
    for args in (["--help"], ["--logic", "run", "--help"]):
        text += subprocess.run([wine_run, exe] + args, capture_output=True, text=True).stdout
    return sorted(set(re.findall(r"(?:^|(?<=[ /]))(--?[a-z][a-z-]*)", text, re.M)))


def subsystem(exe):
    """The PE optional header's Subsystem: 2 for a window program, 3 for a console program."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    if exe[pe:pe + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<H", exe, pe + 24 + 68)[0]


with tempfile.TemporaryDirectory() as tmp:
    made = subprocess.run(["cpack", "-G", "ZIP", "-B", tmp], cwd=build, capture_output=True,
                          text=True)
    zips = glob.glob(os.path.join(tmp, "*.zip"))
    if made.returncode != 0 or not zips:
        sys.exit("FAIL: cpack\n" + made.stdout + made.stderr)
    with zipfile.ZipFile(zips[0]) as z:
        names = sorted(z.namelist())
        readme = z.read("README-windows.txt") if "README-windows.txt" in names else b""
        programs = {n: subsystem(z.read(n)) for n in names if n.endswith(".exe")}

if names != ["README-windows.txt", "ringscan.exe", "ringscanw.exe"]:
    failures.append("the zip holds %s" % names)
if programs != {"ringscan.exe": 3, "ringscanw.exe": 2}:
    failures.append("the programs' subsystems are %s, not console and window" % programs)
lines = readme.split(b"\n")[:-1]
if not lines or any(not line.endswith(b"\r") for line in lines):
    failures.append("README-windows.txt's lines do not all end in CR LF")
text = readme.decode("utf-8").replace("\r", "")
if not text.startswith("ringscan 1.0.0 for Windows\n") or "@" in text:
    failures.append("README-windows.txt's version is not filled in")
for words in ("Double-click ringscanw.exe", "pin", "do not render colour codes"):
    if words not in text:
        failures.append("README-windows.txt does not say " + words)
options = help_options()
if not options:
    failures.append("ringscan.exe printed no options")
for opt in options:
    if not re.search(r"^ +(.*[ ,])?%s([ =,]|$)" % re.escape(opt), text, re.M):
        failures.append("README-windows.txt lacks a line for " + opt)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
