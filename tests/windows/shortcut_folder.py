#!/usr/bin/env python3
"""Prints the working folder a Windows shortcut (.lnk) starts its program
in, and the program it starts, one a line: what the Start menu hands to the
program when the player picks the shortcut. An empty line for a shortcut
without a working folder. Exits 1 when the file is not a shortcut.

The shell link format: a 76-byte header whose flags say which parts follow
(an item list, a link-info block, then counted strings: name, relative
path, working folder, arguments, icon), each part skipped or read in turn.
"""
import struct
import sys

HAS_ID_LIST = 0x1
HAS_LINK_INFO = 0x2
HAS_NAME = 0x4
HAS_RELATIVE_PATH = 0x8
HAS_WORKING_DIR = 0x10
IS_UNICODE = 0x80


def read_link(data):
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 76:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size = struct.unpack_from("<I", data, at)[0]
        local_offset = struct.unpack_from("<I", data, at + 16)[0]
        if local_offset:
            end = data.index(b"\0", at + local_offset)
            target = data[at + local_offset:end].decode("latin-1")
        at += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[at:at + count * width]
            strings[flag] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            at += count * width
    return strings.get(HAS_WORKING_DIR, ""), target


def main():
    try:
        with open(sys.argv[1], "rb") as f:
            folder, target = read_link(f.read())
    except (OSError, ValueError, struct.error) as error:
        print(f"{sys.argv[1]}: {error}", file=sys.stderr)
        return 1
    print(folder)
    print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
