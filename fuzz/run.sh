#!/usr/bin/env bash
# fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET [JOBS]
# Fuzzes every target of BUILD_DIR (configured with -DVELMARIK_FUZZ=ON and
# built) for SECONDS_PER_TARGET each, JOBS targets at a time (default: all),
# on a scratch corpus in BUILD_DIR/fuzz/run seeded from fuzz/corpus,
# fuzz/regressions and BUILD_DIR/fuzz/seeds. Exits 1 on any finding (crash,
# sanitizer report, leak, timeout, memory limit) and prints its reproducer.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    sed -n '2,7p' "$0" | sed 's/^# //'
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)
# One target per fuzz/<name>_fuzz.cpp; each must be built.
targets=()
for src in "$source_dir"/*_fuzz.cpp; do
    t=$(basename "$src" _fuzz.cpp)
    if [ ! -x "$build/${t}_fuzz" ]; then
        echo "fuzz/run.sh: $build/${t}_fuzz is missing: configure with -DVELMARIK_FUZZ=ON and build" >&2
        exit 2
    fi
    targets+=("$t")
done
jobs=${3:-${#targets[@]}}

scratch=$build/fuzz/run
rm -rf "$scratch"

fuzz_one() {  # fuzz_one TARGET
    local t=$1 dir=$scratch/$1
    mkdir -p "$dir/corpus" "$dir/findings" "$dir/tmp"
    local d
    for d in "$source_dir/corpus/$t" "$source_dir/regressions/$t" "$build/fuzz/seeds/$t"; do
        if [ -d "$d" ]; then find "$d" -maxdepth 1 -type f -exec cp {} "$dir/corpus/" \;; fi
    done
    local extra=()
    if [ -f "$source_dir/$t.dict" ]; then extra+=(-dict="$source_dir/$t.dict"); fi
    # Bytes past the picture's 64000 are never read.
    if [ "$t" = ctransput ]; then extra+=(-max_len=64000); fi
    local status=0
    TMPDIR=$dir/tmp "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/findings/" "${extra[@]}" \
        "$dir/corpus" >"$dir/log" 2>&1 || status=$?
    echo "$status" >"$dir/status"
}

for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    fuzz_one "$t" &
done
wait

failed=0
printf '%-10s %12s %8s %8s  %s\n' target executions cov ft result
for t in "${targets[@]}"; do
    dir=$scratch/$t
    status=$(cat "$dir/status" 2>/dev/null || echo 1)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+' "$dir/log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -oE 'ft: [0-9]+' "$dir/log" | tail -1 | cut -d' ' -f2)
    findings=$(find "$dir/findings" -type f | sort)
    if [ "$status" = 0 ] && [ -z "$findings" ]; then
        result=clean
    else
        result="FINDING (exit status $status)"
        failed=1
    fi
    printf '%-10s %12s %8s %8s  %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done

if [ "$failed" = 1 ]; then
    for t in "${targets[@]}"; do
        dir=$scratch/$t
        [ "$(cat "$dir/status" 2>/dev/null || echo 1)" = 0 ] && [ -z "$(find "$dir/findings" -type f)" ] && continue
        echo
        echo "== $t: log $dir/log"
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|[a-z_]+_fuzz: )' "$dir/log" | head -5 || true
        for f in $(find "$dir/findings" -type f | sort); do
            echo "reproducer: $f"
            echo "  reproduce: $build/${t}_fuzz $f"
            echo "  keep it:   cp $f $source_dir/regressions/$t/"
        done
    done
    exit 1
fi
