#!/usr/bin/env bash
# Sets up, checks the formatting, builds the sanitizer preset (a debug build under the address
# and undefined-behaviour sanitizers, with every program, benchmark and header check the debug
# preset builds) and runs every test once under the sanitizers, with clang-tidy's checks over the
# project's own sources after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/check_format.sh
jobs=$(nproc)
cmake --preset asan
cmake --build --preset asan -j "$jobs"
./scripts/tidy.py build/asan -j "$jobs"
ctest --preset asan -j "$jobs"
