#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz targets (see README.md beside this script).

Run from anywhere: python3 tests/fuzz/corpus/make-seeds.py. The factory-made seeds
(hsp_load/factory.hsp, json_import/factory.json) come from quenvar-cli; see README.md.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    os.makedirs(os.path.join(HERE, target), exist_ok=True)
    with open(os.path.join(HERE, target, name), "wb") as f:
        f.write(data)


# hsp_load: the bytes are the file. Derived from the factory file made by quenvar-cli.
factory = open(os.path.join(HERE, "hsp_load", "factory.hsp"), "rb").read()
write("hsp_load", "short.hsp", factory[:4095])
write("hsp_load", "first-byte-3.hsp", bytes([3]) + factory[1:])
write("hsp_load", "longer.hsp", factory + b"trailing bytes are kept on disk, not loaded")

# json_import: two small documents besides the factory export.
write("json_import", "header.json",
      b'{"format": "quenvar-profile-set", "version": 1, "modes": []}\n')
write("json_import", "numbers.json", b'[0, -1, 2.5, 1e5, 255, 256, true, null, "0x66"]\n')

# device_ops: one choice byte per operation, then the bytes each transport call takes
# (see DeviceOpsFuzz.cpp). Bytes after the input's end read as 0, which means success.
CONNECT = bytes([0, 1, 0, 0, 0])  # poll tick: one adaptor listed, opens, version sent, 00 0E
write("device_ops", "connect-read.bin", CONNECT + bytes([1]))
write("device_ops", "connect-write-honest.bin",
      CONNECT + bytes([2, 0]) + bytes([0] * 131) + bytes([0, 4]))
write("device_ops", "connect-reset-busy.bin",
      CONNECT + bytes([3, 1]) + bytes([0] * 131) + bytes([0, 1] * 3) + bytes([0, 4]))
write("device_ops", "read-fails-midway.bin", CONNECT + bytes([1]) + bytes([0, 0] * 10) + b"\xff")
write("device_ops", "mode-then-link-read.bin", CONNECT + bytes([4, 2, 5, 5, 1]))

# adaptor_probe: the interface count, then per interface the product choice, whether a
# descriptor follows, its length and bytes; then the answers to the opens, sends and fetches
# (see AdaptorProbeFuzz.cpp). ADAPTOR is a vendor-page descriptor with 27 bytes in and 8 out;
# KEYBOARD one with report id 1 and an 8-byte input report.
ADAPTOR = bytes([0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
                 0x75, 0x08, 0x95, 0x1B, 0x09, 0x01, 0x81, 0x02,
                 0x95, 0x08, 0x09, 0x01, 0x91, 0x02, 0xC0])
KEYBOARD = bytes([0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95, 0x08,
                  0x81, 0x02, 0xC0])
VERSION_REPLY = bytes([0] * 6 + [0x00, 0x0E] + [0] * 19)  # reply bytes 1..27
write("adaptor_probe", "adaptor-answers.bin",
      bytes([1, 1, 1, len(ADAPTOR)]) + ADAPTOR + bytes([0, 0, 0]) + VERSION_REPLY)
write("adaptor_probe", "keyboard-first.bin",
      bytes([2, 1, 1, len(KEYBOARD)]) + KEYBOARD + bytes([1, 1, len(ADAPTOR)]) + ADAPTOR
      + bytes([0, 0, 0]) + bytes([0] * 27) + bytes([0, 0, 0]) + VERSION_REPLY)
write("adaptor_probe", "denied-and-unread.bin", bytes([2, 1, 0, 0, 0x10, 0, 1, 1]))

# key_capture: steps of a choice byte and its arguments (see KeyCaptureFuzz.cpp).
def step(kind, *args):
    return bytes([kind, *args])

arm5 = step(6, 2) + step(0, 5, 32) + step(1, 0)  # tab F3, onto slot 5, left click
write("key_capture", "capture-key.bin", arm5 + step(2, 0, 0x41))
write("key_capture", "capture-button4.bin", arm5 + step(4, 4, 1) + step(3, 2))
write("key_capture", "capture-shift.bin", arm5 + step(5, 0x80) + step(2, 0, 0x10))
write("key_capture", "arm-timeout.bin", arm5 + step(3, 219))
write("key_capture", "f1-refused.bin", step(0, 5, 32) + step(1, 0) + step(2, 0, 0x41))

# evdev_decoder: a mouse index byte, then a choice byte and its arguments (EvdevDecoderFuzz.cpp).
def key(mouse, code_index, value):
    return bytes([mouse, 0x00, code_index, value + 1])

write("evdev_decoder", "press-release.bin", key(0, 0, 1) + key(0, 0, 0) + key(1, 3, 1))
write("evdev_decoder", "dropped-resync.bin",
      key(0, 1, 1) + bytes([0, 0x80 | 1, 11, 1]) + key(0, 1, 0) + bytes([0, 0xE0, 0x1F]))
write("evdev_decoder", "two-mice.bin", key(0, 4, 1) + key(1, 4, 1) + key(0, 4, 0) + bytes([1, 0xF8]))
