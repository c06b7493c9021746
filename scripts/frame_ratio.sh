#!/usr/bin/env bash
# How much a play-scene frame costs beyond its physics: runs BM_GameFrame/N and
# BM_PhysicsStepOnly/N in alternated processes (the machines are shared and noisy, so the two
# are measured side by side), then prints each one's median and range over all runs, the ratio
# of the medians, and the ratio of the fastest runs (other load only ever adds time, so on a
# busy machine the fastest runs are the least disturbed).
#
#   scripts/frame_ratio.sh [ROUNDS] [BUILD_DIR]     (defaults: 5 rounds, build/release)
#
# Each round runs every benchmark once per enemy count with 3 repetitions; the release build
# is made when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
build=${2:-build/release}
bench="$build/bench/gameplay/bench_gameplay"
if [[ ! -x "$bench" ]]; then
    cmake --preset release >/dev/null
    cmake --build "$build" --target bench_gameplay
fi
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((round = 1; round <= rounds; ++round)); do
    for n in 1000 10000; do
        for name in BM_GameFrame BM_PhysicsStepOnly; do
            # One line per repetition: name/N and the real time in milliseconds.
            # (The benchmarks run a fixed number of frames, which their names carry.)
            "$bench" --benchmark_filter="^$name/$n/" --benchmark_repetitions=3 \
                --benchmark_format=csv 2>/dev/null |
                awk -F, -v want="$name/$n" '{ name = $1; gsub(/"/, "", name); sub(/\/iterations:[0-9]+$/, "", name) }
                    name == want { print want, $3 }' >>"$results"
        done
    done
    echo "round $round of $rounds done" >&2
done
awk '
    { gsub(/"/, "", $1); times[$1] = times[$1] " " $2 }
    END {
        for (key in times) {
            n = split(substr(times[key], 2), v, " ")
            # insertion sort: a few dozen values
            for (i = 2; i <= n; ++i) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; --j) v[j + 1] = v[j]; v[j + 1] = x }
            median[key] = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            fastest[key] = v[1]
            printf "%-26s median %.3f ms  (%.3f-%.3f, %d runs)\n", key, median[key], v[1], v[n], n
        }
        for (count = 1000; count <= 10000; count *= 10) {
            f = median["BM_GameFrame/" count]; p = median["BM_PhysicsStepOnly/" count]
            if (p > 0) printf "frame / physics at %5d enemies: medians %.3f / %.3f = %.2fx, fastest %.3f / %.3f = %.2fx\n", count, f, p, f / p, fastest["BM_GameFrame/" count], fastest["BM_PhysicsStepOnly/" count], fastest["BM_GameFrame/" count] / fastest["BM_PhysicsStepOnly/" count]
        }
    }' "$results" | sort
