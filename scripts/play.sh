#!/usr/bin/env bash
# Sets up, builds the game of the release preset and what it loads (its assets: icon atlases,
# fonts, data; the music is composed at start), not the tests and benchmarks, and starts it
# (arguments go to the game).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release
cmake --build --preset release --target pondrel pondrel_assets -j "$(nproc)"
exec ./build/release/app/pondrel "$@"
