#!/usr/bin/env bash
# Makes the release tarball from the committed tree (git archive: what is committed at HEAD, never
# the work tree's other files) and, beside it, the Arch PKGBUILD with the tarball's checksum filled
# in, so that makepkg checks what it builds.
#   scripts/make-release-tarball.sh [OUTDIR]     default build/dist
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/dist}"
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -1)
[ -n "$version" ] || { echo "make-release-tarball: no VERSION in CMakeLists.txt" >&2; exit 1; }
name="quenvar-editor-$version"
mkdir -p "$out"
git archive --format=tar.gz --prefix="$name/" -o "$out/$name.tar.gz" HEAD
sum=$(sha256sum "$out/$name.tar.gz" | cut -d' ' -f1)
sed -e "s/^pkgver=.*/pkgver=$version/" -e "s/^sha256sums=.*/sha256sums=('$sum')/" \
  packaging/arch/PKGBUILD >"$out/PKGBUILD"
echo "make-release-tarball: $out/$name.tar.gz and $out/PKGBUILD"
