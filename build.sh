#!/usr/bin/env bash
# ./build.sh run [OPTIONS] [START]  installs what is missing, builds in Release, starts the demo
# ./build.sh test                   installs what is missing, builds, runs every test (also under sanitizers)
#                                   and fuzzes each fuzz target briefly; the WebAssembly build must play
#                                   the same passes under node
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake pkg-config libsdl2-dev libxmp-dev libpng-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux)
test_packages=(xvfb ffmpeg desktop-file-utils)
# libFuzzer and the sanitizer runtimes live in libclang-rt-14-dev, which clang only recommends.
fuzz_packages=(clang libclang-rt-14-dev)
# The WebAssembly build; dpkg-dev unpacks the Debian sources of its libraries (tools/wasm_deps.sh).
wasm_packages=(emscripten dpkg-dev)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build() {  # build DIR [cmake options...]
    local dir=$1; shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}

case "${1:-}" in
run)
    shift
    install_missing "${packages[@]}"
    build build -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF
    exec ./build/velmarik "$@"
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}" "${wasm_packages[@]}"
    build build-test -DCMAKE_BUILD_TYPE=Release
    ctest --test-dir build-test --output-on-failure -j"$(nproc)"
    build build-wasm -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
        -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF \
        -DVELMARIK_NATIVE_BUILD=build-test
    tools/same_passes.sh build-test/velmarik build-wasm/velmarik build-test/data >build-wasm/same_passes.txt ||
        { cat build-wasm/same_passes.txt; exit 1; }
    echo "WebAssembly under node: same passes"
    build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELMARIK_SANITIZE=ON
    ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
    CC=clang CXX=clang++ build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIK_FUZZ=ON -DVELMARIK_TESTS=OFF
    ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)"
    fuzz/run.sh build-fuzz 25
    ;;
*)
    sed -n '2,5p' "$0" | sed 's/^# //'
    exit 2
    ;;
esac
