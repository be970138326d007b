#!/usr/bin/env python3
# The golden frames drawn in the browser: skavo-render built for WebAssembly
# draws each golden timeline in headless Chromium (WebGL in software), and
# the native golden test judges the frames by its own rule.
#
#   tests/web/golden_frames.py NATIVE_BUILD WEB_BUILD
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tool_page  # noqa: E402

root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
golden = os.path.join(root, "tests", "render", "golden")


def manifest():
    """{timeline: [ms, ...]} from frames.txt."""
    times = {}
    with open(os.path.join(golden, "frames.txt")) as f:
        for line in f:
            words = line.split("#")[0].split()
            if len(words) == 3:
                times.setdefault(words[1], []).append(int(words[2]))
    return times


def main():
    native, web = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    golden_test = os.path.join(native, "tests", "golden_test")
    if not os.access(golden_test, os.X_OK):
        print("FAIL: no " + golden_test, file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        os.mkdir(site)
        shutil.copy(os.path.join(root, "tests", "web", "tool_page.html"), site)
        for name in ("skavo-render.js", "skavo-render.wasm"):
            os.symlink(os.path.join(web, name), os.path.join(site, name))
        os.symlink(os.path.join(web, "data"), os.path.join(site, "data"))
        os.symlink(golden, os.path.join(site, "golden"))
        drawn = os.path.join(work, "drawn")
        failures = 0
        for timeline, times in sorted(manifest().items()):
            start = time.monotonic()
            out = "/frames"
            args = ["--at", ",".join(str(t) for t in sorted(times)), "--data", "/data", "/timeline", out]
            result = tool_page.run_tool(site, "program=skavo-render.js&timeline=golden/" + timeline, args, out)
            if result["status"] != 0:
                print("FAIL: %s: skavo-render ended with %s: %s" % (timeline, result["status"], result["output"]),
                      file=sys.stderr)
                failures += 1
                continue
            folder = os.path.join(drawn, os.path.splitext(timeline)[0])
            os.makedirs(folder)
            for name, data in result["frames"].items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(base64.b64decode(data))
            print("%s: %d frames drawn in Chromium in %.1f s" % (timeline, len(result["frames"]),
                                                                  time.monotonic() - start))
        judged = subprocess.run([golden_test], env=dict(os.environ, SKAVO_GOLDEN_DRAWN=drawn),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        for line in judged.stdout.splitlines():
            if re.search(r"pixels \(|Failure|new frame|differences", line):
                print(line)
        if judged.returncode != 0:
            kept = os.path.join(web, "golden-failed")
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(drawn, kept)
            print("FAIL: the golden test's rule refused frames drawn in Chromium (kept in %s)" % kept,
                  file=sys.stderr)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
