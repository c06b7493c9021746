#!/usr/bin/env bash
# How far the engine's physics step is from the flat-array floor: BM_PhysicsStepOnly/N against
# BM_CrowdLimit/N (bench/physics) at 1,000 and 10,000 crowd members, in alternated processes.
#
#   scripts/crowd_ratio.sh [ROUNDS] [BUILD_DIR]     (defaults: 5 rounds, build/release)
#
# The release build is made when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
build=${2:-build/release}
bench="$build/bench/physics/bench_physics"
if [[ ! -x "$bench" ]]; then
    cmake --preset release >/dev/null
    cmake --build "$build" --target bench_physics
fi
exec scripts/bench_ratio.sh -r "$rounds" BM_PhysicsStepOnly BM_CrowdLimit "$bench"
