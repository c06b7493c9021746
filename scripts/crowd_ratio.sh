#!/usr/bin/env bash
# How far the engine's physics step is from the flat-array floor: runs BM_PhysicsStepOnly/N and
# BM_CrowdLimit/N (bench/physics) in alternated processes, then prints each one's median and
# range over all runs and the ratio of the medians at 1,000 and 10,000 crowd members.
#
#   scripts/crowd_ratio.sh [ROUNDS] [BUILD_DIR]     (defaults: 5 rounds, build/release)
#
# Each round runs every benchmark once per count with 3 repetitions; the release build is made
# when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
build=${2:-build/release}
bench="$build/bench/physics/bench_physics"
if [[ ! -x "$bench" ]]; then
    cmake --preset release >/dev/null
    cmake --build "$build" --target bench_physics
fi
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((round = 1; round <= rounds; ++round)); do
    for n in 1000 10000; do
        for name in BM_PhysicsStepOnly BM_CrowdLimit; do
            # One line per repetition: name/N and the real time in milliseconds.
            "$bench" --benchmark_filter="^$name/$n\$" --benchmark_repetitions=3 \
                --benchmark_format=csv 2>/dev/null |
                awk -F, -v want="$name/$n" '{ name = $1; gsub(/"/, "", name) }
                    name == want { print want, $3 }' >>"$results"
        done
    done
    echo "round $round of $rounds done" >&2
done
awk '
    { times[$1] = times[$1] " " $2 }
    END {
        for (key in times) {
            n = split(substr(times[key], 2), v, " ")
            for (i = 2; i <= n; ++i) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; --j) v[j + 1] = v[j]; v[j + 1] = x }
            median[key] = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            printf "%-26s median %.4f ms  (%.4f-%.4f, %d runs)\n", key, median[key], v[1], v[n], n
        }
        for (count = 1000; count <= 10000; count *= 10) {
            s = median["BM_PhysicsStepOnly/" count]; f = median["BM_CrowdLimit/" count]
            if (f > 0) printf "step / flat-array floor at %5d: medians %.4f / %.4f = %.1fx\n", count, s, f, s / f
        }
    }' "$results" | sort
