#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzzing corpora, which also show the input formats.

settings:    name length, name, then the bytes of a settings file.
containers:  mode (0-6: one reader, 7: a whole refresh), then for a reader the capability index,
             then per call the scripted manager's answer: a return-code byte (below 0xC0 is
             TWRC_SUCCESS, 0xC3 TWRC_ENDOFLIST, 0xFE and 0xFF throw), and for a capability read
             the container kind (u16), its length (u16, 0xFFFF for none) and its bytes.
source_list: walk end (bit 0: the walk never ends), name length, name, index, then the answers:
             identity records as a return-code byte, Id (4 bytes) and ProductName (34 bytes).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SUCCESS, FAILURE, ENDOFLIST = 0x00, 0xC0, 0xC3


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as out:
        out.write(data)


def text(value):
    return bytes([len(value)]) + value


def container(con_type, body, rc=SUCCESS):
    return bytes([rc]) + struct.pack("<HH", con_type, len(body)) + body


def enumeration(items, current, width=2):
    fmt = "<H" if width == 2 else "<I"
    return (struct.pack("<HIII", 4, len(items), current, 0) +
            b"".join(struct.pack(fmt, i) for i in items))


def identity(name, rc=SUCCESS, ident=1):
    return bytes([rc]) + struct.pack("<I", ident) + name.ljust(34, b"\0")[:34]


def settings_seeds():
    write("settings", "crlf", text(b"ScanSource") + b"ScanSource=Model X100\r\nlangue=ANG\r\n")
    write("settings", "mixed-breaks",
          text(b"langue") + b"[twain]\rscansource = X\nLANGUE=ANG\r\n\r\nScanSource=A=B")
    write("settings", "bom-and-nul", text(b"x") + b"\xef\xbb\xbfx=1\r\nx=2\0x=3")


def container_seeds():
    onevalue = struct.pack("<HI", 6, 1)
    write("containers", "uint16-enumeration",
          bytes([0, 3]) + container(4, enumeration([0, 1, 2], 1)))
    write("containers", "fix32-range",
          bytes([1, 0]) + container(6, struct.pack("<HIIIII", 7, 50 << 16, 1200 << 16, 1 << 16,
                                                    300 << 16, 300 << 16)))
    write("containers", "resolution-onevalue",
          bytes([1, 0]) + container(5, struct.pack("<Hi", 7, -1 << 16)))
    write("containers", "bool-onevalue", bytes([3, 4]) + container(5, onevalue))
    write("containers", "array-lying-count",
          bytes([0, 5]) + container(3, struct.pack("<HI", 4, 1000) + b"\1\0\2\0"))
    write("containers", "no-container", bytes([4, 4, SUCCESS]) + struct.pack("<HH", 5, 0xFFFF))
    # A refresh: the list walk, the source opened by name, then the feeder answered as loaded.
    walk = identity(b"Model X100") + identity(b"", ENDOFLIST)
    refresh = (bytes([7, SUCCESS]) + walk + bytes([SUCCESS]) +
               bytes([SUCCESS]) + walk + bytes([SUCCESS]) +
               container(5, onevalue) * 40)
    write("containers", "refresh", refresh)


def source_list_seeds():
    names = [b"Model X100 TWAIN", b"Model X100", b"Scan Pro 7", b"\x01 \x02", b"X" * 34]
    walk = b"".join(identity(n, ident=i + 1) for i, n in enumerate(names))
    walk += identity(b"", ENDOFLIST)
    for i, key in enumerate([b"model x100", b"Model X", b"Scan Pro 7 ", b""]):
        write("source_list", "select-%d" % i,
              bytes([0]) + text(key) + bytes([1, SUCCESS]) + walk + bytes([SUCCESS, SUCCESS]) +
              walk)
    write("source_list", "endless-failure",
          bytes([1]) + text(b"Model") + bytes([0, SUCCESS]) + identity(b"Model X100") +
          identity(b"", FAILURE) * 3)


if __name__ == "__main__":
    settings_seeds()
    container_seeds()
    source_list_seeds()
