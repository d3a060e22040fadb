#!/usr/bin/env bash
# The Debian packages each job needs, said only here. Sourced by build.sh,
# which installs those that are missing (with sudo when not root); run, it
# prints the lists it is named, for a build by hand (HACKING.md):
#   sudo apt-get install $(tools/packages.sh packages test_packages)

packages=(build-essential cmake pkg-config libsdl2-dev libxmp-dev libpng-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux)
# The native tests: windows under Xvfb, --record's ffmpeg, the desktop entry's check.
test_packages=(xvfb ffmpeg desktop-file-utils)
# The page's engines: Firefox needs a sound server for its AudioContext, WebKitGTK's driver a display.
web_test_packages=(xvfb ffmpeg chromium firefox-esr pulseaudio webkit2gtk-driver)
# libFuzzer and the sanitizer runtimes live in libclang-rt-14-dev, which clang only recommends.
fuzz_packages=(clang libclang-rt-14-dev)
# The WebAssembly build; dpkg-dev unpacks the Debian sources of its libraries (tools/wasm_deps.sh),
# python3-debian reads the copyright files for the page's notices.
wasm_packages=(emscripten dpkg-dev python3-debian)
# The Windows zip: MinGW-w64's posix compilers, Debian's python3-debian for its notices; and its checks
# (tools/check_windows.sh): wine, unzip, a window under Xvfb read back by x11-utils and imagemagick.
windows_packages=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix dpkg-dev python3-debian)
windows_test_packages=(wine unzip xvfb x11-utils imagemagick)
# The performance figures (bench/run.sh): windows under Xvfb, the peak memory by GNU time.
bench_packages=(xvfb time)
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

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    for list in "$@"; do
        if [[ $list != *packages || "$(declare -p "$list" 2>/dev/null)" != "declare -a"* ]]; then
            echo "tools/packages.sh: no list '$list'; the lists:" $(compgen -A arrayvar | grep 'packages$') >&2
            exit 2
        fi
        declare -n names=$list
        echo "${names[@]}"
    done
fi
