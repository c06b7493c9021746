#!/usr/bin/env bash
# Installs the Debian packages Pondrel builds, tests and runs with. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format clang-14 libclang-rt-14-dev
    libsdl2-dev libepoxy-dev libbullet-dev libasound2-dev
    libraqm-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libfontconfig-dev
    fonts-noto-ui-core fonts-noto-core
    librsvg2-dev libcairo2-dev libpng-dev libstb-dev libvorbis-dev
    libmbedtls-dev openssl libsqlite3-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libharfbuzz-bin zopfli python3
    xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0 libgles-dev libegl-dev
    zlib1g-dev python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
