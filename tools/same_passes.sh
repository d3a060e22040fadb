#!/usr/bin/env bash
# tools/same_passes.sh OLD NEW DATA [real]
#
# Shows that two builds of the program play the same demo: for START 1..8,
# silent and with music, both run a whole headless pass on the virtual clock
# and must write the same frame log, the same text log (when both programs
# write one: an older one may not) and the same final text screen, and the
# first pass with music the same WAV recording. With "real" the same passes
# also run on the real clock (about five minutes, all at once); there the
# number of frames a part gets depends on the host, so the two checksums of
# every frame both logs hold must agree, and each part's count within four
# frames (a part ends at a BIOS tick, 3.85 frames apart).
# The credits' text pages follow the clock, not the frames, so only their
# count is compared. When both programs seek (--from), a seeked looping run
# with its sound is compared as well, from inside the first pass into the
# second.
#
# Example, before and after a change:
#   git worktree add /tmp/before HEAD~1 && cmake -S /tmp/before -B /tmp/before/b && cmake --build /tmp/before/b -j
#   tools/same_passes.sh /tmp/before/b/velmarik build/velmarik build/data real
#
# The native and the WebAssembly builds play the same passes too:
#   tools/same_passes.sh build/velmarik build-wasm/velmarik build/data
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,2p' "$0" | sed 's/^# //'; exit 2; }
old=$1 new=$2 data=$3 real=${4:-}
work=$(mktemp -d /tmp/velmarik-same-passes.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Setup screen answers: Enter keeps the music off; Space moves to the Sound
# Blaster at the highest quality first. N: play one pass.
declare -A keys=([silent]="5:enter 6:n" [music]="5:space 5.5:enter 6:n")

compared=(frames out err)
text_log=()
if "$old" --help | grep -q -- --text-log && "$new" --help | grep -q -- --text-log; then
    compared+=(text)
    text_log=(--text-log)
fi

seeks=()
if "$old" --help | grep -q -- --from && "$new" --help | grep -q -- --from; then
    seeks=(1:35)
fi

run() {  # run BINARY TAG CLOCK START SOUND
    local log=$work/$2-$3-$4-$5 wav=()
    # The sound of the first pass with music, recorded.
    [ "$3 $4 $5" = "virtual 1 music" ] && wav=(--record-audio "$log.wav")
    "$1" --headless --clock "$3" --seed 1 --keys "${keys[$5]}" --data "$data" --frame-log "$log.frames" \
        ${text_log[@]+"${text_log[@]}" "$log.text"} ${wav[@]+"${wav[@]}"} "$4" >"$log.out" 2>"$log.err" ||
        echo "status $?" >>"$log.err"
}

failed=0
for start in 1 2 3 4 5 6 7 8; do
    for sound in silent music; do
        run "$old" old virtual $start $sound
        run "$new" new virtual $start $sound
        files=("${compared[@]}")
        [ "$start $sound" = "1 music" ] && files+=(wav)
        for f in "${files[@]}"; do
            if ! cmp -s "$work/old-virtual-$start-$sound.$f" "$work/new-virtual-$start-$sound.$f"; then
                echo "differ: virtual clock, START $start, $sound, $f"
                # diff's own status 1 is the news here, not a failure of the script.
                diff "$work/old-virtual-$start-$sound.$f" "$work/new-virtual-$start-$sound.$f" | head -5 || true
                failed=1
            fi
        done
        echo "virtual START $start $sound: $(wc -l <"$work/new-virtual-$start-$sound.frames") frames and ${files[*]} compared"
    done
done

for from in ${seeks[@]+"${seeks[@]}"}; do
    for side in old new; do
        binary=$old
        [ $side = new ] && binary=$new
        log=$work/$side-seek
        "$binary" --headless --clock virtual --seed 1 --from "$from" --to 4:30 --loop yes --data "$data" \
            --frame-log "$log.frames" --text-log "$log.text" --record-audio "$log.wav" >"$log.out" 2>"$log.err" ||
            echo "status $?" >>"$log.err"
    done
    for f in frames text out err wav; do
        if ! cmp -s "$work/old-seek.$f" "$work/new-seek.$f"; then
            echo "differ: seek from $from, $f"
            failed=1
        fi
    done
    echo "seek from $from to 4:30, looping: $(wc -l <"$work/new-seek.frames") frames and frames text out err wav compared"
done

if [ "$real" = real ]; then
    pids=()
    for start in 1 2 3 4 5 6 7 8; do
        run "$old" old real $start silent & pids+=($!)
        run "$new" new real $start silent & pids+=($!)
    done
    wait "${pids[@]}"
    for start in 1 2 3 4 5 6 7 8; do
        a=$work/old-real-$start-silent.frames b=$work/new-real-$start-silent.frames
        # PART FRAME SCREEN_CRC DAC_CRC of the frames both logs hold.
        mismatch=$(awk '
            NR == FNR { crc[$1 " " $2] = $4 " " $5; count_a[$1]++; next }
            { count_b[$1]++; k = $1 " " $2; if ($1 != "credits" && k in crc && crc[k] != $4 " " $5) { print "frame " k; bad = 1 } }
            END {
                for (p in count_a) { d = count_a[p] - count_b[p]; if (d < -4 || d > 4) print "part " p " " count_a[p] " vs " count_b[p] }
                for (p in count_b) if (!(p in count_a)) print "part " p " only in the new log"
            }' "$a" "$b" | head -5)
        if [ -n "$mismatch" ] || grep -q '^status' "$work/old-real-$start-silent.err" "$work/new-real-$start-silent.err"; then
            echo "differ: real clock, START $start"
            echo "$mismatch"
            failed=1
        fi
        echo "real START $start: $(wc -l <"$a") and $(wc -l <"$b") frames"
    done
fi

if [ $failed -eq 0 ]; then echo "same passes"; else echo "the passes differ"; exit 1; fi
