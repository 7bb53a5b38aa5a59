#!/usr/bin/env bash
# Checks that C++ sources follow the repository's .clang-format (clang-format 14, Debian package
# clang-format) without changing any file. Checks the tracked .cc/.h files under the paths given
# (files or folders), or under common/ core/ host/ server/ bench/ fuzz/ when none are given.
# Exits 1 with the list of files that are off, 2 when clang-format is missing or an argument
# names no C++ file.
# Usage: scripts/check-format.sh [-v] [PATH...]   (-v also prints each place clang-format flags)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

verbose=0
if [[ "${1:-}" == "-v" ]]; then
  verbose=1
  shift
fi

clang_format=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$clang_format" ]]; then
  echo "$0: clang-format is not installed (Debian package: clang-format)" >&2
  exit 2
fi
if ! "$clang_format" --version | grep -q 'version 14\.'; then
  echo "$0: warning: $("$clang_format" --version) is not clang-format 14; layouts may differ" >&2
fi

cpp_files() { git ls-files -- "$@" | grep -E '\.(cc|h)$' || true; }

files=()
if (($# == 0)); then
  mapfile -t files < <(cpp_files common core host server bench fuzz)
else
  for arg in "$@"; do
    # Paths are taken relative to where the script was called from.
    path=$(cd "$OLDPWD" && realpath -m --relative-to="$root" "$arg")
    mapfile -t found < <(cpp_files "$path")
    if ((${#found[@]} == 0)); then
      echo "$0: $arg: no tracked .cc or .h file there" >&2
      exit 2
    fi
    files+=("${found[@]}")
  done
fi

report=$("$clang_format" --dry-run --Werror --style=file "${files[@]}" 2>&1) && status=0 || status=$?
mapfile -t off < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
  <<<"$report" | uniq)

if ((status == 0 && ${#off[@]} == 0)); then
  echo "clang-format: ${#files[@]} file(s) checked, all formatted"
  exit 0
fi
((verbose)) && printf '%s\n' "$report"
if ((${#off[@]} == 0)); then
  # clang-format failed for another reason (unreadable file, bad .clang-format): show why.
  printf '%s\n' "$report" >&2
  exit 2
fi
echo "clang-format: ${#off[@]} of ${#files[@]} files are not formatted:"
printf '  %s\n' "${off[@]}"
echo "See the changes with: clang-format FILE | diff FILE -   Apply them with: clang-format -i FILE"
exit 1
