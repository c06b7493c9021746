#!/usr/bin/env bash
# Prints what a phone package of the game would hold, file by file, raw and compressed (deflate
# at level 9, as an APK's zip stores them), with the total: the stripped game binary, the
# shared libraries it loads that a phone does not supply, and the built assets (icon atlases,
# subset fonts, music, data).
#
#   scripts/package_size.sh [BUILD_DIR]      (default: build/package)
#
# The default is the package build (`cmake --preset package && cmake --build --preset package`,
# made here when it is missing): optimised for size with link-time optimisation, unused code
# dropped, and SDL2, SQLite, mbedTLS's crypto library and stb linked in from their static
# archives. HarfBuzz, raqm and Bullet have no static archive in Debian, so they stay shared,
# and with them what they load themselves (FreeType, FriBiDi, the C++ runtime). Any other build
# directory (build/release, say) is measured as it is.
#
# Left out, with the reason printed: what every phone supplies (C library, maths, threads,
# the dynamic loader, zlib, GLES/EGL) and what only the desktop build uses (SDL's X11,
# Wayland, ALSA and PulseAudio back ends and their codecs, D-Bus, fontconfig - on a phone the
# fonts come from the assets - and the desktop GL loader).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/package}"
binary="$build/app/pondrel"
assets="$build/assets"
if [ $# -eq 0 ] && { [ ! -x "$binary" ] || [ ! -d "$assets" ]; }; then
    echo "package_size: building the package preset first" >&2
    # A throwaway store key of its own: a package build refuses the development key.
    key="$(openssl genrsa 1392 2>/dev/null | openssl pkey -pubout -outform DER | base64 -w0)"
    (cd "$root" && cmake --preset package -DPONDREL_STORE_PUBLIC_KEY="$key" >/dev/null &&
        cmake --build --preset package >/dev/null)
fi
[ -x "$binary" ] || { echo "package_size: no game binary at $binary (build it first)" >&2; exit 1; }
[ -d "$assets" ] || { echo "package_size: no built assets at $assets" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

phone_supplied='^(libc|libm|libdl|libpthread|librt|ld-linux-x86-64|libz|libGL|libGLX|libGLdispatch|libEGL|libGLESv2|libOpenGL|linux-vdso)\.so'
desktop_only='^(libX[a-zA-Z0-9-]*|libxcb[a-z0-9-]*|libwayland-[a-z]*|libxkbcommon|libdecor-0|libasound|libpulse[a-z0-9.-]*|libsndfile|libFLAC|libopus|libmpg123|libmp3lame|libvorbis|libvorbisenc|libogg|libsamplerate|libdbus-1|libsystemd|libgcrypt|libgpg-error|liblz4|liblzma|libzstd|libcap|libasyncns|libdrm|libgbm|libbsd|libmd|libfontconfig|libexpat|libepoxy|libapparmor)\.so'

# Pulled in only by how Debian builds HarfBuzz (GLib, Graphite) and FreeType (Brotli for WOFF2,
# libpng for colour bitmaps); the game calls none of them and a phone build of those libraries
# leaves them out. Counted in a line of their own.
build_options='^(libglib-2\.0|libpcre2-8|libffi|libgraphite2|libbrotlicommon|libbrotlidec|libpng16)\.so'
options_raw=0
options_packed=0

total_raw=0
total_packed=0
row() {  # name, file
    local raw packed
    raw=$(stat -Lc %s "$2")
    packed=$(gzip -9 -c "$2" | wc -c)
    total_raw=$((total_raw + raw))
    total_packed=$((total_packed + packed))
    printf '%-44s %10d %10d\n' "$1" "$raw" "$packed"
}

# The binary must start: a package that does not run measures nothing.
"$binary" --help >/dev/null || { echo "package_size: $binary --help failed" >&2; exit 1; }

printf '%-44s %10s %10s\n' "file" "raw" "packed"
strip -o "$work/pondrel" "$binary"
row "bin/pondrel (stripped)" "$work/pondrel"
# The libraries the binary carries inside it, told by one function of each.
symbols="$(nm --defined-only "$binary" 2>/dev/null || true)"
linked=()
for pair in SDL2:SDL_Init SQLite:sqlite3_open_v2 mbedTLS:mbedtls_rsa_gen_key stb:stb_vorbis_get_info; do
    grep -q " ${pair#*:}\$" <<<"$symbols" && linked+=("${pair%%:*}")
done
[ ${#linked[@]} -eq 0 ] || printf '  (with %s linked in)\n' "${linked[*]}"

skipped=()
while read -r name path; do
    [ -n "$path" ] || continue
    if [[ "$name" =~ $phone_supplied ]]; then
        skipped+=("$name (the phone supplies it)")
    elif [[ "$name" =~ $desktop_only ]]; then
        skipped+=("$name (desktop only)")
    elif [[ "$name" =~ $build_options ]]; then
        options_raw=$((options_raw + $(stat -Lc %s "$path")))
        options_packed=$((options_packed + $(gzip -9 -c "$path" | wc -c)))
        skipped+=("$name (a dependency of Debian's HarfBuzz or FreeType build only)")
    else
        strip -o "$work/$name" "$path" 2>/dev/null || cp -L "$path" "$work/$name"
        row "lib/$name" "$work/$name"
    fi
done < <(ldd "$binary" | awk '$2 == "=>" && $3 != "not" {print $1, $3} $1 ~ /^\// {n=$1; sub(".*/", "", n); print n, $1}' | sort -u)

while IFS= read -r f; do
    row "assets/${f#"$assets"/}" "$f"
done < <(find "$assets" -type f | sort)

printf '%-44s %10d %10d\n' "total" "$total_raw" "$total_packed"
awk -v r="$total_raw" -v p="$total_packed" -v orw="$options_raw" -v op="$options_packed" 'BEGIN {
    printf "total: %.2f MiB raw, %.2f MiB compressed\n", r / 1048576, p / 1048576
    printf "with Debian'"'"'s HarfBuzz and FreeType build dependencies as well: %.2f MiB compressed\n",
           (p + op) / 1048576 }'
echo
echo "not in the package:"
for s in "${skipped[@]}"; do echo "  $s"; done
