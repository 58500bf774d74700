#!/usr/bin/python3
"""Builds tests/data/lz4_chunks.tarq: a container whose "lz4" chunks and compressed entry table are made
with python3-lz4, independently of the C++ writer. The container tests recompute the entry contents."""
import struct
import sys

import lz4.block


def var_u32(v):
    if v <= 0x7F:
        return bytes([v])
    if v <= 0x3FFF:
        return (0x8000 | v).to_bytes(2, "big")
    if v <= 0x1FFFFF:
        return (0xC00000 | v).to_bytes(3, "big")
    if v <= 0xFFFFFFF:
        return (0xE0000000 | v).to_bytes(4, "big")
    return b"\xF0" + v.to_bytes(4, "big")


def var_int(v):
    m, s = abs(v), v < 0
    if m <= 63:
        return bytes([(0x40 if s else 0) | m])
    if m <= 0x1FFF:
        return ((0xA000 if s else 0x8000) | m).to_bytes(2, "big")
    if m <= 0xFFFFF:
        return ((0xD00000 if s else 0xC00000) | m).to_bytes(3, "big")
    if m <= 0x7FFFFFF:
        return ((0xE8000000 if s else 0xE0000000) | m).to_bytes(4, "big")
    raise ValueError(v)


def head(tag, kind):
    return var_u32((tag + 1) * 8 + kind)


def i32(tag, v):
    return head(tag, 2) + var_int(v)


def i64(tag, v):
    return head(tag, 3) + var_int(v)


def string(tag, s):
    b = s.encode()
    return head(tag, 6) + var_u32(len(b)) + b


def blob(tag, b):
    return head(tag, 7) + var_u32(len(b)) + b


def begin(tag):
    return head(tag, 1)


END = b"\x00"
CHUNK = 65536


def entry_a():
    return b"".join(b"line %d of the text entry\n" % i for i in range(8000))


def entry_b():
    return bytes((i * 7 + (i >> 9)) % 251 for i in range(70000))


def main(path):
    out = bytearray()
    out += string(0, "TQ") + i32(1, 1) + i32(2, 0x1D)
    out += begin(11) + string(10, "maker") + string(11, "python3-lz4") + END
    base = len(out)

    data = entry_a() + entry_b()
    chunks = []
    for start in range(0, len(data), CHUNK):
        piece = data[start:start + CHUNK]
        packed = lz4.block.compress(piece, store_size=False)
        position = len(out) - base
        if len(packed) < len(piece):
            out += i64(5, len(piece)) + blob(6, packed)
        else:
            out += blob(6, piece)
        chunks.append((position, len(piece)))

    params = i32(100, CHUNK)
    index = bytearray()
    index += begin(14) + begin(14) + string(2, "file") + string(4, "lz4") + blob(5, params) + END + END
    index += begin(13) + begin(13)
    previous = 0
    for position, size in chunks:
        index += i64(5, position - previous) + i64(9, size)
        previous = position
    index += END + END
    la = len(entry_a())
    entries = begin(12) + i64(3, 0) + i64(5, la) + string(6, "a.txt")
    entries += i64(3, la // CHUNK) + i64(4, la % CHUNK) + i64(5, len(entry_b())) + string(6, "b.bin")
    for k in range(40):
        entries += i64(3, 0) + string(6, "empty/file%02d.txt" % k)
    entries += END
    packed = lz4.block.compress(bytes(entries), store_size=False)
    assert len(packed) < len(entries)
    index += begin(12) + string(0, "lz4") + i64(1, len(entries)) + blob(2, packed) + END
    out += index
    out += struct.pack("<II", len(index), 0x9F5A1104)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
