#!/usr/bin/env python3
"""Writes a synthetic kernel log: LINES lines (default 1,000,000) of a realistic mix of devices
and severities, about 70 bytes a line, the same bytes for the same seed. With a third argument,
also writes the same lines as `dmesg --decode` prints them there, each after its
"FACILITY:LEVEL : " prefix.
Usage: gen_log.py OUT [LINES [DECODED_OUT]]"""
import random
import sys

# (weight, template); {n} a small number, {h} a hex word, {d} a disk, {u} a usb port
TEMPLATES = [
    (60, "EXT4-fs ({d}): mounted filesystem with ordered data mode."),
    (60, "audit: type=1400 audit({n}.{n}:{n}): apparmor=\"STATUS\""),
    (50, "e1000e 0000:00:1f.6 eth0: NIC Link is Up 1000 Mbps Full Duplex"),
    (50, "IPv6: ADDRCONF(NETDEV_CHANGE): wlan0: link becomes ready"),
    (50, "sd 0:0:0:0: [{d}] {n} 512-byte logical blocks: (500 GB/466 GiB)"),
    (40, "pci 0000:00:{n}.0: [8086:{h}] type 00 class 0x060400"),
    (40, "systemd[1]: Started Journal Service."),
    (40, "input: Logitech USB Receiver as /devices/pci0000:00/usb1/{u}/input{n}"),
    (40, "usb {u}: new high-speed USB device number {n} using xhci_hcd"),
    (30, "usb {u}: New USB device found, idVendor=046d, idProduct=c52b, bcdDevice=12.11"),
    (30, "usbcore: registered new interface driver usbhid"),
    (30, "hid-generic 0003:046D:C52B.{h}: input,hidraw0: USB HID v1.11 Keyboard"),
    (30, "r8169 0000:02:00.0 enp2s0: Link is Down"),
    (30, "NET: Registered PF_INET6 protocol family"),
    (30, "random: crng init done"),
    (25, "info: i915 0000:00:02.0: [drm] GuC firmware version 70.1"),
    (20, "notice: nvme nvme0: {n}/0/0 default/read/poll queues"),
    (20, "usb {u}: USB disconnect, device number {n}"),
    (15, "CPU{n}: Core temperature above threshold, cpu clock throttled (total events = {n})"),
    (15, "ACPI Warning: SystemIO range 0x{h}-0x{h} conflicts with OpRegion"),
    (15, "xhci_hcd 0000:00:14.0: WARN Set TR Deq Ptr cmd failed due to incorrect slot or ep state"),
    (12, "usb {u}: Warning! Unlikely big volume range (=4096), cval->res is probably wrong."),
    (12, "usb {u}: device descriptor read/64, error -71"),
    (12, "ata1.00: failed command: READ FPDMA QUEUED"),
    (12, "blk_update_request: I/O error, dev {d}, sector {n} op 0x0:(READ) flags 0x0"),
    (10, "iwlwifi 0000:3a:00.0: Microcode SW error detected. Restarting 0x0."),
    (8, "usb {u}: can't set config #1, error -110"),
    (6, "WARNING: CPU: {n} PID: {n} at drivers/gpu/drm/i915/intel_display.c:{n} state check"),
    (5, "thermal thermal_zone0: critical temperature reached (105 C), shutting down"),
    (4, "BUG: kernel NULL pointer dereference, address: 00000000000000{n}"),
    (3, "Out of memory: Killed process {n} (chrome) total-vm:{n}kB, anon-rss:{n}kB"),
    (2, "mce: [Hardware Error]: Machine check events logged; alert raised on CPU{n}"),
    (1, "Kernel panic - not syncing: Fatal exception in interrupt"),
]


# The kernel's own facility and level of each template's line, in TEMPLATES' order.
PRIORITIES = [
    "kern:info", "kern:notice", "kern:info", "kern:info", "kern:notice", "kern:info",
    "daemon:info", "kern:info", "kern:info", "kern:info", "kern:info", "kern:info", "kern:info",
    "kern:info", "kern:notice", "kern:info", "kern:info", "kern:info", "kern:warn", "kern:warn",
    "kern:warn", "kern:warn", "kern:err", "kern:err", "kern:err", "kern:err", "kern:err",
    "kern:warn", "kern:crit", "kern:alert", "kern:err", "kern:crit", "kern:emerg",
]


def decode_prefix(priority):
    facility, level = priority.split(":")
    return "%-6s:%-6s: " % (facility, level)


def main():
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    assert len(PRIORITIES) == len(TEMPLATES)
    rng = random.Random(2)
    weights = [w for w, _ in TEMPLATES]
    picks = rng.choices(range(len(TEMPLATES)), weights, k=lines)
    prefixes = [decode_prefix(p) for p in PRIORITIES]
    disks = ["sda", "sdb", "nvme0n1p2", "mmcblk0p1"]
    ports = ["1-1", "1-1.2", "2-1", "3-2.4", "1-4"]
    out = []
    decoded = []
    t = 0.0
    for pick in picks:
        tpl = TEMPLATES[pick][1]
        t += rng.random() * 0.01
        text = tpl.replace("{d}", rng.choice(disks)).replace("{u}", rng.choice(ports))
        text = text.replace("{h}", "%04x" % rng.randrange(65536))
        while "{n}" in text:
            text = text.replace("{n}", str(rng.randrange(1000)), 1)
        out.append("[%12.6f] %s\n" % (t, text))
        decoded.append(prefixes[pick] + out[-1])
    with open(sys.argv[1], "w") as f:
        f.write("".join(out))
    if len(sys.argv) > 3:
        with open(sys.argv[3], "w") as f:
            f.write("".join(decoded))


if __name__ == "__main__":
    main()
