#!/usr/bin/env bash
# ./build.sh run [OPTIONS] [START]  installs what is missing, builds in Release, starts the demo
# ./build.sh test [STAGE...]        installs what is missing, builds and runs the test stages, all by default:
#                                   release (every test), deb (the Debian package passes lintian and plays the
#                                   same unpacked), wasm (the WebAssembly program plays the same passes under
#                                   node), web (the page in headless Chromium, Firefox ESR and WebKitGTK),
#                                   windows (the Windows zip plays the same under wine), sanitize (every test
#                                   under the sanitizers), fuzz (each fuzz target briefly)
# ./build.sh web                    installs what is missing, builds the web page into build-web/site
# ./build.sh deb                    installs what is missing, builds the Debian package in build-deb
# ./build.sh windows                installs what is missing, builds the Windows zip in build-windows
# ./build.sh bench [web]            installs what is missing, builds build-test, prints the performance figures
#                                   (bench/run.sh), with web the page's too
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
source tools/test_stages.sh

case "${1:-}" in
run)
    shift
    install_missing "${packages[@]}"
    build build -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF
    exec ./build/velmarik "$@"
    ;;
test)
    shift
    stages=("$@")
    [ ${#stages[@]} -eq 0 ] && stages=("${test_stages[@]}")
    for stage in "${stages[@]}"; do
        if [[ " ${test_stages[*]} " != *" $stage "* ]]; then
            echo "build.sh: no test stage '$stage'; the stages: ${test_stages[*]}" >&2
            exit 2
        fi
    done
    for stage in "${stages[@]}"; do
        echo "== test stage $stage"
        "stage_$stage"
    done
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
windows)
    install_missing "${packages[@]}" "${windows_packages[@]}"
    # The generator, the text font and the icon are the native build's.
    build build -DCMAKE_BUILD_TYPE=Release -DVELMARIK_TESTS=OFF
    build_windows build
    echo "The Windows zip: $(ls build-windows/velmarik-*-windows-x86_64.zip)"
    ;;
bench)
    if [ $# -gt 2 ] || { [ $# -eq 2 ] && [ "$2" != web ]; }; then
        echo "build.sh: bench takes web or nothing" >&2
        exit 2
    fi
    install_missing "${packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"
    build_release
    if [ "${2:-}" = web ]; then
        install_missing "${wasm_packages[@]}" "${web_test_packages[@]}"
        build_site build-test
        npm ci --no-audit --no-fund
        exec bench/run.sh build-test build-web/site
    fi
    exec bench/run.sh build-test
    ;;
*)
    sed -n '2,13p' "$0" | sed 's/^# //'
    exit 2
    ;;
esac
