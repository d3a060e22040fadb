#!/usr/bin/env bash
# tools/wasm_deps.sh PREFIX
#
# Builds libxmp, zlib and libpng for WebAssembly into PREFIX (lib/, include/,
# lib/pkgconfig/), from Debian's source packages of the versions the native
# build uses, so that both builds play the same music. The sources come
# through an apt configuration of PREFIX's own (the system's mirrors, read
# from its sources, as deb-src); the system's apt configuration is left
# alone. A library already built is not built again.
set -euo pipefail
[ $# -eq 1 ] || { sed -n '2,2p' "$0" | sed 's/^# //'; exit 2; }
mkdir -p "$1"
prefix=$(cd "$1" && pwd)
src=$prefix/src
export NODE_PATH=/usr/share/nodejs # emcc's optimiser needs acorn from there
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$src"

source "$(dirname "$0")/debian_source.sh"

# The static libraries' compiler and archiver (compile_static).
lib_cc=emcc lib_ar=emar

static_zlib -DZ_HAVE_UNISTD_H
static_libpng


if [ ! -f "$prefix/lib/libxmp.a" ]; then
    # Cross mode (--host): configure then runs none of its test programs
    # under node. Its output is shown only when it fails.
    dir=$(unpack libxmp libxmp-dev)
    (cd "$dir" &&
        emconfigure ./configure --host=wasm32-unknown-emscripten --enable-static --disable-shared \
            --prefix="$prefix" &&
        emmake make -j8 && emmake make install) >"$src/libxmp.log" 2>&1 || { cat "$src/libxmp.log" >&2; exit 1; }
fi
