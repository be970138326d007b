#!/usr/bin/env python3
# The benchmark's figures in the browser against the desktop's, in one run
# on one machine: the native skavo-bench (on its own Xvfb when there is no
# display, Mesa's llvmpipe) and skavo-bench built for the browser in
# headless Chromium (WebGL in SwiftShader), one after the other, with the
# same frames. Prints both lines of each scene and the ratio. Figures, not
# a test: it fails only when a benchmark could not run.
#
#   tests/web/bench_figures.py NATIVE_BUILD WEB_BUILD [--frames N]
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tool_page  # noqa: E402

root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def per_scene(text):
    return {m.group(1): float(m.group(2)) for m in re.finditer(r"^scene=(\S+) .*?ms_per_frame=([0-9.]+)", text, re.M)}


def main():
    native, web = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    frames = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--frames" else "300"
    bench = os.path.join(native, "tools", "bench", "skavo-bench")
    run = subprocess.run([bench, "--frames", frames], cwd=os.path.join(native, "data"),
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    print("native skavo-bench:\n" + run.stdout)
    if run.returncode != 0:
        return 1
    with tempfile.TemporaryDirectory() as site:
        shutil.copy(os.path.join(root, "tests", "web", "tool_page.html"), site)
        for name in ("skavo-bench.js", "skavo-bench.wasm"):
            os.symlink(os.path.join(web, name), os.path.join(site, name))
        os.symlink(os.path.join(web, "data"), os.path.join(site, "data"))
        # The page reads a timeline before it runs the tool; the bench takes none.
        with open(os.path.join(site, "none.timeline"), "w") as f:
            f.write("end 0\n")
        result = tool_page.run_tool(site, "program=skavo-bench.js&timeline=none.timeline", ["--frames", frames])
    print("skavo-bench in Chromium:\n" + result["output"])
    if result["status"] != 0:
        return 1
    desktop, page = per_scene(run.stdout), per_scene(result["output"])
    print("%-16s %10s %10s %7s" % ("scene", "native ms", "Chromium", "ratio"))
    for scene, ms in page.items():
        if scene in desktop:
            print("%-16s %10.3f %10.3f %7.2f" % (scene, desktop[scene], ms, ms / desktop[scene]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
