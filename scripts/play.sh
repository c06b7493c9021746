#!/usr/bin/env bash
# Sets up, builds the release preset and starts the game (arguments go to the game).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec ./build/release/app/pondrel "$@"
