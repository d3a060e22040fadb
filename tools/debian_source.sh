# Sourced by the scripts that build the libraries for another target
# (tools/wasm_deps.sh, tools/windows_deps.sh) from Debian's source packages
# of the versions the native build uses, so that every build plays the same
# music. They set $prefix (the libraries' folder) and $src (where the
# sources unpack) first. The sources come through an apt configuration of
# $prefix's own (the system's mirrors, read from its sources, as deb-src);
# the system's apt configuration is left alone. compile_static uses their
# $lib_cc and $lib_ar.

apt_options() {
    local apt=$prefix/apt
    if [ ! -d "$apt/lists" ]; then
        mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
        # The system's Debian archives, in either format, as sources.
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt/sources.list" 2>/dev/null || true
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                >"$apt/sources.list.d/debian.sources"
        fi
    fi
    echo "-o Dir::Etc::SourceList=$apt/sources.list -o Dir::Etc::SourceParts=$apt/sources.list.d" \
        "-o Dir::State::Lists=$apt/lists -o Dir::Cache=$apt/cache"
}

# unpack SOURCE_PACKAGE BINARY_PACKAGE: the source of the installed binary's
# version, unpacked once into $src/SOURCE_PACKAGE; prints that folder. When
# the archive cannot give that revision (security updates replace theirs),
# the newest it gives of the same upstream version.
unpack() {
    local dir=$src/$1
    if [ ! -d "$dir" ]; then
        local version options candidates v
        version=$(dpkg-query -W -f='${source:Version}' "$2")
        options=$(apt_options)
        # shellcheck disable=SC2086
        compgen -G "$prefix/apt/lists/*_Sources*" >/dev/null || apt-get $options update -qq >/dev/null
        # shellcheck disable=SC2086
        candidates=$(apt-cache $options showsrc "$1" | sed -n 's/^Version: //p' |
            awk -v u="${version%-*}" 'index($0, u "-") == 1' | sort -Vr)
        for v in "$version" $candidates; do
            rm -rf "$src/download" && mkdir -p "$src/download"
            # shellcheck disable=SC2086
            if (cd "$src/download" && apt-get $options source --download-only -qq "$1=$v" >/dev/null 2>&1); then
                dpkg-source -x --no-check "$src/download"/*.dsc "$dir" >/dev/null
                rm -rf "$src/download" "$src"/*.orig.tar.*
                break
            fi
        done
        [ -d "$dir" ] || { echo "$(basename "$0" .sh): no source of $1 $version" >&2; return 1; }
    fi
    echo "$dir"
}

# compile_static LIBRARY FLAGS FILES...: the C files, in the current
# folder, into $prefix/lib/libLIBRARY.a.
compile_static() {
    local lib=$1 flags=$2 objects=() f
    shift 2
    mkdir -p objects
    for f in "$@"; do
        # shellcheck disable=SC2086
        $lib_cc -c -O2 -I. $flags "$f" -o "objects/$(basename "$f" .c).o" || return 1
        objects+=("objects/$(basename "$f" .c).o")
    done
    $lib_ar rcs "$prefix/lib/lib$lib.a" "${objects[@]}"
}

# static_zlib FLAGS, static_libpng: zlib and libpng into $prefix as static
# libraries, once, by compile_static.
static_zlib() {
    if [ ! -f "$prefix/lib/libz.a" ]; then
        dir=$(unpack zlib zlib1g-dev)
        (cd "$dir" &&
            compile_static z "$1" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
                infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c &&
            cp zlib.h zconf.h "$prefix/include/")
    fi
}

static_libpng() {
    if [ ! -f "$prefix/lib/libpng.a" ]; then
        dir=$(unpack libpng1.6 libpng-dev)
        (cd "$dir" &&
            cp scripts/pnglibconf.h.prebuilt pnglibconf.h &&
            compile_static png "-I$prefix/include" png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c \
                pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c &&
            cp png.h pngconf.h pnglibconf.h "$prefix/include/")
    fi
}
