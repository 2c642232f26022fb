#!/usr/bin/env python3
"""Writes the seed corpus of the two device-link fuzz targets:
fuzz/corpus/fuzz_firmware_file/*.s19 (S-record files) and fuzz/corpus/fuzz_comm_reply/*.bin
(line mode, request and the device's replies, in the layout fuzz_comm_reply.cpp describes).
Run from anywhere: python3 fuzz/make_comm_seeds.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- S-record files


def srec(kind, addr, data=b""):
    digits = {"0": 4, "1": 4, "2": 6, "3": 8, "5": 4, "7": 8, "8": 6, "9": 4}[kind]
    abytes = addr.to_bytes(digits // 2, "big")
    body = bytes([len(abytes) + len(data) + 1]) + abytes + data
    return "S%s%s%02X" % (kind, body.hex().upper(), (~sum(body)) & 0xFF)


def image(length, seed):
    # The first two bytes announce the image length, as the device's tools write them.
    body = bytes((seed + 13 * i) & 0xFF for i in range(length - 2))
    return length.to_bytes(2, "big") + body


def records(kind, base, data, per_line):
    return [srec(kind, base + off, data[off:off + per_line]) for off in range(0, len(data), per_line)]


def firmware_seeds():
    seeds = {}
    fw = image(480, 1)
    # 480 bytes in S3 records: exactly two full blocks.
    seeds["s3-480-bytes.s19"] = [srec("0", 0, b"exec")] + records("3", 0x20000, fw, 16) + [
        srec("7", 0x20000)]
    # S2 records with a hole of 0x40 bytes in the middle and an odd total length.
    a = image(101, 2)
    b = bytes(range(1, 40))
    seeds["s2-gap-odd.s19"] = (records("2", 0x20000, a, 32) + records("2", 0x20000 + 101 + 0x40, b, 20)
                               + [srec("8", 0x20000)])
    # S1 only reaches 64 KiB: valid as a ".PLC" file starting at 0, a bad start as firmware.
    plc = image(200, 3)
    seeds["s1-plc-at-zero.s19"] = records("1", 0, plc, 24) + [srec("9", 0)]
    # ".PLC" image at its own base, in S3 records, a record moving back in between.
    p = image(300, 4)
    lines = records("3", 0x210000, p[:200], 32) + [srec("3", 0x210000 + 150, p[150:170])]
    lines += records("3", 0x210000 + 200, p[200:], 32) + [srec("7", 0x210000)]
    seeds["s3-plc-back.s19"] = lines
    # Lower-case record types, CR LF line ends, a record longer than a block and a comment line.
    big = image(250, 5)
    text = [srec("3", 0x20000, big), "; not a record", srec("3", 0x20000 + 250, b"\x01\x02\x03")]
    seeds["long-record-crlf.s19"] = [ln[0].lower() + ln[1:] if ln.startswith("S3") else ln
                                     for ln in text] + [srec("7", 0)]
    # A record line cut short and a jump of a few blocks ahead.
    cut = srec("2", 0x20000, image(64, 6))[:-30]
    seeds["cut-and-jump.s19"] = [cut, srec("2", 0x20000 + 0x400, b"\xAB" * 16), srec("8", 0)]

    # Records whose count leaves no data bytes, the first one included (found by this target).
    seeds["empty-records.s19"] = ["S2040200" + "00F9", srec("2", 0x20000, image(20, 7)),
                                  "S11B0000", srec("8", 0)]

    out = os.path.join(HERE, "corpus", "fuzz_firmware_file")
    os.makedirs(out, exist_ok=True)
    for name, lines in seeds.items():
        eol = "\r\n" if "crlf" in name else "\n"
        with open(os.path.join(out, name), "w", newline="") as f:
            f.write(eol.join(lines) + eol)

# ---------------------------------------------------------------- reply frames


CODES = [18, 34, 36, 64, 66, 35, 33, 11, 32, 62, 63, 0xBD, 0xBE, 1, 4, 8, 9, 12, 13, 5]
PIECES = [0, 1, 2, 3, 5, 7, 16, 64]
NONE, CRC16, XOR, OR, SUM = range(5)


def crc16(data):
    crc = 0
    for byte in data:
        x = (byte ^ (crc >> 8)) & 0xFF
        x ^= x >> 4
        crc = ((crc << 8) ^ (x << 12) ^ (x << 5) ^ x) & 0xFFFF
    return crc


def checksum(kind, data):
    acc = 0
    if kind == CRC16:
        return crc16(data)
    if kind == XOR:
        for b in data:
            acc ^= b
        return acc | ((~acc & 0xFF) << 8)
    if kind == OR:
        for b in data:
            acc |= b
        return acc | (((256 - acc) & 0xFF) << 8)
    if kind == SUM:
        acc = sum(data) & 0xFF
        return acc | ((~acc & 0xFF) << 8)
    return 0


def frame(code, data=b"", kind=CRC16, addr=0x1001):
    if kind == NONE:
        return bytes([0xAA, len(data) + 4, addr >> 8, addr & 0xFF, code]) + data
    head = bytes([len(data) + 6, addr >> 8, addr & 0xFF, code]) + data
    s = checksum(kind, head)
    return bytes([0xAA]) + head + bytes([s & 0xFF, s >> 8])


def wrapped(inner, kind=CRC16, addr=0x1001):
    return frame(0x60, inner, kind, addr)


def seg(payload, hang_up=False):
    n = len(payload) | (0x8000 if hang_up else 0)
    return n.to_bytes(2, "big") + payload


def head(code, kind=CRC16, master=False, multi=False, piece=0, data_len=0, reply_max=255):
    mode = (1 if master else 0) | (kind << 1) | (0x10 if multi else 0) | (PIECES.index(piece) << 5)
    return bytes([mode, CODES.index(code), data_len, reply_max])


def reply_seeds():
    info = bytes([ord("R"), 1, 0x41, 3, 0x42, 2, 0, 0x80, 0, 0x40, 0, 1, 0, 0, 0, 0, 0x43, 1])
    get_info = bytes.fromhex("AA06100112B865")
    s = {}
    s["info-direct.bin"] = head(18) + seg(frame(18, info))
    s["info-pieces-junk.bin"] = head(18, piece=1) + seg(b"\x00\x13\x55" + frame(18, info))
    s["info-split-7.bin"] = head(18, piece=7) + seg(frame(18, info))
    s["info-no-checksum.bin"] = head(18, kind=NONE) + seg(frame(18, info, NONE))
    s["info-xor.bin"] = head(18, kind=XOR, piece=3) + seg(frame(18, info, XOR))
    s["info-or.bin"] = head(18, kind=OR) + seg(frame(18, info, OR))
    s["info-sum.bin"] = head(18, kind=SUM) + seg(frame(18, info, SUM))
    s["info-echo-three-times.bin"] = head(18) + seg(get_info) * 3
    bad = bytearray(frame(18, info))
    bad[-1] ^= 0x5A
    s["info-bad-crc-then-good.bin"] = head(18) + seg(bytes(bad)) + seg(frame(18, info))
    s["info-hang-up-midway.bin"] = head(18, piece=5) + seg(frame(18, info)[:9], hang_up=True)
    s["info-too-long-for-caller.bin"] = head(18, reply_max=4) + seg(frame(18, info))
    s["info-length-too-short.bin"] = head(18) + seg(bytes([0xAA, 0x03, 0x10, 0x01]))
    s["error-reply-6.bin"] = head(18) + seg(frame(0, bytes([18, 6])))
    s["error-reply-no-checksum.bin"] = head(64, kind=NONE) + seg(frame(0, bytes([64, 20]), NONE))
    s["error-reply-0.bin"] = head(33, data_len=108) + seg(frame(0, bytes([33, 0])))
    s["error-reply-wrong-code.bin"] = head(11) + seg(frame(0, bytes([12, 6])))
    s["wrong-code.bin"] = head(11) + seg(frame(12, b"\x00"))
    # Through a master: the device's frame travels inside a pass-through reply.
    s["info-wrapped.bin"] = head(18, master=True) + seg(wrapped(frame(18, info)))
    s["info-wrapped-pieces.bin"] = head(18, master=True, piece=2) + seg(
        b"\xFF" + wrapped(frame(18, info)))
    s["error-wrapped.bin"] = head(11, master=True) + seg(wrapped(frame(0, bytes([11, 22]))))
    # Number 27 is the link's running status (found by this target, see tests/comm).
    s["error-27-wrapped.bin"] = head(34, kind=NONE, master=True, data_len=2) + seg(
        wrapped(frame(0, bytes([34, 27]), NONE), NONE))
    s["autozero-wrapped.bin"] = head(66, master=True, reply_max=0) + seg(
        wrapped(frame(66, bytes([0, 0, 1, 0x2C]))))
    s["wrapped-inner-broken.bin"] = head(18, master=True) + seg(wrapped(b"\xAA\x30\x10\x01"))
    s["sysattr-wrapped-sum.bin"] = head(34, kind=SUM, master=True, data_len=2) + seg(
        wrapped(frame(34, bytes([0, 1, 0]) + bytes(range(108)), SUM), SUM))
    # Program read: [seq][flags][selector][one byte][program bytes].
    s["program-read.bin"] = head(36, data_len=4) + seg(
        frame(36, bytes([0, 3, 0, 0, 0]) + bytes(range(40))))
    # Multi-frame sends, each frame acknowledged with one data byte.
    ack = frame(35, b"\x00")
    s["program-write-500-bytes.bin"] = head(35, multi=True, data_len=125) + seg(ack) * 3
    s["program-write-wrapped.bin"] = head(35, master=True, multi=True, data_len=125) + seg(
        wrapped(ack)) * 3
    s["io-status-multi.bin"] = head(64, multi=True) + seg(frame(64, bytes([1, 0]) + b"\x10" * 8))
    s["firmware-block-unwrapped.bin"] = head(0xBD, master=True, multi=True, data_len=60) + seg(
        frame(0xBD, b"\x00"))
    s["boot-silent.bin"] = head(62) + b""
    s["unknown-code.bin"] = head(5) + seg(frame(5, b"\x00"))

    out = os.path.join(HERE, "corpus", "fuzz_comm_reply")
    os.makedirs(out, exist_ok=True)
    for name, data in s.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    firmware_seeds()
    reply_seeds()
