#!/usr/bin/env bash
# ./build.sh run [OPTIONS] [START]  installs what is missing, builds in Release, starts the demo
# ./build.sh test                   installs what is missing, builds, runs every test (also under sanitizers)
#                                   and fuzzes each fuzz target briefly; the WebAssembly build must play
#                                   the same passes under node, the page must play in headless Chromium,
#                                   Firefox ESR and WebKitGTK, and the Debian package must pass lintian and
#                                   play the same unpacked
# ./build.sh web                    installs what is missing, builds the web page into build-web/site
# ./build.sh deb                    installs what is missing, builds the Debian package in build-deb
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake pkg-config libsdl2-dev libxmp-dev libpng-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux)
# The page's engines: Firefox needs a sound server for its AudioContext, WebKitGTK's driver a display.
test_packages=(xvfb ffmpeg desktop-file-utils chromium firefox-esr pulseaudio webkit2gtk-driver)
# libFuzzer and the sanitizer runtimes live in libclang-rt-14-dev, which clang only recommends.
fuzz_packages=(clang libclang-rt-14-dev)
# The WebAssembly build; dpkg-dev unpacks the Debian sources of its libraries (tools/wasm_deps.sh).
wasm_packages=(emscripten dpkg-dev)
# The Debian package (tools/make_deb.sh) and its checks (tools/check_deb.sh).
deb_packages=(dpkg-dev)
deb_test_packages=(lintian appstream desktop-file-utils)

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

wasm_options=(-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
              -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF
              -DVELMARIK_WASM_DEPS=build-wasm-deps)
build_site() {  # build_site NATIVE_BUILD_DIR: the page, into build-web/site
    build build-web "${wasm_options[@]}" -DVELMARIK_WEB=ON -DVELMARIK_NATIVE_BUILD="$1"
}

case "${1:-}" in
run)
    shift
    install_missing "${packages[@]}"
    build build -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF
    exec ./build/velmarik "$@"
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}" "${wasm_packages[@]}" \
        "${deb_packages[@]}" "${deb_test_packages[@]}"
    build build-test -DCMAKE_BUILD_TYPE=Release
    ctest --test-dir build-test --output-on-failure -j"$(nproc)"
    tools/check_deb.sh build-deb build-test/velmarik build-test/data
    build build-wasm "${wasm_options[@]}" -DVELMARIK_NATIVE_BUILD=build-test
    tools/same_passes.sh build-test/velmarik build-wasm/velmarik build-test/data >build-wasm/same_passes.txt ||
        { cat build-wasm/same_passes.txt; exit 1; }
    echo "WebAssembly under node: same passes"
    build_site build-test
    npm ci --no-audit --no-fund
    # Every test in Chromium; in the other engines those that need nothing but the page and real keys (the
    # controls', layouts' and phone tests drive Chromium's own emulation and downloads).
    engine_tests=(tests/web/greeting_test.js tests/web/demo_run_test.js tests/web/bad_query_test.js
                  tests/web/statistics_test.js tests/web/offline_test.js)
    for engine in chromium firefox webkit; do
        echo "The page in $engine"
        tests=("${engine_tests[@]}")
        [ $engine = chromium ] && tests=(tests/web/)
        VELMARIK_BROWSER=$engine VELMARIK_SITE=build-web/site VELMARIK_NATIVE=build-test/velmarik \
            VELMARIK_DATA=build-test/data node --test "${tests[@]}"
    done
    build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELMARIK_SANITIZE=ON
    ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
    CC=clang CXX=clang++ build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIK_FUZZ=ON -DVELMARIK_TESTS=OFF
    ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)"
    fuzz/run.sh build-fuzz 25
    ;;
web)
    install_missing "${packages[@]}" "${wasm_packages[@]}"
    # The generator and the text font are the native build's.
    build build -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF
    build_site build
    echo "The page is in build-web/site; serve it, e.g. python3 -m http.server -d build-web/site 8000"
    ;;
deb)
    install_missing "${packages[@]}" "${deb_packages[@]}"
    tools/make_deb.sh build-deb
    ;;
*)
    sed -n '2,9p' "$0" | sed 's/^# //'
    exit 2
    ;;
esac
