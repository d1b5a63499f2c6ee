#!/usr/bin/env python3
"""Writes the update file of the embedded image.

The firmware bytes stand in for the logger's real firmware: each 64-byte block is
derived from a fixed seed, so every run gives the same file, byte for byte.
Usage: make-firmware.py [OUTPUT]   (default: firmware/ARDEL33_V3_80_PF15_PR19_BL3_0.upd)
"""
import hashlib
import pathlib
import sys

SEED = b"ARDEL33 V3.80 PF15 PR19 BL3.0"
BLOCK_SIZE = 64
LINE_END = "\r\n"

HEADER = [
    "bootloader=3",
    "bootloader version=0",
    "class=26133",
    "versionH=3",
    "versionL=80",
    "platform=15",
    "print=19",
    "date=04.05.2021 12:52:20",
]

# (first block, last block) in the order the image holds them; 0x03DF is the vector table.
BLOCK_RANGES = [
    (0x0200, 0x0255),
    (0x03D8, 0x03D8),
    (0x03DF, 0x03DF),
    (0x0400, 0x07A3),
    (0x0DB0, 0x10AF),
]

END_RECORD = ":00000001FF"


def block_bytes(block):
    first = hashlib.sha256(SEED + b"/%d/0" % block).digest()
    second = hashlib.sha256(SEED + b"/%d/1" % block).digest()
    return first + second


def record_line(block, data):
    fields = bytes([len(data), block >> 8, block & 0xFF, 0]) + data
    checksum = (-sum(fields)) & 0xFF
    return ":" + (fields + bytes([checksum])).hex().upper()


def image_lines():
    for first, last in BLOCK_RANGES:
        for block in range(first, last + 1):
            yield record_line(block, block_bytes(block))
    yield END_RECORD


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    default = root / "firmware" / "ARDEL33_V3_80_PF15_PR19_BL3_0.upd"
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    lines = HEADER + list(image_lines())
    out.parent.mkdir(parents=True, exist_ok=True)
    with open(out, "w", encoding="ascii", newline="") as f:
        f.write("".join(line + LINE_END for line in lines))
    print(f"{out}: {len(lines) - len(HEADER)} image lines")


if __name__ == "__main__":
    main()
