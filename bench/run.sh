#!/usr/bin/env bash
# The performance figures of a Release build (tests on, so that the
# benchmarks are built), each beside its bound, in one table: the block
# routines and every timed part's frame against memset/memcpy of the same
# bytes, the frames per second of each part unthrottled, the window's
# present path and its share of a core under Xvfb, a seek's time to the new
# moment in the window, start-up to the
# greeting, the data generator, a whole headless pass and its peak memory.
# Given the site folder of a web build, the page's figures too, each beside
# the native one (bench/web.mjs): its download, its start-up to the greeting,
# its share of a core in headless Chromium in each look, beside a
# minimal player's (bench/minimal) in the same run, and how often it wakes
# of itself, beside the same player.
#
#   bench/run.sh BUILD_DIR [SITE_DIR]
#
# Takes about two minutes, four more with a site. Needs Xvfb (package xvfb)
# for the window figures, /usr/bin/time (package time) for the peak memory,
# and for the page node, chromium and `npm ci` at the top of the tree; a
# figure that cannot be measured shows n/a. Speed depends on the machine and
# its load, so this is no test: it always ends with status 0 once it has run.
set -u

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -x "$1/velmarik" ] || { [ $# -eq 2 ] && [ ! -f "$2/index.html" ]; }; then
  echo "usage: bench/run.sh BUILD_DIR [SITE_DIR]  (a Release build with the tests and benchmarks built;" >&2
  echo "       the site folder of a web build, e.g. build-web/site); ./build.sh bench [web] builds them and runs it" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
site=""
[ $# -eq 2 ] && site=$(cd "$2" && pwd)
data=$build/data
work=$(mktemp -d)
xvfb_pids=()
cleanup() {
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "warning: $build is not a Release build; its figures mean little" >&2
fi

# The setup screen's keys: Enter keeps the music off; four Spaces pick the
# Sound Blaster at high quality. N answers the loop question.
silent_keys="5:enter 6:n"
music_keys="5:space 5.2:space 5.4:space 5.6:space 6:enter 7:n"

rows=$work/rows
: >"$rows"
# row FIGURE MEASURED BOUND RATIO STATUS
row() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$rows"; }
note() { echo "run.sh: $*" >&2; }

# --- benchmarks ------------------------------------------------------------

# One line per benchmark of BINARY (Google Benchmark's JSON): name, label,
# real time, its unit and the counters ratio, memory_ns and fps, between
# bars (a tab would let read merge empty fields).
bench() {
  local binary=$build/$1
  shift
  if [ ! -x "$binary" ]; then
    note "$binary is missing (configure with -DVELMARIK_TESTS=ON)"
    return
  fi
  "$binary" --benchmark_format=json "$@" 2>/dev/null | awk '
    function value(line) { sub(/^[^:]*: /, "", line); sub(/,$/, "", line); gsub(/"/, "", line); return line }
    /^    \{/ { name = label = time = unit = ratio = memory = fps = "" }
    /^      "name":/ { name = value($0) }
    /^      "label":/ { label = value($0) }
    /^      "real_time":/ { time = value($0) }
    /^      "time_unit":/ { unit = value($0) }
    /^      "ratio":/ { ratio = value($0) }
    /^      "memory_ns":/ { memory = value($0) }
    /^      "fps":/ { fps = value($0) }
    /^    \}/ { printf "%s|%s|%s|%s|%s|%s|%s\n", name, label, time, unit, ratio, memory, fps }'
}

# Rows of relative figures: the time, its ratio to the plain memset and
# memcpy calls, the bound on that ratio. FIGURE is printed with the routine
# (benchmark name without BM_ and arguments) for %r and the label for %l.
relative_rows() {
  local figure=$1 bound=$2
  while IFS='|' read -r name label time unit ratio memory fps; do
    [ -n "$ratio" ] || continue
    routine=${name#BM_}
    routine=${routine%%/*}
    routine=${routine%_median}
    text=${figure//%r/$routine}
    text=${text//%l/$label}
    text=${text% }
    awk -v f="$text" -v t="$time" -v u="$unit" -v r="$ratio" -v m="$memory" -v b="$bound" 'BEGIN {
      us = (u == "ns") ? t / 1000 : t
      printf "%s (%.2f us; memset/memcpy %.2f us)\t%.2fx\t%.1fx\t%.2f\t%s\n", f, us, m / 1000, r, b, r / b, (r <= b ? "ok" : "over") }' >>"$rows"
  done
}

note "block routines"
bench blocks_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true >"$work/blocks"
grep '^[^|]*_median|' "$work/blocks" | relative_rows "%r %l" 1.5

note "timed parts"
bench parts_bench >"$work/parts"
relative_rows "%l frame" 3 <"$work/parts"
while IFS='|' read -r name label time unit ratio memory fps; do
  [ -n "$fps" ] || continue
  awk -v f="$label: frames per second at --fps 0" -v v="$fps" 'BEGIN { printf "%s\t%.0f\t-\t-\t-\n", f, v }' >>"$rows"
done <"$work/parts"

note "present path"
bench present_bench --benchmark_filter='BM_GraphicsToXrgb|BM_DrawScaled|BM_DrawCrt|BM_DrawLookAgain' >"$work/present"
while IFS='|' read -r name label time unit ratio memory fps; do
  case $name in
  BM_GraphicsToXrgb*)
    awk -v t="$time" -v u="$unit" 'BEGIN { us = (u == "ns") ? t / 1000 : t
      printf "indexed-to-RGB conversion, 320x200\t%.1f us\t5 us\t%.2f\t%s\n", us, us / 5, (us <= 5 ? "ok" : "over") }' >>"$rows" ;;
  BM_DrawScaled/960/720/0/0*)
    awk -v t="$time" -v u="$unit" 'BEGIN { us = (u == "ns") ? t / 1000 : t
      printf "window picture scaled on the CPU, 960x720 sharp\t%.0f us\t-\t-\t-\n", us }' >>"$rows" ;;
  BM_DrawCrt/1600/1200/0*|BM_DrawCrt/960/720/0*|BM_DrawLookAgain/*)
    awk -v t="$time" -v u="$unit" -v n="$name" -v l="$label" 'BEGIN { us = (u == "ns") ? t / 1000 : t
      split(n, a, "/"); printf "window picture on the CPU, %sx%s %s\t%.0f us\t-\t-\t-\n", a[2], a[3], l, us }' >>"$rows" ;;
  esac
done <"$work/present"

# --- whole program, headless -------------------------------------------------

note "headless pass, generator"
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f '%e %M' -o "$work/pass" "$build/velmarik" --headless --clock virtual --seed 1 \
    --keys "$music_keys" --data "$data" >/dev/null 2>&1
  read -r seconds kb <"$work/pass"
  awk -v kb="$kb" 'BEGIN { mb = kb / 1024
    printf "peak resident memory, headless pass with music\t%.1f MB\t64 MB\t%.2f\t%s\n", mb, mb / 64, (mb <= 64 ? "ok" : "over") }' >>"$rows"
else
  row "peak resident memory, headless pass with music" "n/a (no /usr/bin/time)" "64 MB" "-" "-"
fi
for what in silent music; do
  keys=$silent_keys
  [ $what = music ] && keys=$music_keys
  start=$(date +%s%N)
  "$build/velmarik" --headless --clock virtual --seed 1 --keys "$keys" --data "$data" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v w=$what 'BEGIN { s = ns / 1e9
    printf "headless virtual pass, %s, no recording\t%.2f s\t3 s\t%.2f\t%s\n", (w == "music" ? "with music" : "silent"), s, s / 3, (s <= 3 ? "ok" : "over") }' >>"$rows"
done
if [ -x "$build/velmarik_gen" ]; then
  start=$(date +%s%N)
  "$build/velmarik_gen" "$work/data" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { s = ns / 1e9
    printf "data generator (velmarik_gen)\t%.2f s\t5 s\t%.2f\t%s\n", s, s / 5, (s <= 5 ? "ok" : "over") }' >>"$rows"
fi

# The page's row FIGURE (bytes, startup, share, wakeups or seek of bench/web.mjs), when a
# site was given.
web_row() {
  [ -n "$site" ] || return 0
  note "the page: $1"
  node "$here/web.mjs" "$site" "$1" >>"$rows" 2>"$work/web_$1" ||
    { row "the page's $1" "n/a (bench/web.mjs failed: $(tail -1 "$work/web_$1"))" "-" "-" "-"; }
}

# --- download ------------------------------------------------------------------

if [ -n "$site" ]; then
  raw=0 packed=0 count=0
  for file in "$build/velmarik" "$data"/*; do
    raw=$((raw + $(stat -c %s "$file")))
    packed=$((packed + $(gzip -9 -c "$file" | wc -c)))
    count=$((count + 1))
  done
  awk -v r=$raw -v p=$packed -v n=$count 'BEGIN { mb = 1024 * 1024
    printf "native program and its data, %d files gzip -9 (raw %.2f MB)\t%.2f MB\t-\t-\t-\n", n, r / mb, p / mb }' >>"$rows"
  web_row bytes
fi

# --- whole program, in a window under Xvfb ----------------------------------

# Starts an X server of our own, its screen also kept in a file; sets
# display and framebuffer.
display="" framebuffer=""
start_xvfb() {
  local dir=$1 size=${2:-1280x1024}
  mkdir -p "$dir"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -fbdir "$dir" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  xvfb_pids+=($!)
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
  display=:$(head -1 "$dir/display")
  framebuffer=$dir/Xvfb_screen0
}

# The process's utime + stime in clock ticks (the fields after its name).
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
  set -- ${stat##*) }
  echo $((${12} + ${13}))
}

# share DISPLAY KEYS FROM SECONDS OUT [ENV [OPTIONS [PROGRAM]]]: the demo's
# (or PROGRAM's) share of one core between FROM and FROM + SECONDS after its
# start, into OUT; ENV (NAME=VALUE) and OPTIONS (one word each,
# blank-separated) are added.
share() {
  local disp=$1 keys=$2 from=$3 seconds=$4 out=$5 env=${6:-VELMARIK_BENCH=1} options=${7:-} program=${8:-$build/velmarik}
  local pid t0 t1 c0 c1
  # shellcheck disable=SC2086
  env DISPLAY="$disp" SDL_AUDIODRIVER=dummy "$env" "$program" --seed 1 --keys "$keys" --data "$data" $options \
    >/dev/null 2>&1 &
  pid=$!
  sleep "$from"
  c0=$(cpu_ticks $pid) t0=$(date +%s%N)
  sleep "$seconds"
  c1=$(cpu_ticks $pid) t1=$(date +%s%N)
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  awk -v c=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" -v ns=$((t1 - t0)) 'BEGIN { printf "%.1f\n", 100 * c / hz / (ns / 1e9) }' >"$out"
}

if command -v Xvfb >/dev/null 2>&1; then
  note "start-up to the greeting (window)"
  start_xvfb "$work/x0"
  # The greeting is light grey text (0xAAAAAA) on black; nothing else on
  # the black screen has that colour.
  grey=$'\xaa\xaa\xaa'
  for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/velmarik" --seed 1 --keys "$silent_keys" --data "$data" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 5000); do LC_ALL=C grep -qaF "$grey" "$framebuffer" && break; sleep 0.001; done
    end=$(date +%s%N)
    echo $(((end - start) / 1000000)) >>"$work/startup"
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    for _ in $(seq 500); do LC_ALL=C grep -qaF "$grey" "$framebuffer" || break; sleep 0.01; done
  done
  ms=$(sort -n "$work/startup" | sed -n 3p)
  awk -v ms="$ms" 'BEGIN { printf "start-up to the greeting in the window (median of 5)\t%d ms\t100 ms\t%.2f\t%s\n", ms, ms / 100, (ms <= 100 ? "ok" : "over") }' >>"$rows"
  web_row startup

  note "share of a core, paced at 70 fps (about a minute)"
  start_xvfb "$work/x1"
  silent_display=$display
  start_xvfb "$work/x2"
  music_display=$display
  # The first 12 seconds (greeting, setup, first cards) and 30 seconds of
  # the animated parts (space trip, carpet, tunnel), silent and with music
  # side by side on two servers.
  for phase in start parts; do
    from=0.2 seconds=12
    [ $phase = parts ] && from=30 seconds=30
    share "$silent_display" "$silent_keys" $from $seconds "$work/cpu_silent_$phase" &
    silent_pid=$!
    share "$music_display" "$music_keys" $from $seconds "$work/cpu_music_$phase" &
    music_pid=$!
    wait $silent_pid $music_pid
  done
  for what in silent music; do
    bound=10
    [ $what = music ] && bound=15
    for phase in start parts; do
      label="first 12 s"
      [ $phase = parts ] && label="30-60 s (space trip, carpet)"
      awk -v p="$(cat "$work/cpu_${what}_$phase")" -v b=$bound -v w=$what -v l="$label" 'BEGIN {
        printf "share of a core in the window, %s, %s\t%.1f%%\t%d%%\t%.2f\t%s\n", (w == "music" ? "with music" : "no music"), l, p, b, p / b, (p <= b ? "ok" : "over") }' >>"$rows"
    done
  done
  web_row share
  web_row wakeups
  web_row seek

  # A seek: Ctrl+Left from four minutes in, with the music, until the
  # window has presented the new moment (bench/seek_bench.cpp).
  note "seek in the window"
  start_xvfb "$work/xs"
  DISPLAY=$display SDL_AUDIODRIVER=dummy bench seek_bench >"$work/seek"
  while IFS='|' read -r name label time unit ratio memory fps; do
    awk -v t="$time" 'BEGIN { printf "seek in the window, Ctrl+Left at 4:00, to the new moment shown (mean of 10)\t%.0f ms\t300 ms\t%.2f\t%s\n", t, t / 300, (t <= 300 ? "ok" : "over") }' >>"$rows"
  done <"$work/seek"

  # The looks' cost: the crt and sharp looks drawn on the CPU (as the window
  # does on a software rasteriser) in full screen at 1600x1200 (the crt look
  # with beam lines) beside the floor (bench/minimal/window_floor.cpp: one
  # nearest upload of the whole picture each 70 Hz frame) and, bounded by
  # it, the crt look through OpenGL, forced onto Mesa's llvmpipe, and the
  # sharp look through the same OpenGL in the 960x720 window.
  note "share of a core in the looks (about 40 s)"
  floor_look="the floor, one nearest upload a frame, 1600x1200"
  look_rows=("$floor_look|1600x1200|VELMARIK_BENCH=1||$build/window_floor|-"
    "crt look on the CPU, 1600x1200|1600x1200|VELMARIK_BENCH=1|--scale crt --fullscreen||2"
    "sharp look on the CPU, 1600x1200|1600x1200|VELMARIK_BENCH=1|--scale sharp --fullscreen||1.25"
    "crt look through OpenGL (llvmpipe), 1600x1200|1600x1200|VELMARIK_FORCE_GL=1|--scale crt --fullscreen||-"
    "sharp look through OpenGL (llvmpipe), 960x720|1280x1024|VELMARIK_FORCE_GL=1|--scale sharp||-")
  look_pids=()
  for i in "${!look_rows[@]}"; do
    IFS='|' read -r label size env options program bound <<<"${look_rows[$i]}"
    start_xvfb "$work/xl$i" "$size"
    share "$display" "$silent_keys" 30 10 "$work/cpu_look_$i" "$env" "$options" "${program:-$build/velmarik}" &
    look_pids+=($!)
  done
  wait "${look_pids[@]}"
  floor=$(cat "$work/cpu_look_0")
  for i in "${!look_rows[@]}"; do
    IFS='|' read -r label size env options program bound <<<"${look_rows[$i]}"
    awk -v p="$(cat "$work/cpu_look_$i")" -v l="$label" -v b="$bound" -v f="$floor" 'BEGIN {
      if (b == "-") { printf "share of a core in the window, no music, 30-40 s, %s\t%.1f%%\t-\t-\t-\n", l, p; exit }
      printf "share of a core in the window, no music, 30-40 s, %s\t%.1f%%\t%s x %.1f%%\t%.2f\t%s\n", l, p, b, f,
        p / (b * f), (p <= b * f ? "ok" : "over") }' >>"$rows"
  done
else
  row "start-up to the greeting in the window" "n/a (no Xvfb)" "100 ms" "-" "-"
  web_row startup
  row "share of a core in the window, paced" "n/a (no Xvfb)" "10% / 15%" "-" "-"
  row "seek in the window, to the new moment shown" "n/a (no Xvfb)" "300 ms" "-" "-"
  web_row share
  web_row wakeups
  web_row seek
fi

# --- the table -----------------------------------------------------------------

echo
awk -F'\t' 'BEGIN { w[1] = length("figure"); w[2] = length("measured"); w[3] = length("bound"); w[4] = length("ratio") }
  { line[NR] = $0; for (i = 1; i <= 4; i++) if (length($i) > w[i]) w[i] = length($i) }
  END {
    fmt = "%-" w[1] "s  %" w[2] "s  %" w[3] "s  %" w[4] "s  %s\n"
    printf fmt, "figure", "measured", "bound", "ratio", "ok/over"
    for (i = 1; i <= NR; i++) { split(line[i], f, "\t"); printf fmt, f[1], f[2], f[3], f[4], f[5] } }' "$rows"
exit 0
