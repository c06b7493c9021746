#!/usr/bin/env bash
# Runs one fuzz target for a while: scripts/fuzz.sh TARGET SECONDS
# Targets: json_settings, string_table, base64_decrypt, driver_line, and purchase_record where
# the shop is in the build (any fuzz_* program of the fuzz preset). Builds the fuzz preset
# first. New inputs go to build/fuzz/corpus/TARGET; a crash, leak or hang leaves its input in
# build/fuzz/artifacts/ (add it to fuzz/corpus/TARGET once fixed, so the normal test run
# replays it).
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 TARGET SECONDS" >&2
    exit 2
fi
target=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ ! -d fuzz/corpus/"$target" ]; then
    echo "fuzz: no target '$target' (no seed corpus in fuzz/corpus/$target)" >&2
    exit 2
fi
if [ ! -f build/fuzz/build.ninja ]; then cmake --preset fuzz >/dev/null; fi
cmake --build --preset fuzz --target fuzz_"$target" -j "${FUZZ_BUILD_JOBS:-8}" >/dev/null

work=build/fuzz/corpus/"$target"
artifacts=build/fuzz/artifacts
mkdir -p "$work" "$artifacts"
# The driver reads lines up to 4 MiB: let its inputs grow long (the default stops at 4 KiB).
max_len=()
if [ "$target" = driver_line ]; then max_len=(-max_len=5000000); fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${max_len[@]}" \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work" fuzz/corpus/"$target"
