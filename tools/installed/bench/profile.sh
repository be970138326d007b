#!/bin/bash
# Where the instructions of skavo-bench's start-up and of each scene's timed
# frames go: our code against the GL driver and the libraries, counted by
# callgrind (instruction counts do not depend on what else runs).
#
#   tools/installed/bench/profile.sh BUILD_DIR OUT_DIR [startup] [SCENE...]
#
# Needs valgrind and a DISPLAY. llvmpipe rasterises on worker threads, whose
# work callgrind would not collect while only the bench's measuring function
# is collected; LP_NUM_THREADS=0 keeps the rasteriser on the calling thread,
# so the same work is counted there. Keep frame counts small: callgrind runs
# about fifty times slower than the program.
set -euo pipefail

build=${1:?usage: profile.sh BUILD_DIR OUT_DIR [startup] [SCENE...]}
out=${2:?usage: profile.sh BUILD_DIR OUT_DIR [startup] [SCENE...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
bench=$(cd "$build" && pwd)/tools/bench/skavo-bench
mkdir -p "$out"
out=$(cd "$out" && pwd)
frames=${PROFILE_FRAMES:-10}
top=${PROFILE_TOP:-12}

for what in "${@:-startup}"; do
    rm -f "$out/$what".out*
    if [ "$what" = startup ]; then
        LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*startUpToFirstFrame*' \
            --callgrind-out-file="$out/$what.out" "$bench" --scene empty --frames 1 --warmup 1 \
            >"$out/$what.log" 2>&1
        dump="$out/$what.out"
    else
        # One dump per call of the measuring function: the empty frames first,
        # then the scene's.
        LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*measuredFrames*' \
            --dump-after='(anonymous namespace)::measuredFrames(void (*)(), int)' --callgrind-out-file="$out/$what.out" \
            "$bench" --scene "$what" --frames "$frames" --warmup 3 >"$out/$what.log" 2>&1
        dump=$(ls "$out/$what".out.* | sort -t. -k3 -n | tail -1)
    fi
    echo "== $what ($(grep -h '^startup_ms\|^scene='"$what" "$out/$what.log" | head -1))"
    python3 "$here/callgrind_split.py" --top "$top" "$dump"
done
