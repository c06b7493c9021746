#!/usr/bin/env bash
# Compares two benchmarks of one benchmark program, A/N against B/N at 1,000 and 10,000, run in
# alternated processes (the machines are shared and noisy, so the two are measured side by side).
# Prints each one's median and range over all runs, the ratio A / B of the medians and of the
# fastest runs (other load only ever adds time, so the fastest runs are the least disturbed).
# Given several programs (say the tree before a change and after it), every round runs each of
# them in turn, and each line names the program it is about.
#
#   scripts/bench_ratio.sh [-r ROUNDS] [-n "COUNTS"] A B PROGRAM [PROGRAM ...]
#
# Defaults: 5 rounds, counts "1000 10000"; each run has 3 repetitions.
set -euo pipefail
rounds=5
counts="1000 10000"
while getopts "r:n:" option; do
    case $option in
        r) rounds=$OPTARG ;;
        n) counts=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if (($# < 3)); then
    echo "usage: $0 [-r ROUNDS] [-n \"COUNTS\"] A B PROGRAM [PROGRAM ...]" >&2
    exit 2
fi
first=$1 second=$2
shift 2
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((round = 1; round <= rounds; ++round)); do
    for program in "$@"; do
        for n in $counts; do
            for name in "$first" "$second"; do
                # One line per repetition: program, name/N and the real time in milliseconds.
                # (A name may carry a fixed iteration count after N, as the frame benchmarks do.)
                "$program" --benchmark_filter="^$name/$n(/|\$)" --benchmark_repetitions=3 \
                    --benchmark_format=csv 2>/dev/null |
                    awk -F, -v program="$program" -v want="$name/$n" '
                        { name = $1; gsub(/"/, "", name); sub(/\/iterations:[0-9]+$/, "", name) }
                        name == want { print program, want, $3 }' >>"$results"
            done
        done
    done
    echo "round $round of $rounds done" >&2
done
awk -v first="$first" -v second="$second" -v counts="$counts" -v programs=$# '
    { key = $1 " " $2; times[key] = times[key] " " $3; seen[$1] = 1 }
    END {
        for (key in times) {
            n = split(substr(times[key], 2), v, " ")
            # insertion sort: a few dozen values
            for (i = 2; i <= n; ++i) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; --j) v[j + 1] = v[j]; v[j + 1] = x }
            median[key] = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            fastest[key] = v[1]
            split(key, part, " ")
            label = programs > 1 ? part[1] " " : ""
            printf "%s%-26s median %.4f ms  (%.4f-%.4f, %d runs)\n", label, part[2], median[key], v[1], v[n], n
        }
        k = split(counts, count, " ")
        for (program in seen) {
            label = programs > 1 ? program " " : ""
            for (c = 1; c <= k; ++c) {
                a = program " " first "/" count[c]; b = program " " second "/" count[c]
                if (median[b] > 0)
                    printf "%s%s / %s at %6d: medians %.4f / %.4f = %.2fx, fastest %.4f / %.4f = %.2fx\n", label, first, second, count[c], median[a], median[b], median[a] / median[b], fastest[a], fastest[b], fastest[a] / fastest[b]
            }
        }
    }' "$results" | sort
