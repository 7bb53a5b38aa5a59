#!/usr/bin/env bash
# Installs what Quillmarke needs on a Debian 12 machine and does nothing when all is present:
# the Debian packages of scripts/apt-packages.txt, then `npm ci` for ui/, tests/e2e/ and tests/supabase-js/ when
# their lock file changed since the last install.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$root/scripts/apt-packages.txt"

if ((${#missing[@]})); then
  echo "[bootstrap] installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "[bootstrap] Node.js 20 (with npm) is required to build the UI; install it and run again" >&2
  exit 1
fi

# npm ci only when package-lock.json differs from what was installed last time.
for dir in ui tests/e2e tests/supabase-js; do
  [[ -f "$root/$dir/package-lock.json" ]] || continue
  stamp="$root/$dir/node_modules/.quill-lock-stamp"
  if [[ ! -f "$stamp" ]] || ! cmp -s "$root/$dir/package-lock.json" "$stamp"; then
    echo "[bootstrap] npm ci in $dir"
    (cd "$root/$dir" && npm ci --no-audit --no-fund)
    cp "$root/$dir/package-lock.json" "$stamp"
  fi
done
