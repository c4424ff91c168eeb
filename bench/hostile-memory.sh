#!/usr/bin/env bash
# Peak memory of `quarrow extract` over a 1 GB file (and over one long match many queries give) whose rows
# go to a slow reader: the reader waits
# STALL seconds before it drains the pipe, so everything the program reads meanwhile has nowhere to go.
# Each case runs under /usr/bin/time -v; the script prints the exit status, the peak resident set and the
# wall time of each, with the output's size as a check that the run gave its rows. The goal: under 200 MB
# with any reader, under 64 MB plus what de-duplication keeps.
#
# usage: bench/hostile-memory.sh [SCRATCH_FOLDER]
#   QUARROW_BUILD_DIR  the build folder (default: build/ beside bench/)
#   STALL              seconds the reader waits before draining (default 10)
#   SIZE               the file's size (default 1G)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$top/build}
quarrow=$build/quarrow
stall=${STALL:-10}
size=${SIZE:-1G}
scratch=${1:-$(mktemp -d)}
mkdir -p "$scratch"

# A sparse file of NUL bytes (no disk taken) and a file of text lines, both of the size asked.
sparse=$scratch/sparse.bin
truncate -s "$size" "$sparse"
words=$scratch/words.txt
if [ ! -f "$words" ] || [ "$(stat -c %s "$words")" != "$(stat -c %s "$sparse")" ]; then
    yes 'alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu' | head -c "$size" > "$words"
fi

run_case() {
    local name=$1
    shift
    local report=$scratch/time.txt
    local start end
    start=$(date +%s.%N)
    # The reader: waits, then counts what it gets.
    set +e
    # A cap on the address space keeps a run that grows without bound from taking the machine down with it.
    ulimit -v "${LIMIT_KB:-3000000}"
    /usr/bin/time -v -o "$report" "$quarrow" extract "$@" 2> "$scratch/err.txt" |
        { sleep "$stall"; wc -c > "$scratch/bytes.txt"; }
    local status=${PIPESTATUS[0]}
    set -e
    end=$(date +%s.%N)
    local peak
    peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")
    printf '%-58s status %s  peak %6d MB  wall %6.1f s  output %s bytes\n' "$name" "$status" \
        $((peak / 1024)) "$(echo "$end - $start" | bc)" "$(cat "$scratch/bytes.txt")"
    [ -s "$scratch/err.txt" ] && head -c 300 "$scratch/err.txt"
    return 0
}

echo "quarrow: $quarrow; file size $size; reader waits ${stall}s"
run_case "sparse, --keep-duplicates -e '\\x00{4096}'" --keep-duplicates -e '\x00{4096}' "$sparse"
run_case "words, --keep-duplicates -e '\\w+'" --keep-duplicates -e '\w+' "$words"
# An empty match at every character: 64 MB of it make rows enough.
head -c 64M "$words" > "$scratch/words-64M.txt"
run_case "words 64 MB, --keep-duplicates --with-filename -e ''" --keep-duplicates --with-filename -e '' \
    "$scratch/words-64M.txt"
run_case "words, -e '\\w+' (de-duplicated)" -e '\w+' "$words"
# Many queries that each match the same long span: what one piece gives is every query's copy of the match,
# which goes on in parts instead of all at once. 50 and 200 queries over one match of 6 million characters.
long=$scratch/one-long-match.txt
if [ ! -f "$long" ]; then
    { printf S; head -c 6000000 /dev/zero | tr '\0' x; printf 'E\n'; } > "$long"
fi
for queries in 50 200; do
    args=()
    for ((i = 0; i < queries; i++)); do args+=(-e '(?s)S[^E]*E'); done
    run_case "one 6 M-character match, $queries queries" --keep-duplicates "${args[@]}" "$long"
done
