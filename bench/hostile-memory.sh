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
#   ROWS               distinct rows of the de-duplication figure (default 10000000)
#   REPEAT             runs of each de-duplication figure, the median is shown (default 3)
#   DEDUP_ONLY=1       only the de-duplication figure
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
if [ "${DEDUP_ONLY:-0}" != 1 ] && { [ ! -f "$words" ] || [ "$(stat -c %s "$words")" != "$(stat -c %s "$sparse")" ]; }; then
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

if [ "${DEDUP_ONLY:-0}" != 1 ]; then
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
fi

# De-duplication: what each distinct row costs, on 10 M distinct rows (ROWS), for quarrow's default (each row
# once) against `sort -u` and `awk '!seen[$0]++'` on the same rows. The figure is the peak resident set of the
# de-duplicating run minus that of a baseline run, divided by the rows. The baseline is the same program
# passing the same rows without keeping them (quarrow --keep-duplicates, awk '1'); sort holds every row
# either way, so its baseline is one row. Goal for quarrow: at most 2 x the row's text + 24 bytes. Two
# corpora: numbers (short rows, `seq`) and lines of plain ASCII prose (six words, each row different).
# Measured (10 M rows, median of 3 runs, bytes per distinct row): numbers (6.9 bytes of text a row, goal 37.8):
# quarrow 23.6 (was 40.1 before the set's entries went into fixed chunks), sort -u 71.9, awk 84.2; prose (33.4
# bytes a row, goal 90.8): quarrow 50.1, sort -u 98.4, awk 111.3.
rows=${ROWS:-10000000}
numbers=$scratch/rows-numbers-$rows.txt
prose=$scratch/rows-prose-$rows.txt
[ -f "$numbers" ] || seq 1 "$rows" > "$numbers"
if [ ! -f "$prose" ]; then
    # Row i spells i in base 24 with a word per digit, so no two rows are the same.
    awk -v rows="$rows" 'BEGIN {
        n = split("the quick brown fox jumps over a lazy dog while river stone light paper window garden " \
                  "morning letter answer question village market bridge under", w, " ")
        for (i = 0; i < rows; i++) {
            line = ""; v = i
            for (d = 0; d < 6; d++) { line = line (d ? " " : "") w[v % n + 1]; v = int(v / n) }
            print line
        }
    }' > "$prose"
fi
peak_kb() { # command...: the peak resident set in KiB
    /usr/bin/time -f %M -o "$scratch/kb" "$@" > /dev/null 2> /dev/null || true
    tail -n 1 "$scratch/kb"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
repeat=${REPEAT:-3}
head -n 1 "$numbers" > "$scratch/one-row.txt"
echo
echo "de-duplication, $rows distinct rows; bytes per row = (peak - baseline peak) / rows; median of $repeat runs"
printf '%-8s %-24s %8s %12s %12s %10s  %s\n' corpus program text/row peak-KB base-KB bytes/row runs
for corpus in numbers prose; do
    file=${!corpus}
    count=$(wc -l < "$file")
    text=$(awk -v b="$(stat -c %s "$file")" -v r="$count" 'BEGIN { printf "%.1f", (b - r) / r }')
    declare -A figures=()
    for _ in $(seq "$repeat"); do
        # Peers in turn within each round.
        figures[q]+=" $(peak_kb "$quarrow" extract -e '.+' "$file"):$(peak_kb "$quarrow" extract --keep-duplicates -e '.+' "$file")"
        figures[s]+=" $(peak_kb sort -u "$file"):$(peak_kb sort -u "$scratch/one-row.txt")"
        figures[a]+=" $(peak_kb awk '!seen[$0]++' "$file"):$(peak_kb awk '1' "$file")"
    done
    for side in q s a; do
        case $side in
        q) name="quarrow extract -e '.+'" ;;
        s) name="sort -u" ;;
        a) name="awk '!seen[\$0]++'" ;;
        esac
        per=() peaks=() bases=()
        for pair in ${figures[$side]}; do
            peaks+=("${pair%%:*}") bases+=("${pair##*:}")
            per+=("$(awk -v p="${pair%%:*}" -v b="${pair##*:}" -v r="$count" 'BEGIN { printf "%.1f", (p - b) * 1024 / r }')")
        done
        printf '%-8s %-24s %8s %12s %12s %10s  %s\n' "$corpus" "$name" "$text" "$(median "${peaks[@]}")" \
            "$(median "${bases[@]}")" "$(median "${per[@]}")" "${per[*]}"
    done
    awk -v t="$text" 'BEGIN { printf "%-8s goal for quarrow: at most %.1f bytes per row\n", "", 2 * t + 24 }'
    unset figures
done
