#!/usr/bin/env python3
"""Where the instructions of a callgrind dump go: ours or the GL driver's.

    callgrind_split.py [--top N] [--ours OBJECT] CALLGRIND_OUT...

Sums each function's own instruction count (Ir, callees excluded) by the
object it lives in, sorts the objects into groups (our executable, the
llvmpipe driver and its JIT-compiled shaders, libGL/GLX, libpng, zlib, X,
libc and the rest) and prints the share of each group and the top
functions. Code with no object (callgrind's "???") is what LLVM compiled at
run time: llvmpipe's vertex and fragment shaders.
"""
import argparse
import collections
import os
import re
import sys

GROUPS = [
    ("ours", None),  # filled from --ours
    ("jit", re.compile(r"^\?\?\?$")),
    ("mesa", re.compile(r"(swrast_dri|kms_swrast|libgallium|libglapi|libLLVM)")),
    ("libGL", re.compile(r"(libGL|libGLX|libGLdispatch|libGLU)")),
    ("libpng", re.compile(r"libpng")),
    ("zlib", re.compile(r"libz\.")),
    ("X", re.compile(r"(libX|libxcb|libxshm|libdrm)")),
    ("SDL", re.compile(r"libSDL")),
    ("libc", re.compile(r"(libc\.|libm\.|ld-linux|libstdc|libgcc|vgpreload)")),
]


def group_of(obj, ours):
    if os.path.basename(obj) == ours:
        return "ours"
    for name, pattern in GROUPS[1:]:
        if pattern.search(obj):
            return name
    return "other"


def parse(path, selfcost):
    names = {"ob": {}, "fn": {}, "cob": {}, "cfn": {}}
    ob = "???"
    fn = "???"
    skip_next_cost = False
    # callgrind compresses names: "(id) name" the first time, "(id)" after.
    def name(kind, value):
        table = names["ob" if kind in ("ob", "cob") else "fn"]
        m = re.match(r"\((\d+)\)(?: (.*))?$", value)
        if not m:
            return value
        if m.group(2) is not None:
            table[m.group(1)] = m.group(2)
        return table.get(m.group(1), "???")

    events = None
    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            c = line[0]
            if c.isdigit() or c in "+-*":
                if skip_next_cost:
                    skip_next_cost = False
                    continue
                parts = line.split()
                if len(parts) >= 2:
                    selfcost[(ob, fn)] += int(parts[1])
                continue
            key, _, value = line.partition("=")
            if key == "ob":
                ob = name("ob", value)
            elif key == "fn":
                fn = name("fn", value)
            elif key in ("cob", "cfn"):
                name(key, value)
            elif key == "calls":
                skip_next_cost = True
            elif line.startswith("events:"):
                events = line.split()[1:]
    if events and events[0] != "Ir":
        sys.exit("callgrind_split: the first event is %s, not Ir" % events[0])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--top", type=int, default=15)
    parser.add_argument("--ours", default="skavo-bench")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()

    selfcost = collections.Counter()
    for path in args.files:
        parse(path, selfcost)
    total = sum(selfcost.values())
    if total == 0:
        sys.exit("callgrind_split: no cost in %s" % " ".join(args.files))

    by_group = collections.Counter()
    for (ob, _), cost in selfcost.items():
        by_group[group_of(ob, args.ours)] += cost
    print("instructions: %d" % total)
    for group, cost in by_group.most_common():
        print("  %-7s %5.1f%%  %d" % (group, 100.0 * cost / total, cost))
    print("top functions (own instructions):")
    for (ob, fn), cost in selfcost.most_common(args.top):
        print("  %5.1f%%  %-7s %s  [%s]" % (100.0 * cost / total, group_of(ob, args.ours), fn[:90],
                                            os.path.basename(ob)))


if __name__ == "__main__":
    main()
