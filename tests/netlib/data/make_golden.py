#!/usr/bin/env python3
"""Makes the golden wire bytes of the protocol tests with tools that share no code with ours:
the openssl command line for AES-128-ECB and python's zlib for the CRC-32 and the streams.
Writes golden.txt beside this script (one "name hex" a line) and the fuzz targets' seeds.
Run it again only when the test cases change: python3 make_golden.py"""
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
KEY = bytes.fromhex("2b7e151628aed2a6abf7158809cf4f3c")  # a test key, never a real setting
CODE = 201001
CODEC_AES, CODEC_ZLIB = 0x100, 0x400


def u32(*values):
    return b"".join(struct.pack("<I", v) for v in values)


def data_bytes(n):
    return bytes((i * 7 + 3) & 0xFF for i in range(n))


def message(d):
    return u32(0, CODE, 0, 0, 0, 0) + u32(d) + data_bytes(d)


def aes_ecb(plain):
    out = subprocess.run(["openssl", "enc", "-aes-128-ecb", "-nopad", "-K", KEY.hex()],
                         input=plain, capture_output=True, check=True).stdout
    assert len(out) == len(plain)
    return out


def layer(mode, inner, payload):
    return u32(mode, len(inner), 0, 0, len(payload)) + payload


def aes_layer(inner):
    padded_len = len(inner) - len(inner) % 16 + 16  # a whole block still gains one
    return layer(CODEC_AES, inner, aes_ecb(inner + b"\0" * (padded_len - len(inner))))


def plain_layer(inner):
    return layer(0, inner, inner)


def items(body, request_id=1, first_sequence=1, limit=4000, need_reply=1):
    pieces = [body[i:i + limit] for i in range(0, len(body), limit)]
    out = b""
    for index, piece in enumerate(pieces, 1):
        last = 1 if index == len(pieces) else 0
        header = [1, first_sequence + index - 1, 0, 0, 0, 0, request_id, index, last, 0, need_reply, 0, 0]
        item = u32(56 + len(piece)) + u32(*header) + u32(len(piece)) + piece
        crc = zlib.crc32(item)  # over L + 4 bytes with the flag and the CRC field 0
        item = item[:12] + u32(1, crc) + item[20:]
        out += item
    return out


def sync_flushed(data):
    c = zlib.compressobj()
    return c.compress(data) + c.flush(zlib.Z_SYNC_FLUSH)


cases = {}
for d in (0, 16, 32, 108, 244):
    body = aes_layer(plain_layer(message(d)))
    cases["aes_request_%d" % d] = items(body)
for d in (3932, 3933):  # bodies of 4,000 and 4,001 bytes with both layers off
    body = plain_layer(plain_layer(message(d)))
    cases["plain_request_%d" % d] = items(body)
msg = message(244)
cases["zlib_sync_244"] = aes_layer(layer(CODEC_ZLIB, msg, sync_flushed(msg)))
big = message(40000)  # a standard peer's finished stream, more than one inflate chunk
cases["zlib_finished_40000"] = plain_layer(layer(CODEC_ZLIB, big, zlib.compress(big)))
cases["crc_123456789"] = u32(zlib.crc32(b"123456789"))

with open(os.path.join(HERE, "golden.txt"), "w") as f:
    for name, value in cases.items():
        f.write("%s %s\n" % (name, value.hex()))

seeds = os.path.join(ROOT, "fuzz", "netlib", "corpus")
def seed(folder, name, value):
    os.makedirs(os.path.join(seeds, folder), exist_ok=True)
    with open(os.path.join(seeds, folder, name), "wb") as f:
        f.write(value)
seed("items", "request_244", cases["aes_request_244"])
seed("items", "request_4001", cases["plain_request_3933"])
seed("items", "reply_pieces", items(plain_layer(plain_layer(message(9000))), need_reply=0).replace(
    u32(1, 1, 1), u32(2, 1, 1), 1))
seed("bodies", "aes_plain", aes_layer(plain_layer(message(32))))
seed("bodies", "aes_zlib", cases["zlib_sync_244"])
seed("bodies", "plain_zlib_finished", plain_layer(layer(CODEC_ZLIB, message(300), zlib.compress(message(300)))))
seed("bodies", "plain_plain", plain_layer(plain_layer(message(5))))
