#!/usr/bin/env bash
# tools/check_deb.sh DIR PROGRAM DATA
#
# Builds the Debian package into DIR (tools/make_deb.sh) and checks it
# without installing it: lintian finds nothing, its metainfo and desktop
# entry validate, and its program, unpacked into DIR and run from an empty
# folder against its unpacked data, plays the same frame log as PROGRAM on
# DATA.
set -euo pipefail
[ $# -eq 3 ] || { sed -n '2,2p' "$0" | sed 's/^# //'; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$2") data=$(realpath "$3")
deb=$("$here/make_deb.sh" "$1")
out=$(dirname "$deb")
fail() { echo "check_deb: $*" >&2; exit 1; }

# lintian's own note on running as root goes to standard error; its findings
# to standard output. A first upload closes no bug report: that one is allowed.
findings=$(lintian -I -E --pedantic --suppress-tags initial-upload-closes-no-bugs "$deb" 2>/dev/null) ||
    [ -n "$findings" ] || fail "lintian failed on $deb"
[ -z "$findings" ] || fail "lintian on $deb:"$'\n'"$findings"

unpacked=$out/unpacked
rm -rf "$unpacked" && dpkg-deb -x "$deb" "$unpacked"
metainfo=$unpacked/usr/share/metainfo/org.velmarik.Velmarik.metainfo.xml
# Pedantic notes (P:) are shown but allowed: the id's capitals are the
# reverse-DNS form the desktop expects.
report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli: $report"
! grep -q '^[EWI]: ' <<<"$report" || fail "appstreamcli:"$'\n'"$report"
report=$(desktop-file-validate "$unpacked/usr/share/applications/org.velmarik.Velmarik.desktop" 2>&1) ||
    fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"

run() {  # run PROGRAM FRAME_LOG [OPTIONS...]: a reproducible pass, from an empty folder
    local dir
    dir=$(mktemp -d "$out/run.XXXXXX")
    (cd "$dir" && "$1" --headless --clock virtual --seed 1 --keys "5:enter 6:n" --frame-log "$2" "${@:3}" \
        >/dev/null 2>"$dir.err") || fail "$1 failed: $(cat "$dir.err")"
    [ ! -s "$dir.err" ] || fail "$1 said: $(cat "$dir.err")"
    rm -rf "$dir" "$dir.err"
}
rm -f "$out"/frames-*.txt
run "$unpacked/usr/games/velmarik" "$out/frames-unpacked.txt"
run "$program" "$out/frames-build.txt" --data "$data"
cmp -s "$out/frames-unpacked.txt" "$out/frames-build.txt" ||
    fail "the unpacked program played another pass than $program ($out/frames-*.txt)"
echo "Debian package checked: $deb"
