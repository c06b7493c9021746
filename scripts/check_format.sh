#!/usr/bin/env bash
# Checks that every C and C++ file of the tree (tracked or new, not ignored) is as clang-format
# and the checked-in .clang-format would write it; lists the files that are not and exits 1.
# Fix them with: clang-format -i FILES
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- \
        '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else  # an unpacked copy without git: every source folder, the build folders left out
    mapfile -d '' files < <(find . -path ./build -prune -o -path ./out -prune -o -type f \
        \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) \
        -print0)
fi
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
if ! out=$(printf '%s\0' "${existing[@]}" |
    xargs -0 -n 40 -P "$(nproc)" "$format" --dry-run --Werror 2>&1); then
    echo "check_format: these files differ from clang-format's output:" >&2
    grep -oE '^[^:]+\.(c|cc|cpp|h|hpp):[0-9]+' <<<"$out" | cut -d: -f1 | sort -u >&2
    exit 1
fi
echo "check_format: ${#existing[@]} files formatted"
