#!/usr/bin/env bash
# tools/windows_deps.sh PREFIX
#
# Builds SDL2, libxmp, zlib and libpng for Windows (x86_64, MinGW-w64) into
# PREFIX (bin/ the DLLs, lib/, include/, lib/pkgconfig/), from Debian's
# source packages of the versions the native build uses, so that every
# build plays the same music. SDL2 and libxmp are DLLs shipped beside the
# program (libxmp's licence lets a user replace it); zlib and libpng are
# linked in. A library already built is not built again.
set -euo pipefail
[ $# -eq 1 ] || { sed -n '2,2p' "$0" | sed 's/^# //'; exit 2; }
mkdir -p "$1"
prefix=$(cd "$1" && pwd)
src=$prefix/src
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include" "$src"
host=x86_64-w64-mingw32
export CC=$host-gcc-posix AR=$host-ar RANLIB=$host-ranlib
# The static libraries' compiler and archiver (compile_static).
lib_cc=$CC lib_ar=$AR

source "$here/debian_source.sh"

# Each library's output is shown only when its build fails.
quietly() {  # quietly LOG COMMAND...
    local log=$1
    shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}

static_zlib ""
static_libpng


if [ ! -f "$prefix/bin/libxmp.dll" ]; then
    dir=$(unpack libxmp libxmp-dev)
    (cd "$dir" &&
        quietly "$src/libxmp.log" sh -c "./configure --host=$host --enable-shared --disable-static \
            --prefix='$prefix' && make -j\$(nproc) && make install")
fi

if [ ! -f "$prefix/bin/SDL2.dll" ]; then
    dir=$(unpack libsdl2 libsdl2-dev)
    quietly "$src/libsdl2.log" sh -c "cmake -S '$dir' -B '$src/sdl2-build' \
        -DCMAKE_TOOLCHAIN_FILE='$here/../cmake/windows_toolchain.cmake' -DCMAKE_BUILD_TYPE=Release \
        -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX='$prefix' &&
        cmake --build '$src/sdl2-build' -j\$(nproc) && cmake --install '$src/sdl2-build'"
fi

# The DLLs travel with the program: without their symbols.
$host-strip --strip-unneeded "$prefix/bin/SDL2.dll" "$prefix/bin/libxmp.dll"
