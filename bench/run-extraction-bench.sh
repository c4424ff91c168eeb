#!/usr/bin/env bash
# The extraction benchmark: on one generated corpus (about 200 MB in 2,000 files), times
#   quarrow extract -e P FILES...                   against  rg -o -P P FILES... | awk '!seen[$0]++'
#   quarrow extract --keep-duplicates -e P FILES...  against  rg -o -P P FILES...
# for each pattern, and prints the ratio of wall times (quarrow / rg; at most 1.0 is the goal) and the peak
# memory of each side (rg and awk added, as both run at once). Then it times the window's run of the same
# work (bench_extraction_window: the run over the results list, offscreen). Every timed run must end with
# success and give the rows of an untimed run first: a run that failed or came out short stops the script.
#
# usage: bench/run-extraction-bench.sh [CORPUS_FOLDER]
#   QUARROW_BUILD_DIR  the build folder (default: build/ beside bench/)
#   REPEAT             runs per figure, the median is shown (default 3)
#   WINDOW             0 leaves out the window's runs (default 1)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$top/build}
corpus=${1:-${TMPDIR:-/tmp}/quarrow-bench-corpus}
repeat=${REPEAT:-3}
window=${WINDOW:-1}
quarrow=$build/quarrow
window_bench=$build/bench/bench_extraction_window

for tool in rg awk python3 /usr/bin/time; do
    if ! command -v "$tool" >/dev/null; then
        echo "missing $tool: run scripts/install-packages.sh (as root)" >&2
        exit 1
    fi
done
if [ ! -x "$quarrow" ]; then
    echo "no $quarrow: build first (cmake --build $build --target quarrow bench_extraction_window)" >&2
    exit 1
fi

if [ ! -f "$corpus/files.list" ]; then
    echo "writing the corpus to $corpus ..."
    python3 "$top/bench/make-corpus.py" "$corpus"
fi
mapfile -t files < "$corpus/files.list"
cat "${files[@]}" > /dev/null # into the page cache: both sides read from memory

patterns=(
    '(^|([\.!\?] +))([a-zA-Z]+)'
    '(0[1-9]|1[012])[- /.](0[1-9]|[12][0-9]|3[01])[- /.](19|20)\d\d'
    '[a-z]+(?=[\.!\?])'
    '[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}'
)
names=("first word of sentence" "date, no anchors" "last word of sentence" "e-mail, no anchors")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

now() { echo "$EPOCHREALTIME"; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
max() { printf '%s\n' "$@" | sort -g | tail -1; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# A timed run that failed or gave other rows than expected ends the benchmark: its time would mean nothing.
check_run() { # what status rows-file expected-rows
    local got
    got=$(wc -l < "$3")
    if [ "$2" != 0 ] || [ "$got" != "$4" ]; then
        echo "$1 failed: exit status $2, $got rows where $4 were expected" >&2
        exit 1
    fi
}

# Each runs one side once and leaves "seconds peak-KB cpu-seconds" in $scratch/result. The processor time
# (user and system, rg and awk added) is printed too: on a busy machine it varies less than the wall time.
quarrow_side() { # keep(0|1) pattern expected-rows
    local keep=() start end status=0
    [ "$1" = 1 ] && keep=(--keep-duplicates)
    start=$(now)
    /usr/bin/time -f '%M %U %S' -o "$scratch/q.mem" "$quarrow" extract "${keep[@]}" -e "$2" -- "${files[@]}" \
        > "$scratch/q.out" || status=$?
    end=$(now)
    check_run "quarrow extract" "$status" "$scratch/q.out" "$3"
    read -r kb user system < "$scratch/q.mem"
    echo "$(seconds "$start" "$end") $kb $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" > "$scratch/result"
}
rg_side() { # keep(0|1) pattern expected-rows
    local start end status=0
    start=$(now)
    if [ "$1" = 1 ]; then
        /usr/bin/time -f '%M %U %S' -o "$scratch/rg.mem" rg -o -P --no-filename --no-line-number -- "$2" \
            "${files[@]}" > "$scratch/rg.out" || status=$?
        echo 0 0 0 > "$scratch/awk.mem"
    else
        /usr/bin/time -f '%M %U %S' -o "$scratch/rg.mem" rg -o -P --no-filename --no-line-number -- "$2" \
            "${files[@]}" | /usr/bin/time -f '%M %U %S' -o "$scratch/awk.mem" awk '!seen[$0]++' \
            > "$scratch/rg.out" || status=$?
    fi
    end=$(now)
    check_run "rg" "$status" "$scratch/rg.out" "$3"
    read -r kb1 user1 system1 < "$scratch/rg.mem"
    read -r kb2 user2 system2 < "$scratch/awk.mem"
    echo "$(seconds "$start" "$end") $((kb1 + kb2)) $(awk -v a="$user1" -v b="$system1" -v c="$user2" -v d="$system2" \
        'BEGIN { print a + b + c + d }')" > "$scratch/result"
}
rows() { # keep(0|1) pattern: quarrow's rows and rg's rows
    local keep=()
    [ "$1" = 1 ] && keep=(--keep-duplicates)
    local q r
    q=$("$quarrow" extract "${keep[@]}" -e "$2" -- "${files[@]}" | wc -l)
    if [ "$1" = 1 ]; then
        r=$(rg -o -P --no-filename --no-line-number -- "$2" "${files[@]}" | wc -l)
    else
        r=$(rg -o -P --no-filename --no-line-number -- "$2" "${files[@]}" | awk '!seen[$0]++' | wc -l)
    fi
    echo "$q $r"
}

echo "corpus: $corpus, ${#files[@]} files, $(du -sh "$corpus" | cut -f1); $(nproc) cores; median of $repeat runs"
echo "quarrow: $("$quarrow" --version); $(rg --version | sed -n 1p)"
format='%-25s %-6s %9s %7s %6s %11s %8s %9s %6s %10s %8s %8s\n'
# shellcheck disable=SC2059
printf "\n$format" pattern mode "quarrow s" "rg s" ratio "quarrow cpu" "rg cpu" "cpu ratio" "q MB" "rg MB" \
    "q rows" "rg rows"
first_rows=()
for i in "${!patterns[@]}"; do
    pattern=${patterns[$i]}
    for keep in 0 1; do
        read -r qrows rrows < <(rows "$keep" "$pattern")
        [ "$i" = 0 ] && first_rows[$keep]=$qrows
        qt=() qm=() qc=() rt=() rm=() rc=()
        for _ in $(seq "$repeat"); do
            quarrow_side "$keep" "$pattern" "$qrows"
            read -r t m c < "$scratch/result"
            qt+=("$t") qm+=("$m") qc+=("$c")
            rg_side "$keep" "$pattern" "$rrows"
            read -r t m c < "$scratch/result"
            rt+=("$t") rm+=("$m") rc+=("$c")
        done
        q=$(median "${qt[@]}")
        r=$(median "${rt[@]}")
        qcpu=$(median "${qc[@]}")
        rcpu=$(median "${rc[@]}")
        mode=$([ "$keep" = 1 ] && echo "keep" || echo "unique")
        # shellcheck disable=SC2059
        printf "$format" "${names[$i]}" "$mode" "$q" "$r" "$(ratio "$q" "$r")" "$qcpu" "$rcpu" \
            "$(ratio "$qcpu" "$rcpu")" "$(megabytes "$(max "${qm[@]}")")" "$(megabytes "$(max "${rm[@]}")")" \
            "$qrows" "$rrows"
    done
done
echo "(rg side: rg + awk for unique, rg alone for keep; rg matches line by line, so ^ also matches after each"
echo " line break, while quarrow's ^ matches only at the start of a 65,536-character chunk)"

if [ "$window" = 1 ] && [ -x "$window_bench" ]; then
    printf '\nThe window'"'"'s run (offscreen), first pattern:\n'
    for args in "" "--no-view" "--keep-duplicates --no-view" "--keep-duplicates"; do
        status=0
        # shellcheck disable=SC2086
        /usr/bin/time -f %M -o "$scratch/w.mem" "$window_bench" $args "${patterns[0]}" "$corpus/files.list" \
            > "$scratch/w.out" 2> "$scratch/w.err" || status=$?
        expected=${first_rows[0]}
        [[ "$args" == *--keep-duplicates* ]] && expected=${first_rows[1]}
        read -r _ got _ < "$scratch/w.out" || got=none
        if [ "$status" != 0 ] || [ "$got" != "$expected" ]; then
            echo "the window's run ($args) failed: exit status $status, $got rows where $expected were expected" >&2
            cat "$scratch/w.err" >&2
            exit 1
        fi
        printf '  %-30s %s, peak %s MB\n' "${args:-(unique, with the list view)}" "$(cat "$scratch/w.out")" \
            "$(megabytes "$(cat "$scratch/w.mem")")"
    done
fi
