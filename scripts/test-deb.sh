#!/usr/bin/env bash
# Checks the desktop edition's Debian package end to end: builds it with scripts/package-deb.sh,
# installs it with dpkg (the missing dependencies through apt-get only when dpkg reports some),
# runs the installed program's --version, validates the installed desktop entry and AppStream
# metainfo, then removes the package again. Needs root or sudo; refuses to run when quill-marke
# is already installed, so a machine's own installation is never replaced or removed.
# Usage: scripts/test-deb.sh [BUILD_DIR]   (default: build/; the program must be built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$root" && realpath -m "${1:-build}")
app_id=com.quillmarke.desktop

fail() {
  echo "$0: $*" >&2
  exit 1
}
# dpkg's state of quill-marke: "installed", "not-installed", "unpacked" (waiting for dependencies)...
package_state() { dpkg-query -W -f='${db:Status-Status}' quill-marke 2>/dev/null || echo not-installed; }
remove_package() { "${as_root[@]}" dpkg -r quill-marke >/dev/null; }

as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/bootstrap.sh (scripts/apt-packages.txt lists it)"
done
[[ $(package_state) == not-installed ]] ||
  fail "quill-marke is already on this machine ($(package_state)); remove it first (dpkg -r quill-marke)"

out_dir=$(mktemp -d)
installed_here=0
cleanup() {
  if ((installed_here)) && [[ $(package_state) != not-installed ]]; then
    remove_package || echo "$0: could not remove quill-marke (dpkg -r quill-marke)" >&2
  fi
  rm -rf "$out_dir"
}
trap cleanup EXIT

deb=$("$root/scripts/package-deb.sh" "$build_dir" "$out_dir" | tail -n 1)
[[ -f "$deb" ]] || fail "scripts/package-deb.sh made no package"

echo "[test-deb] installing $(basename "$deb")"
installed_here=1
if ! dpkg_output=$("${as_root[@]}" env LC_ALL=C dpkg -i "$deb" 2>&1); then
  echo "$dpkg_output"
  grep -q 'dependency problems' <<<"$dpkg_output" || fail "dpkg -i failed"
  echo "[test-deb] installing the missing dependencies"
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -f -y -q --no-install-recommends
fi
[[ $(package_state) == installed ]] || fail "quill-marke is $(package_state) after the installation"
grep -qx /usr/bin/quill-marke /var/lib/dpkg/info/quill-marke.list ||
  fail "dpkg does not list /usr/bin/quill-marke as a file of quill-marke"

version=$(dpkg-deb -f "$deb" Version)
reported=$(/usr/bin/quill-marke --version) || fail "/usr/bin/quill-marke --version failed"
[[ "$reported" == "quill-marke $version" ]] ||
  fail "/usr/bin/quill-marke --version printed '$reported', expected 'quill-marke $version'"

echo "[test-deb] validating the desktop entry and the AppStream metainfo"
desktop-file-validate "/usr/share/applications/$app_id.desktop" || fail "the installed desktop entry is not valid"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the installed AppStream metainfo is not valid"
echo "[test-deb] removing the package"
remove_package || fail "dpkg -r quill-marke failed"
installed_here=0
[[ ! -e /usr/bin/quill-marke && $(package_state) == not-installed ]] || fail "quill-marke is still there after dpkg -r"
echo "[test-deb] the package installs, runs, validates and removes cleanly"
