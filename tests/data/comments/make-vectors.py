#!/usr/bin/env python3
"""Writes the comment codec's reference vectors into this folder.

The compression is done by Python's bz2 module at block size 1 (and checked against the bzip2
command when it is installed), so the vectors do not come from the code they test. Each vector
NAME has NAME.in (the comment as 8-bit bytes, Latin-1) and NAME.stored (the stored form). The
bound vectors, whose texts are megabytes of one repeated byte, have only NAME.stored.

Run once; the results are committed. Rerunning must give the same files.
"""

import bz2
import os
import shutil
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
MIB = 1 << 20


def compress(data):
    packed = bz2.compress(data, compresslevel=1)
    if shutil.which("bzip2") and len(data) <= 4 * MIB:
        other = subprocess.run(["bzip2", "-1", "-c"], input=data, stdout=subprocess.PIPE,
                               check=True).stdout
        assert other == packed, "bz2 module and bzip2 command disagree"
    return packed


def encode6(data):
    # One to three zero bytes, always, then four characters per three bytes.
    data = data + bytes(3 - len(data) % 3)
    out = []
    for i in range(0, len(data), 3):
        b0, b1, b2 = data[i], data[i + 1], data[i + 2]
        out.append(48 + (b0 >> 2))
        out.append(48 + ((b0 & 3) << 4) + (b1 >> 4))
        out.append(48 + ((b1 & 15) << 2) + (b2 >> 6))
        out.append(48 + (b2 & 63))
    return bytes(out)


def stored(data):
    return encode6(compress(data))


def write(name, suffix, data):
    with open(os.path.join(HERE, name + suffix), "wb") as f:
        f.write(data)


def rtf(body):
    return (b"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
            b"\\viewkind4\\uc1\\pard\\f0\\fs20 " + body + b"\\par\n}\n")


def short_with_padding(zero_bytes):
    """A short comment whose compressed length needs the given number of zero bytes."""
    for extra in range(200):
        data = rtf(b"Charge the reactor with nitrogen" + b"." * extra)
        if 3 - len(compress(data)) % 3 == zero_bytes:
            return data
    raise RuntimeError("no text found")


def long_comment(size):
    """Several blocks of varied RTF from a fixed linear congruential sequence."""
    words = [b"charge", b"heat", b"the", b"reactor", b"to", b"\\b temperature\\b0", b"hold",
             b"for", b"minutes", b"under", b"nitrogen", b"agitate", b"cool", b"filter",
             b"wash", b"with", b"water", b"\\i solvent\\i0", b"dry", b"transfer", b"vessel"]
    state = 12345
    out = bytearray(b"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ")
    while len(out) < size - 2:
        state = (state * 1103515245 + 12345) % (1 << 31)
        out += words[(state >> 16) % len(words)]
        if (state >> 8) % 11 == 0:
            out += b" %d.%d\\par\n" % ((state >> 4) % 1000, state % 10)
        else:
            out += b" "
    del out[size - 1:]
    out += b"}"
    return bytes(out)


def main():
    vectors = {
        "empty": b"",
        "pad1": short_with_padding(1),
        "pad2": short_with_padding(2),
        "pad3": short_with_padding(3),
        "latin1": rtf("Temp\xe9rature \xb0C, \xe0 r\xe9gler; \xff\xa0\x80 end".encode("latin-1")),
        "multiblock": long_comment(250000),
    }
    for name, data in vectors.items():
        write(name, ".in", data)
        write(name, ".stored", stored(data))
    # The decompression bound: exactly at it, one byte over, and a stream of 1 GiB.
    write("bound-exact", ".stored", stored(b"A" * (16 * MIB)))
    write("bound-over", ".stored", stored(b"A" * (16 * MIB + 1)))
    write("bomb", ".stored", stored(bytes(1024 * MIB)))


if __name__ == "__main__":
    main()
