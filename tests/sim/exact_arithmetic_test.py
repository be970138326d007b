#!/usr/bin/env python3
"""No build fuses the simulation's multiplications and additions.

Every source of sim/ and app/ (the simulation and the shell that steps it)
is compiled as this build compiles it (compile_commands.json), for a
processor that has multiply-add instructions (x86-64-v3), into assembly;
none may hold one. A fused multiply-add rounds once where the source rounds
twice, and a recording then parts from its replay on another build. The
same is done for sim/sine.cpp with contraction allowed: that must fuse, or
the probe proves nothing.

    exact_arithmetic_test.py SOURCE_ROOT BUILD_DIR
"""
import json
import os
import re
import shlex
import subprocess
import sys

source_root = os.path.realpath(sys.argv[1])
build_dir = sys.argv[2]
fused = re.compile(r"\bvfn?m(add|sub)\w*")


def assembly(entry, extra):
    """The source of ENTRY compiled for x86-64-v3 into assembly."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word != "-c":
            kept.append(word)
    run = subprocess.run(kept + ["-march=x86-64-v3"] + extra + ["-S", "-o", "-"], cwd=entry["directory"],
                         capture_output=True, text=True)
    if run.returncode != 0:
        print(f"FAIL: {entry['file']} did not compile:\n{run.stderr}")
        sys.exit(1)
    return run.stdout


with open(os.path.join(build_dir, "compile_commands.json")) as f:
    entries = json.load(f)
checked = {}
for entry in entries:
    path = os.path.relpath(os.path.realpath(os.path.join(entry["directory"], entry["file"])), source_root)
    if path.split(os.sep)[0] in ("sim", "app") and path.endswith(".cpp"):
        checked[path] = entry
if "sim/sine.cpp" not in checked:
    print("FAIL: no compile command for sim/sine.cpp in compile_commands.json")
    sys.exit(1)

control = len(fused.findall(assembly(checked["sim/sine.cpp"], ["-ffp-contract=fast"])))
print(f"sim/sine.cpp with contraction allowed: {control} multiply-adds")
if control == 0:
    print("FAIL: the probe finds no multiply-add even where the compiler may fuse")
    sys.exit(1)

failed = False
for path in sorted(checked):
    found = sorted(set(m.group(0) for m in fused.finditer(assembly(checked[path], []))))
    print(f"{path}: {', '.join(found) if found else 'no multiply-add'}")
    failed = failed or bool(found)
if failed:
    print("FAIL: the build fuses multiplications and additions (tools/exact_arithmetic.cmake)")
    sys.exit(1)
print(f"ok: {len(checked)} sources, no multiply-add")
