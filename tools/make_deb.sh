#!/usr/bin/env bash
# tools/make_deb.sh DIR
#
# Builds the Debian package velmarik_<version>_<arch>.deb into DIR from this
# source tree, in Debian's games layout (/usr/games, /usr/share/games/velmarik)
# and with Debian's hardening flags, using DIR alone for its build; prints the
# package's path. Its control, changelog and copyright come from the CMake
# build (cmake/package.cmake).
set -euo pipefail
[ $# -eq 1 ] || { sed -n '2,2p' "$0" | sed 's/^# //'; exit 2; }
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
build=$out/build stage=$out/stage

# dpkg-buildflags as a package build sees them (file paths relative to the
# source), with all the hardening (BIND_NOW too); CMake reads no CPPFLAGS, so
# they join the compiler's flags.
flags() { (cd "$src" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
cxxflags="$(flags CXXFLAGS) $(flags CPPFLAGS)"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=None -DVELMARIK_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DVELMARIK_INSTALL_DATADIR=share/games/velmarik >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" >/dev/null
program=$stage/usr/games/velmarik
strip --remove-section=.comment --remove-section=.note "$program"
gzip -9n "$stage"/usr/share/man/man6/velmarik.6
doc=$stage/usr/share/doc/velmarik
mkdir -p "$doc"
cp "$build/debian/copyright" "$doc/copyright"
gzip -9nc "$build/debian/changelog" >"$doc/changelog.gz"
find "$stage" -type d -exec chmod 0755 {} + && find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$program"

# The control file: Depends from the libraries the program links, sizes
# and version from the staged tree and the changelog.
mkdir -p "$stage/DEBIAN"
(
    cd "$build"
    rm -f debian/substvars
    dpkg-shlibdeps -e"$program"
    dpkg-gencontrol -pvelmarik -P"$stage"
)
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

version=$(dpkg-parsechangelog -l"$build/debian/changelog" -SVersion)
deb=$out/velmarik_${version}_$(dpkg --print-architecture).deb
# File times clamped to the release, so that the same tree gives the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l"$build/debian/changelog" -STimestamp) \
    dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
