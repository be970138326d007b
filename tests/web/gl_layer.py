#!/usr/bin/env python3
# The GL layer's own test program (gl_layer_test.cpp, built with emcc) run
# in headless Chromium: each of its lines is a case; the test fails when
# any case does, or when the program could not run.
#
#   tests/web/gl_layer.py WEB_BUILD
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tool_page  # noqa: E402

root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def main():
    built = os.path.join(os.path.abspath(sys.argv[1]), "skavo", "tests", "web")
    with tempfile.TemporaryDirectory() as site:
        shutil.copy(os.path.join(root, "tests", "web", "tool_page.html"), site)
        for name in ("skavo-gl-layer-test.js", "skavo-gl-layer-test.wasm"):
            if not os.path.isfile(os.path.join(built, name)):
                print("FAIL: no " + os.path.join(built, name), file=sys.stderr)
                return 1
            os.symlink(os.path.join(built, name), os.path.join(site, name))
        result = tool_page.run_tool(site, "program=skavo-gl-layer-test.js", [])
    lines = [line for line in result["output"].splitlines() if line]
    for line in lines:
        print(line)
    cases = [line for line in lines if line.endswith(": passed") or ": FAILED" in line]
    if result["status"] != 0 or not cases or any(": FAILED" in line for line in cases):
        failed = sum(1 for line in cases if ": FAILED" in line)
        print("FAIL: %d of %d cases failed; the program ended with %s" % (failed, len(cases), result["status"]),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
