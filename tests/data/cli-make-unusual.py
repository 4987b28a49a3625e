#!/usr/bin/env python3
"""Makes cli-unusual.hsp: the factory profile set with bytes that only a file or the adaptor
can bring, for the quenvar-cli export/import and show tests.

Usage: cli-make-unusual.py FACTORY.hsp OUT.hsp   (FACTORY.hsp from `quenvar-cli new`)
"""
import sys

BLOCK, RECORD, RECORDS = 1024, 76, 912


def rec(mode, tab):
    return mode * BLOCK + tab * RECORD


data = bytearray(open(sys.argv[1], "rb").read())
assert len(data) == 4096

data[0] = 0xFF                      # mode 0, F1, slot 0: no row, but a valid first byte
r = rec(0, 1)                       # mode 0, F2
data[r + 2 * 11] = 0x31             # slot 11 (no label in mode 0) holds the backslash key
data[r + 2 * 5] = 0x32              # the nameless row
data[r + 2 * 7] = 0x66              # no row
data[r + 2 * 20] = 0x00             # no row
data[r + 2 * 21] = 0x29             # "ESC": named, cannot be captured
data[r + 2 * 6 + 1] = 3             # turbo 3: empty selector
data[r + 2 * 8 + 1] = 0xFF          # turbo 255
data[r + 2 * 0 + 1] = 5             # a turbo byte on a slot without a selector
data[r + 2 * 12 + 1] = 1            # hold
data[r + 2 * 13 + 1] = 2            # rapid
data[r + 74] = 0                    # dead zone: no level
data[r + 75] = 0x3F                 # left stick, Y normal, bits 4 and 5 set, sensitivity 15
r = rec(1, 11)                      # mode 1, F12
data[r + 2 * 11] = 0x03             # the touch pad without a key
data[r + 74] = 47                   # level 9, not 5 x 9
data[r + 75] = 0x96                 # right stick, Y normal, bit 4 set, sensitivity 6
r = rec(2, 4)                       # mode 2, F5
data[r + 74] = 4                    # no level
data[r + 75] = 0x40                 # Y inverted, sensitivity 0: no level
r = rec(3, 6)                       # mode 3, F7
data[r + 74] = 255
data[r + 2 * 36] = 0xEC             # "マウスB5"
for mode in range(4):               # bytes 912..1023 of every block
    for i in range(BLOCK - RECORDS):
        data[mode * BLOCK + RECORDS + i] = (i * 7 + mode * 31 + 1) & 0xFF

open(sys.argv[2], "wb").write(data)
