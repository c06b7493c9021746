#!/usr/bin/env bash
# The windowed heap peak of the game, whole process (GL driver included), as heaptrack sees it:
# runs PONDREL_BINARY in a window under Xvfb at 1280x720, drives it through the automation
# driver (200 frames on Home, load Game, 600 frames, quit) from an empty data folder, and
# prints the peak in MB (10^6 bytes) and the heaptrack file for a closer look
# (`heaptrack_print --flamegraph-cost-type peak`).
#
#   scripts/heap_peak.sh PONDREL_BINARY [warm]
#
# With "warm", an unmeasured first run fills the data folder's shader program cache, as on every
# start after the first. Needs heaptrack and xvfb-run (`apt-get install heaptrack xvfb`), which
# the project's set-up does not install: they measure, nothing builds or tests with them.
set -euo pipefail
if (($# < 1)); then
    echo "usage: $0 PONDREL_BINARY [warm]" >&2
    exit 2
fi
binary=$(realpath "$1")
for tool in heaptrack heaptrack_print xvfb-run; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is not installed (apt-get install heaptrack xvfb)" >&2
        exit 1
    fi
done
run=$(mktemp -d "${TMPDIR:-/tmp}/pondrel-heap.XXXXXX")
script='{"cmd":"step","frames":200}
{"cmd":"load","scene":"Game"}
{"cmd":"step","frames":600}
{"cmd":"quit"}'
window() { SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' "$@"; }
if [[ ${2:-} == warm ]]; then
    window "$binary" --automation --data-dir "$run/data" <<<"$script" >"$run/warm.txt" 2>&1
fi
window heaptrack -o "$run/heap" "$binary" --automation --data-dir "$run/data" \
    <<<"$script" >"$run/game.txt" 2>&1
trace=$(ls "$run"/heap.*)
peak=$(heaptrack_print -f "$trace" -n 1 2>/dev/null | awk '/peak heap memory consumption/ { print $5 }')
echo "peak heap $peak  ($trace)"
