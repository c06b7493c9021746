#!/usr/bin/env bash
# Sets up, checks the formatting, builds the debug and sanitizer presets and runs every test of
# both, with clang-tidy's checks over the project's own sources after the debug build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/check_format.sh
jobs=$(nproc)
for preset in debug asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    if [ "$preset" = debug ]; then ./scripts/tidy.py build/debug -j "$jobs"; fi
    ctest --preset "$preset" -j "$jobs"
done
