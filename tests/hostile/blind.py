"""Blind mutations of a file's bytes, reproducible from (source bytes, seed): truncations,
flipped bytes, overwritten runs, inserted or deleted bytes, element length fields made
huge, odd or zero, and changed bytes in the headers of a codestream."""

import random
import re
import struct

# A little-endian explicit VR element header: group, element, two upper-case letters.
EXPLICIT_HEADER = re.compile(rb"[\x02\x08\x10\x18\x20\x28\x40\x54\x60\xe0]\x00.\x00[A-Z]{2}", re.S)
HOSTILE_LENGTHS = (0xFFFFFFFF, 0xFFFFFFFE, 0x7FFFFFFF, 0x80000000, 0xFFFF, 0xFFFE, 1, 3, 0)


def truncate(data, rng):
    return data[:rng.randrange(132, len(data))]


def flip_bytes(data, rng):
    data = bytearray(data)
    for _ in range(rng.choice((1, 2, 4, 16, 64))):
        data[rng.randrange(132, len(data))] ^= 1 << rng.randrange(8)
    return bytes(data)


def overwrite_run(data, rng):
    data = bytearray(data)
    start = rng.randrange(132, len(data))
    size = min(len(data) - start, rng.choice((2, 4, 16, 256, 4096)))
    fill = rng.choice((b"\x00", b"\xff", None))
    data[start:start + size] = fill * size if fill else bytes(rng.randrange(256) for _ in range(size))
    return bytes(data)


def insert_or_delete(data, rng):
    at = rng.randrange(132, len(data))
    if rng.random() < 0.5:
        return data[:at] + data[at + rng.choice((1, 2, 3, 8)):]
    return data[:at] + bytes(rng.randrange(256) for _ in range(rng.choice((1, 2, 3, 8)))) + data[at:]


def hostile_length(data, rng):
    headers = [m.start() for m in EXPLICIT_HEADER.finditer(data, 132) if m.start() + 12 <= len(data)]
    if not headers:
        return flip_bytes(data, rng)
    at = rng.choice(headers)
    data = bytearray(data)
    vr = bytes(data[at + 4:at + 6])
    length = rng.choice(HOSTILE_LENGTHS)
    if vr in (b"OB", b"OW", b"OF", b"SQ", b"UT", b"UN", b"OD", b"OL", b"UC", b"UR"):
        struct.pack_into("<I", data, at + 8, length)
    else:
        struct.pack_into("<H", data, at + 6, length & 0xFFFF)
    return bytes(data)


def codec_header(data, rng):
    """Flips bytes among the first 256 of Pixel Data, where a codestream's headers lie."""
    at = data.rfind(b"\xe0\x7f\x10\x00")
    if at < 0 or at + 16 >= len(data):
        return flip_bytes(data, rng)
    data = bytearray(data)
    for _ in range(rng.choice((1, 2, 4))):
        data[rng.randrange(at + 12, min(len(data), at + 268))] = rng.randrange(256)
    return bytes(data)


MUTATIONS = (truncate, flip_bytes, overwrite_run, insert_or_delete, hostile_length, codec_header)


def mutate(data, seed):
    """One to three blind mutations of data, chosen by seed; gives (bytes, description)."""
    rng = random.Random(seed)
    steps = [rng.choice(MUTATIONS) for _ in range(rng.choice((1, 1, 2, 3)))]
    for step in steps:
        if len(data) <= 133:
            break
        data = step(data, rng)
    return data, " + ".join(step.__name__ for step in steps)
