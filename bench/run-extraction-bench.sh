#!/usr/bin/env bash
# The extraction benchmark: on one generated corpus (about 200 MB in 2,000 files), times
#   quarrow extract -e P FILES...                   against  rg -o -P P FILES... | awk '!seen[$0]++'
#   quarrow extract --keep-duplicates -e P FILES...  against  rg -o -P P FILES...
# for each pattern, and prints the ratio of wall times (quarrow / rg; at most 1.0 is the goal) and the peak
# memory of each side (rg and awk added, as both run at once). Then it times the window's run of the same
# work (bench_extraction_window: the code "Start Extracting" runs, offscreen) against the command line's
# (goal: at most 1.3 times), and the time a run takes to end after Escape (goal: at most 100 ms). Every
# timed run must end with success and give the rows of an untimed run first: a run that failed or came out
# short stops the script, as its time would mean nothing.
#
# usage: bench/run-extraction-bench.sh [CORPUS_FOLDER]
#   QUARROW_BUILD_DIR  the build folder (default: build/ beside bench/)
#   REPEAT             runs per figure, the median is shown (default 3)
#   WINDOW             0 leaves out the window's runs (default 1)
#   PEERS              0 leaves out the comparison with rg (default 1)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$top/build}
corpus=${1:-${TMPDIR:-/tmp}/quarrow-bench-corpus}
repeat=${REPEAT:-3}
window=${WINDOW:-1}
peers=${PEERS:-1}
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

check_run() { # what exit-status rows expected-rows
    if [ "$2" != 0 ] || [ "$3" != "$4" ]; then
        echo "$1 failed: exit status $2, $3 rows where $4 were expected" >&2
        exit 1
    fi
}

# Each runs one side once, checks it, and leaves "seconds peak-KB cpu-seconds" in $scratch/result. The
# processor time (user and system, rg and awk added) is printed too: on a busy machine it varies less than the
# wall time.
quarrow_side() { # keep(0|1) pattern expected-rows
    local keep=() start end status=0
    [ "$1" = 1 ] && keep=(--keep-duplicates)
    start=$(now)
    /usr/bin/time -f '%M %U %S' -o "$scratch/q.mem" "$quarrow" extract "${keep[@]}" -e "$2" -- "${files[@]}" \
        > "$scratch/q.out" || status=$?
    end=$(now)
    check_run "quarrow extract" "$status" "$(wc -l < "$scratch/q.out")" "$3"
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
    check_run "rg" "$status" "$(wc -l < "$scratch/rg.out")" "$3"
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
if [ "$peers" = 1 ]; then
    format='%-25s %-6s %9s %7s %6s %11s %8s %9s %6s %10s %8s %8s\n'
    # shellcheck disable=SC2059
    printf "\n$format" pattern mode "quarrow s" "rg s" ratio "quarrow cpu" "rg cpu" "cpu ratio" "q MB" "rg MB" \
        "q rows" "rg rows"
    for i in "${!patterns[@]}"; do
        pattern=${patterns[$i]}
        for keep in 0 1; do
            read -r qrows rrows < <(rows "$keep" "$pattern")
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
    echo " line break, while quarrow's ^ matches only at the start of a file)"
fi

if [ "$window" = 1 ] && [ -x "$window_bench" ]; then
    # The window's run (offscreen, the code "Start Extracting" runs, timed from the press to the end) against
    # the command line's whole process, on the same corpus and pattern.
    printf '\nThe window against the command line, first pattern (goal: ratio at most 1.3):\n'
    wformat='%-8s %9s %9s %6s %9s\n'
    # shellcheck disable=SC2059
    printf "$wformat" mode "window s" "cli s" ratio "window MB"
    for keep in 0 1; do
        wargs=()
        [ "$keep" = 1 ] && wargs=(--keep-duplicates)
        read -r qrows _ < <(rows "$keep" "${patterns[0]}")
        wt=() ct=() wm=()
        for _ in $(seq "$repeat"); do
            status=0
            /usr/bin/time -f %M -o "$scratch/w.mem" "$window_bench" "${wargs[@]}" "${patterns[0]}" \
                "$corpus/files.list" > "$scratch/w.out" 2> "$scratch/w.err" || status=$?
            [ "$status" = 0 ] || cat "$scratch/w.err" >&2
            check_run "the window's run" "$status" "$(awk '{ print $2 }' "$scratch/w.out")" "$qrows"
            wt+=("$(awk '{ print $4 }' "$scratch/w.out")") wm+=("$(cat "$scratch/w.mem")")
            quarrow_side "$keep" "${patterns[0]}" "$qrows"
            read -r t _ _ < "$scratch/result"
            ct+=("$t")
        done
        w=$(median "${wt[@]}")
        c=$(median "${ct[@]}")
        mode=$([ "$keep" = 1 ] && echo "keep" || echo "unique")
        # shellcheck disable=SC2059
        printf "$wformat" "$mode" "$w" "$c" "$(ratio "$w" "$c")" "$(megabytes "$(max "${wm[@]}")")"
    done

    # Stop: Escape half a second into a run, once over the corpus and once during a search that would take
    # minutes; the time from the stop to the end of the run.
    printf 'c%0300000dxc' 0 | tr 0 a > "$scratch/slow.txt"
    echo "$scratch/slow.txt" > "$scratch/slow.list"
    printf '\nStop latency, Escape 0.5 s into a run (goal: at most 100 ms):\n'
    for case in corpus slow; do
        st=()
        for _ in $(seq "$repeat"); do
            status=0
            if [ "$case" = corpus ]; then
                "$window_bench" --stop-after 500 "${patterns[0]}" "$corpus/files.list" > "$scratch/w.out" \
                    2> "$scratch/w.err" || status=$?
            else
                "$window_bench" --stop-after 500 '[ab]*[cd]' "$scratch/slow.list" > "$scratch/w.out" \
                    2> "$scratch/w.err" || status=$?
            fi
            # A stopped run gives only some of the rows: what counts is that it ended well and was stopped.
            if [ "$status" != 0 ] || ! grep -q 'stop-ms' "$scratch/w.out"; then
                echo "the stopped window's run failed: exit status $status, output: $(cat "$scratch/w.out")" >&2
                cat "$scratch/w.err" >&2
                exit 1
            fi
            st+=("$(awk '{ print $6 }' "$scratch/w.out")")
        done
        printf '  %-40s %s ms (runs: %s)\n' \
            "$([ "$case" = corpus ] && echo "over the corpus" || echo "in a search of minutes, [ab]*[cd]")" \
            "$(median "${st[@]}")" "${st[*]}"
    done
fi
