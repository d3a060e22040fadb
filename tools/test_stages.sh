# Sourced by build.sh: the stages of `./build.sh test`, each a function
# stage_NAME that installs what it needs and builds what it stands on, so
# that any one of them runs alone (`./build.sh test web`).

test_stages=(release deb wasm web windows sanitize fuzz)

build() {  # build DIR [cmake options...]
    local dir=$1; shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}

wasm_options=(-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
              -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF
              -DVELMARIK_WASM_DEPS=build-wasm-deps)
# The libraries of the WebAssembly builds, built once from Debian's sources.
wasm_deps() { tools/wasm_deps.sh build-wasm-deps; }
build_site() {  # build_site NATIVE_BUILD_DIR: the page, into build-web/site
    wasm_deps
    build build-web "${wasm_options[@]}" -DVELMARIK_WEB=ON -DVELMARIK_NATIVE_BUILD="$1"
}

windows_options=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows_toolchain.cmake" -DCMAKE_BUILD_TYPE=Release
                 -DVELMARIK_TESTS=OFF -DVELMARIK_WINDOWS_DEPS=build-windows-deps)
build_windows() {  # build_windows NATIVE_BUILD_DIR: the Windows zip, into build-windows
    tools/windows_deps.sh build-windows-deps
    build build-windows "${windows_options[@]}" -DVELMARIK_NATIVE_BUILD="$1"
}

# The native build the other stages take their program, font and data from.
build_release() {
    install_missing "${packages[@]}" "${test_packages[@]}"
    build build-test -DCMAKE_BUILD_TYPE=Release
}

stage_release() {  # every test of the Release build
    build_release
    ctest --test-dir build-test --output-on-failure -j"$(nproc)"
}

stage_deb() {  # the Debian package: lintian, the metainfo, and the unpacked program plays the same
    build_release
    install_missing "${deb_packages[@]}" "${deb_test_packages[@]}"
    tools/check_deb.sh build-deb build-test/velmarik build-test/data
}

stage_wasm() {  # the WebAssembly program under node plays the same passes as the native one
    build_release
    install_missing "${wasm_packages[@]}"
    wasm_deps
    build build-wasm "${wasm_options[@]}" -DVELMARIK_NATIVE_BUILD=build-test
    tools/same_passes.sh build-test/velmarik build-wasm/velmarik build-test/data >build-wasm/same_passes.txt ||
        { cat build-wasm/same_passes.txt; return 1; }
    echo "WebAssembly under node: same passes"
}

stage_web() {  # the page in headless Chromium, Firefox ESR and WebKitGTK
    build_release
    install_missing "${wasm_packages[@]}" "${web_test_packages[@]}"
    build_site build-test
    npm ci --no-audit --no-fund
    # Every test in Chromium; in the other engines those that need nothing but the page, real keys and window
    # sizes (the controls' and phone tests drive Chromium's own emulation and downloads).
    local engine_tests=(tests/web/greeting_test.js tests/web/demo_run_test.js tests/web/bad_query_test.js
                        tests/web/audio_start_test.js tests/web/statistics_test.js tests/web/offline_test.js
                        tests/web/layout_test.js tests/web/seek_test.js)
    local engine tests
    for engine in chromium firefox webkit; do
        echo "The page in $engine"
        tests=("${engine_tests[@]}")
        [ $engine = chromium ] && tests=(tests/web/)
        VELMARIK_BROWSER=$engine VELMARIK_SITE=build-web/site VELMARIK_NATIVE=build-test/velmarik \
            VELMARIK_DATA=build-test/data node --test "${tests[@]}"
    done
}

stage_windows() {  # the Windows zip under wine plays as the native program does; the tree's notices are current
    build_release
    install_missing "${windows_packages[@]}" "${windows_test_packages[@]}" "${wasm_packages[@]}"
    build_windows build-test
    tools/check_windows.sh build-windows/velmarik-*-windows-x86_64.zip build-test/velmarik build-test/data
    # Every build's packages are here now: THIRD-PARTY.md must say what they do.
    /usr/bin/python3 tools/third_party_notices.py | diff -u THIRD-PARTY.md - >build-windows/notices.diff ||
        { head -20 build-windows/notices.diff; echo "THIRD-PARTY.md is out of date:" \
            "/usr/bin/python3 tools/third_party_notices.py >THIRD-PARTY.md"; return 1; }
}

stage_sanitize() {  # every test again under AddressSanitizer and UndefinedBehaviorSanitizer
    install_missing "${packages[@]}" "${test_packages[@]}"
    build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELMARIK_SANITIZE=ON
    ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
}

stage_fuzz() {  # the fuzz targets over their seeds and findings, then fuzzed briefly
    install_missing "${packages[@]}" "${fuzz_packages[@]}"
    CC=clang CXX=clang++ build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIK_FUZZ=ON -DVELMARIK_TESTS=OFF
    ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)"
    fuzz/run.sh build-fuzz 25
}
