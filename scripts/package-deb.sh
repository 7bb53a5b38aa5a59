#!/usr/bin/env bash
# Makes the Debian package of the desktop edition (quill-marke_VERSION_ARCH.deb) from an already
# built quill-marke: stages the stripped program, the desktop entry, the icons, the AppStream
# metainfo and the copyright notice, works out the shared-library dependencies with
# dpkg-shlibdeps, writes DEBIAN/control and builds with dpkg-deb. Never builds the program itself.
# Progress goes to stderr; the last thing printed on stdout is the path of the .deb.
# Usage: scripts/package-deb.sh [BUILD_DIR] [OUT_DIR]   (defaults: build/ and BUILD_DIR/packages/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$root" && realpath -m "${1:-build}")
out_dir=$(cd "$root" && realpath -m "${2:-$build_dir/packages}")
program="$build_dir/host/quill-marke"
packaging="$root/packaging/linux"
app_id=com.quillmarke.desktop

say() { echo "[package-deb] $*" >&2; }
fail() {
  echo "$0: $*" >&2
  exit 1
}

[[ -x "$program" ]] || fail "no program at $program; build it first (scripts/build.sh)"
for tool in dpkg-deb dpkg-shlibdeps strip convert; do
  command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/bootstrap.sh (scripts/apt-packages.txt lists it)"
done

version=$(sed -nE 's/^project\(quillmarke VERSION ([0-9][0-9.]*).*/\1/p' "$root/CMakeLists.txt")
[[ -n "$version" ]] || fail "no project version in $root/CMakeLists.txt"
arch=$(dpkg --print-architecture)
grep -q "<release version=\"$version\"" "$packaging/$app_id.metainfo.xml" ||
  fail "$packaging/$app_id.metainfo.xml has no <release version=\"$version\">; add this release to it"
# Same timestamps on every build of the same commit: dpkg-deb and the changelog read this.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}

# The tree is staged where dpkg-shlibdeps expects a package's files: debian/PACKAGE of a source
# folder, with its DEBIAN folder already there.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/source/debian/quill-marke"
umask 022

say "staging quill-marke $version ($arch)"
install -d "$stage/DEBIAN" "$stage/usr/bin" "$stage/usr/share/applications" "$stage/usr/share/metainfo" \
  "$stage/usr/share/doc/quill-marke" "$stage/usr/share/man/man1" "$stage/usr/share/icons/hicolor/scalable/apps"
# Debug information and the symbol table out, as Debian strips its programs.
strip --strip-unneeded --remove-section=.comment --remove-section=.note \
  -o "$stage/usr/bin/quill-marke" "$program"
chmod 0755 "$stage/usr/bin/quill-marke"
install -m 0644 "$packaging/$app_id.desktop" "$stage/usr/share/applications/$app_id.desktop"
install -m 0644 "$packaging/$app_id.metainfo.xml" "$stage/usr/share/metainfo/$app_id.metainfo.xml"
install -m 0644 "$packaging/copyright" "$stage/usr/share/doc/quill-marke/copyright"
printf 'quill-marke (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- Quillmarke <team@quillmarke.app>  %s\n' \
  "$version" "$version" "$(date -u -R -d "@$SOURCE_DATE_EPOCH")" |
  gzip -9n >"$stage/usr/share/doc/quill-marke/changelog.gz"
chmod 0644 "$stage/usr/share/doc/quill-marke/changelog.gz"

# The manual page is the program's own --help text, kept as it is laid out (roff escapes added).
help=$("$program" --help) || fail "$program --help failed"
{
  printf '.TH QUILL-MARKE 1 "%s" "quill-marke %s" "User Commands"\n' "$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)" "$version"
  printf '.SH NAME\nquill-marke \\- offline-first personal productivity workspace\n.SH DESCRIPTION\n.nf\n'
  sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\&&/" <<<"$help"
  printf '.fi\n'
} | gzip -9n >"$stage/usr/share/man/man1/quill-marke.1.gz"
chmod 0644 "$stage/usr/share/man/man1/quill-marke.1.gz"

# Icons: the SVG, the two PNG sizes the UI ships, and smaller sizes scaled down from the largest.
icons="$stage/usr/share/icons/hicolor"
install -m 0644 "$root/resources/public/icon.svg" "$icons/scalable/apps/$app_id.svg"
for size in 512 192; do
  install -D -m 0644 "$root/resources/public/icon-${size}x${size}.png" "$icons/${size}x${size}/apps/$app_id.png"
done
for size in 256 128 64 48 32 16; do
  install -d "$icons/${size}x${size}/apps"
  convert "$root/resources/public/icon-512x512.png" -resize "${size}x${size}" -strip \
    "$icons/${size}x${size}/apps/$app_id.png"
  chmod 0644 "$icons/${size}x${size}/apps/$app_id.png"
done

# dpkg-shlibdeps reads the package names from a debian/control: a scratch one is enough.
say "computing the shared-library dependencies"
printf 'Source: quill-marke\n\nPackage: quill-marke\nArchitecture: any\n' >"$work/source/debian/control"
shlibs=$(cd "$work/source" && dpkg-shlibdeps -O --warnings=1 debian/quill-marke/usr/bin/quill-marke)
shlibs=${shlibs#shlibs:Depends=}
[[ -n "$shlibs" ]] || fail "dpkg-shlibdeps found no dependency for $program"

# Besides the libraries: the English speech model read from /usr/share/pocketsphinx for offline
# transcription. Recommended: the CA certificates for a backend over HTTPS. Suggested: a desktop
# keyring to keep the session in (it is kept in the data folder otherwise).
cat >"$stage/DEBIAN/control" <<EOF
Package: quill-marke
Version: $version
Architecture: $arch
Maintainer: Quillmarke <team@quillmarke.app>
Installed-Size: $(du -sk --apparent-size "$stage/usr" | cut -f1)
Depends: $shlibs, pocketsphinx-en-us
Recommends: ca-certificates
Suggests: gnome-keyring
Section: editors
Priority: optional
Description: offline-first personal productivity workspace
 Quillmarke keeps notes in a block editor, tasks, kanban boards, a calendar
 with time blocks, a pomodoro timer, templates, voice notes, search and a
 dashboard in one desktop window.
 .
 Every change is written to a local database first and synchronised with a
 backend when the network is up; with no backend configured, the program
 runs its own on this computer. The interface is in French.
EOF

mkdir -p "$out_dir"
deb="$out_dir/quill-marke_${version}_${arch}.deb"
say "building $deb"
dpkg-deb --root-owner-group --build "$stage" "$deb" >&2

if command -v lintian >/dev/null; then
  say "checking with lintian"
  lintian --allow-root "$deb" >&2 || fail "lintian found errors in $deb"
fi
echo "$deb"
