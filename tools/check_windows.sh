#!/usr/bin/env bash
# tools/check_windows.sh ZIP PROGRAM DATA
#
# Checks the Windows zip under wine against the native PROGRAM on DATA: the
# program unpacked from ZIP and run from another folder finds its data
# beside it and plays the same passes (tools/same_passes.sh), records the
# same WAV byte for byte, refuses an output that names a data file however
# it is spelt and a missing data folder before it creates anything, writes a
# file of a non-ASCII name as named, says what the native program says of
# --record without ffmpeg, feeds an ffmpeg.exe (a stand-in) the recording
# and reports its failure, ends with status 130 and its files finished on
# Ctrl+C (also with an ffmpeg that takes nothing), and in a window under
# Xvfb shows the greeting as the native window does. wine runs in a prefix of its own beside ZIP.
set -euo pipefail
[ $# -eq 3 ] || { sed -n '2,2p' "$0" | sed 's/^# //'; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
zip=$(realpath "$1") program=$(realpath "$2") data=$(realpath "$3")
out=$(dirname "$zip")/check
fail() { echo "check_windows: $*" >&2; exit 1; }

export WINEPREFIX=$out/../wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true' EXIT
rm -rf "$out" && mkdir -p "$out/unpacked" "$out/elsewhere"
(cd "$out/unpacked" && unzip -q "$zip")
unpacked=$(echo "$out"/unpacked/*/)
# The program as a shell runs it: the console program, through wine.
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "${unpacked}velmarik.com" >"$out/velmarik"
chmod +x "$out/velmarik"
windows=$out/velmarik
wineboot -u >/dev/null 2>&1 || true

pass=(--headless --clock virtual --seed 1)
run() {  # run PROGRAM DIR STATUS_FILE [OPTIONS...]: a headless pass in DIR, its status in STATUS_FILE
    (cd "$2" && set +e && "$1" "${pass[@]}" "${@:4}" >"$3.out" 2>"$3.err"; echo $? >"$3")
}

# From another folder, with no --data: the data beside the program.
run "$windows" "$out/elsewhere" "$out/beside" --keys "5:enter 6:n" --frame-log frames.txt
run "$program" "$out/elsewhere" "$out/native" --keys "5:enter 6:n" --frame-log native.txt --data "$data"
[ "$(cat "$out/beside")" = 0 ] || fail "the unpacked program, run elsewhere, ended $(cat "$out/beside"): $(cat "$out/beside.err")"
cmp -s "$out/elsewhere/frames.txt" "$out/elsewhere/native.txt" ||
    fail "the unpacked program played another pass than $program"

"$here/same_passes.sh" "$program" "$windows" "$data" >"$out/same_passes.txt" ||
    { cat "$out/same_passes.txt"; fail "the Windows program plays other passes"; }

# With music, the same sound to the sample.
music=(--keys "5:space 5.5:enter 6:n")
run "$windows" "$out/elsewhere" "$out/wav" "${music[@]}" --record-audio windows.wav --data "$data"
run "$program" "$out/elsewhere" "$out/wav-native" "${music[@]}" --record-audio native.wav --data "$data"
cmp -s "$out/elsewhere/windows.wav" "$out/elsewhere/native.wav" || fail "the Windows program recorded another WAV"

# An output naming a data file, in Windows' spellings: refused (status 2),
# the file untouched.
cp -r "$data" "$out/data"
windows_path=$(winepath -w "$out/data")
for name in "$windows_path\\VELMARIK.10" "$windows_path\\velmarik.10" "$out/data/../data/VELMARIK.10"; do
    run "$windows" "$out/elsewhere" "$out/refused" --data "$out/data" --frame-log "$name"
    [ "$(cat "$out/refused")" = 2 ] || fail "--frame-log '$name' was not refused: status $(cat "$out/refused")"
    cmp -s "$out/data/VELMARIK.10" "$data/VELMARIK.10" || fail "--frame-log '$name' changed the data file"
done
# A missing data folder: refused before any output is created.
run "$windows" "$out/elsewhere" "$out/missing" --data "$out/no-such-folder" --frame-log not-made.txt
[ "$(cat "$out/missing")" = 2 ] && [ ! -e "$out/elsewhere/not-made.txt" ] ||
    fail "a missing data folder was not refused before the outputs"
# A name in other letters than ASCII's.
name='Ünïcødé €.txt'
run "$windows" "$out/elsewhere" "$out/named" --keys "5:enter 6:n" --data "$data" --frame-log "$name"
cmp -s "$out/elsewhere/$name" "$out/elsewhere/native.txt" || fail "no frame log named '$name'"

# --record with no ffmpeg: the native program's line (wine's PATH has none).
run "$windows" "$out/elsewhere" "$out/record" --data "$data" --record x.mkv
(cd "$out/elsewhere" && PATH=/nonexistent "$program" "${pass[@]}" --data "$data" --record x.mkv \
    >/dev/null 2>"$out/record-native.err") || true
cmp -s "$out/record.err" "$out/record-native.err" ||
    fail "--record without ffmpeg said '$(cat "$out/record.err")', natively '$(cat "$out/record-native.err")'"

# --record through ffmpeg.exe on the PATH: the stand-in the build makes
# (fake-ffmpeg/ beside the zip) counts what came through each pipe, which
# must be the sound of a WAV and the frames of a Y4M recorded beside it.
fake=$(winepath -w "$(dirname "$zip")/fake-ffmpeg")
run_fake() {  # run_fake MODE STATUS_FILE [OPTIONS...]
    (cd "$out/elsewhere" && set +e && VELMARIK_FAKE_FFMPEG=$1 WINEPATH=$fake "$windows" "${pass[@]}" \
        --data "$data" "${@:3}" >"$2.out" 2>"$2.err"; echo $? >"$2")
}
run_fake "" "$out/fake" --keys "5:space 5.5:enter 6:n" --record fake.mkv --record-audio fake.wav \
    --record-video fake.y4m --record-size 64x40
[ "$(cat "$out/fake")" = 0 ] || fail "--record ended $(cat "$out/fake"): $(cat "$out/fake.err")"
wav_bytes=$(($(stat -c %s "$out/elsewhere/fake.wav") - 44))
y4m_header=$(head -1 "$out/elsewhere/fake.y4m" | wc -c)
frames=$((($(stat -c %s "$out/elsewhere/fake.y4m") - y4m_header) / (6 + 64 * 40 * 3 / 2)))
[ "$(cat "$out/elsewhere/fake.mkv")" = "video $((frames * 64 * 40 * 3))"$'\n'"audio $wav_bytes" ] ||
    fail "ffmpeg.exe was given $(tr '\n' ' ' <"$out/elsewhere/fake.mkv"), not $frames frames and $wav_bytes bytes of sound"
# An ffmpeg that fails: its first line, in one line of ours.
run_fake fail "$out/fake-fail" --keys "5:enter 6:n" --record failed.mkv
[ "$(cat "$out/fake-fail")" = 1 ] &&
    grep -qx "velmarik: ffmpeg could not make 'failed.mkv': Error opening file:failed.mkv: No space left on device" \
        "$out/fake-fail.err" || fail "a failing ffmpeg.exe: status $(cat "$out/fake-fail"), $(cat "$out/fake-fail.err")"

# Ctrl+C (wine hands a SIGINT to the program as the console's Ctrl+C) once
# the sound is being recorded: status 130, the WAV finished, its header
# counting all it holds.
(cd "$out/elsewhere" && exec "$windows" --headless --seed 1 --data "$data" --record-audio interrupted.wav \
    >/dev/null 2>&1) &
run_pid=$!
for _ in $(seq 200); do
    [ "$(stat -c %s "$out/elsewhere/interrupted.wav" 2>/dev/null || echo 0)" -gt 44 ] && break
    sleep 0.1
done
kill -INT $run_pid
status=0
wait $run_pid || status=$?
[ $status = 130 ] || fail "Ctrl+C ended the run with status $status"
size=$(stat -c %s "$out/elsewhere/interrupted.wav")
header=$(od -An -tu4 -j40 -N4 "$out/elsewhere/interrupted.wav" | tr -d ' ')
[ $((header + 44)) = "$size" ] || fail "after Ctrl+C the WAV's header counts $header bytes of $((size - 44))"

# Ctrl+C while ffmpeg.exe takes nothing: its grace, then one line, 130.
(cd "$out/elsewhere" && VELMARIK_FAKE_FFMPEG=stall WINEPATH=$fake exec "$windows" --headless --seed 1 \
    --data "$data" --record stalled.mkv >/dev/null 2>"$out/stalled.err") &
run_pid=$!
sleep 3
kill -INT $run_pid
status=0
wait $run_pid || status=$?
[ $status = 130 ] && grep -q "^velmarik: the video file 'stalled.mkv' is incomplete: ffmpeg did not take" \
    "$out/stalled.err" || fail "Ctrl+C with a stalled ffmpeg.exe: status $status, $(cat "$out/stalled.err")"

# The greeting in a window under an Xvfb of our own, as the native window
# shows it, 1.5 s after the window appears. The text cursor's cell, which
# blinks with the time each program has run, is left out of the comparison.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:$display
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
greeting() {  # greeting PNG PROGRAM...: the window's picture
    "${@:2}" --data "$data" --seed 1 >/dev/null 2>&1 &
    local pid=$! id=""
    for _ in $(seq 200); do
        id=$(xwininfo -root -tree | awk '/"Velmarik": \(/ {print $1; exit}')
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "no window of $2"
    sleep 1.5
    import -window "$id" "$1"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
greeting "$out/greeting-native.png" "$program"
greeting "$out/greeting-windows.png" wine "${unpacked}velmarik.exe"
# The greeting's cursor, from the first screen of the text log: TEXT TIME COLUMN ROW.
read -r _ _ column row < <("$program" "${pass[@]}" --data "$data" --keys "5:enter 6:n" --text-log /dev/stdout 2>/dev/null | head -1)
cell="rectangle $(((column - 1) * 12)),$(((row - 1) * 720 / 25)) $((column * 12 - 1)),$((row * 720 / 25))"
for shot in native windows; do convert "$out/greeting-$shot.png" -fill black -draw "$cell" "$out/masked-$shot.png"; done
differing=$(compare -metric AE "$out/masked-native.png" "$out/masked-windows.png" null: 2>&1) || true
[ "$differing" = 0 ] || fail "the greeting in the window differs from the native window's in $differing pixels"

echo "Windows zip checked: $zip"
