#!/usr/bin/env bash
# How much a play-scene frame costs beyond its physics: BM_GameFrame/N against
# BM_PhysicsStepOnly/N (bench/gameplay) at 1,000 and 10,000 enemies, in alternated processes.
#
#   scripts/frame_ratio.sh [ROUNDS] [BUILD_DIR]     (defaults: 5 rounds, build/release)
#
# The release build is made when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
build=${2:-build/release}
bench="$build/bench/gameplay/bench_gameplay"
if [[ ! -x "$bench" ]]; then
    cmake --preset release >/dev/null
    cmake --build "$build" --target bench_gameplay
fi
exec scripts/bench_ratio.sh -r "$rounds" BM_GameFrame BM_PhysicsStepOnly "$bench"
