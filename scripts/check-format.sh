#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of src/, tests/, bench/ or tools/ differs from what
# clang-format makes of it with the repository's .clang-format. Only clang-format 14 is taken:
# other versions lay some constructs out differently, so the check would fail on a tree that 14
# leaves alone. `scripts/check-format.sh --fix` formats the files in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q 'version 14\.'; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "clang-format 14 is needed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'tools/*.cpp' 'tools/*.h')

if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" -i
  exit 0
fi

# Each file's formatted text is compared with the file; the names of those that differ are listed.
export formatter
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" sh -c \
  '"$formatter" "$1" | cmp -s - "$1" || echo "$1"' sh | sort)
if [ -n "$unformatted" ]; then
  echo "These files differ from clang-format's layout (scripts/check-format.sh --fix formats them):"
  echo "$unformatted" | sed 's/^/  /'
  exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
