#!/usr/bin/env bash
# The extraction benchmark, on two generated corpora (by default about 100 MB in 1,000 files each): plain ASCII
# prose (words of ASCII letters in sentences, with e-mails, dates and numbers) and the same with some words of
# Latin letters beyond ASCII (where rg's Unicode \b leaves its fast engine). On each it times, in turn,
#   quarrow extract --keep-duplicates -e P FILES...   against   rg -o P FILES...   and   rg -o -P P FILES...
# for each of four patterns, and prints per pattern the processor time (user + system) and the wall time of each
# side as the median of the runs, each run's processor time, the ratio quarrow / rg (goal: at most 1.0 on every
# pattern) and the peak memory of each side (goal: at most twice rg's). Then the same without --keep-duplicates
# against rg -o -P P FILES... | awk '!seen[$0]++' (the same work with de-duplication, rg and awk added), and the
# library's eight queries in one run of quarrow against rg once per query (its default engine where it takes
# the pattern, -P where it needs PCRE2; goal: at most 0.5).
#
# Then, on the first corpus, it times the window's run of the same work (bench_extraction_window: the code
# "Start Extracting" runs, offscreen) against the command line's (goal: at most 1.3 times), and the time a run
# takes to end after Escape (goal: at most 100 ms). Every timed run must end with success and give the rows of
# an untimed run first: a run that failed or came out short stops the script, as its time would mean nothing.
# Last, the table (--table against the plain run; the window's "One Row Per File" and how long a repaint waits).
#
# Query lists: word lists of 1, 10, 150 and 1,000 words of 7 to 9 letters taken from the corpus (see
# make-word-list.py) as plain-text queries, quarrow extract --keep-duplicates -F -f WORDS against rg -o -F -f WORDS
# (goal: at most 1.0); and the 30 patterns of bench/extraction-library.txt in one run against the same queries
# run one at a time, processor time added over the runs (goal: at most 0.25).
#
# usage: bench/run-extraction-bench.sh [CORPUS_FOLDER]
#   CORPUS_FOLDER      one corpus of your own instead of the two generated ones
#   QUARROW_BUILD_DIR  the build folder (default: build/ beside bench/)
#   REPEAT             runs per figure, the median is shown (default 3)
#   FILES, MEGABYTES   the size of each corpus to be written (default 1000 files, 100 MB)
#   CORPORA            the generated corpora to run, of "ascii" and "mixed" (default: both)
#   WINDOW             0 leaves out the window's runs (default 1)
#   PEERS              0 leaves out the comparison with rg (default 1)
#   LIBRARY            0 leaves out the library's queries (default 1)
#   LISTS              0 leaves out the query lists (default 1); ONLY_LISTS=1 runs only them
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$top/build}
corpus_files=${FILES:-1000}
corpus_megabytes=${MEGABYTES:-100}
repeat=${REPEAT:-3}
window=${WINDOW:-1}
peers=${PEERS:-1}
library=${LIBRARY:-1}
lists=${LISTS:-1}
only_lists=${ONLY_LISTS:-0}
quarrow=$build/quarrow
measure=$top/bench/measure.py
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

# The corpora as "name folder" pairs; each is written once and kept for later runs.
corpora=()
if [ $# -ge 1 ]; then
    corpora+=("given $1")
else
    for name in ${CORPORA:-ascii mixed}; do
        # The version changes whenever make-corpus.py writes other text, so that an old corpus is not timed.
        folder=${TMPDIR:-/tmp}/quarrow-bench-corpus-$name-v2-${corpus_files}-${corpus_megabytes}
        if [ ! -f "$folder/files.list" ]; then
            echo "writing the $name corpus to $folder ..."
            ascii=()
            [ "$name" = ascii ] && ascii=(--ascii)
            python3 "$top/bench/make-corpus.py" "$folder" --files "$corpus_files" --megabytes "$corpus_megabytes" \
                "${ascii[@]}"
        fi
        corpora+=("$name $folder")
    done
fi

patterns=(
    '[\.!\?] +[A-Z][a-z]+'
    '(0[1-9]|1[012])[- /.](0[1-9]|[12][0-9]|3[01])[- /.](19|20)\d\d'
    '[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}'
    '\b[a-z]{12,}\b'
)
names=("sentence start" "date" "e-mail" "long word")
# The library's eight queries (src/queries/RegexLibrary.cpp), each with the engine rg needs for it: its own
# where it takes the pattern, PCRE2 (-P) for look-around and back-references.
library_patterns=(
    '(^|([\.!\?] +))([a-zA-Z]+)'
    '[a-z]+(?=[\.!\?])'
    '(?m)^\s*([a-zA-Z0-9]+)'
    '<([A-Z][A-Z0-9]*)\b[^>]*>(.*?)</\1>'
    '\b(0[1-9]|1[012])[- /.](0[1-9]|[12][0-9]|3[01])[- /.](19|20)\d\d\b'
    '(?i)\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}\b'
    '\b([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\b'
    '(?<![\w.])[-+]?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?\b'
)
library_engines=(rg rgP rg rgP rg rg rg rgP)
# The window's run is timed on the library's "first word of sentence".
window_pattern='(^|([\.!\?] +))([a-zA-Z]+)'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
max() { printf '%s\n' "$@" | sort -g | tail -1; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
fixed() { awk -v a="$1" 'BEGIN { printf "%.3f", a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

check_run() { # what exit-status rows expected-rows
    # Both programs end with 1 when nothing matched, as grep does.
    if { [ "$2" != 0 ] && ! { [ "$2" = 1 ] && [ "$3" = 0 ]; }; } || [ "$3" != "$4" ]; then
        echo "$1 failed: exit status $2, $3 rows where $4 were expected" >&2
        exit 1
    fi
}

# Each runs one side once, checks it, and leaves "seconds peak-KB cpu-seconds" in $scratch/result (measured by
# bench/measure.py, to the microsecond). The processor time (user and system, rg and awk added) is printed too:
# on a busy machine it varies less than the wall time.
queries() { # pattern... -> -e pattern ... in $scratch/queries
    : > "$scratch/queries"
    for pattern in "$@"; do printf '%s\n' "$pattern" >> "$scratch/queries"; done
}
quarrow_side() { # keep(0|1) expected-rows pattern...
    local keep=() status=0 expected=$2
    [ "$1" = 1 ] && keep=(--keep-duplicates)
    shift 2
    queries "$@"
    "$measure" "$scratch/q.cost" "$quarrow" extract "${keep[@]}" -f "$scratch/queries" -- "${files[@]}" \
        > "$scratch/q.out" || status=$?
    check_run "quarrow extract" "$status" "$(wc -l < "$scratch/q.out")" "$expected"
    cp "$scratch/q.cost" "$scratch/result"
}
peer_side() { # peer(rg|rgP|rgPawk) pattern expected-rows
    local status=0 engine=()
    [ "$1" != rg ] && engine=(-P)
    if [ "$1" = rgPawk ]; then
        # shellcheck disable=SC2016
        "$measure" "$scratch/rg.cost" rg -o "${engine[@]}" --no-filename --no-line-number -- "$2" "${files[@]}" |
            "$measure" "$scratch/awk.cost" awk '!seen[$0]++' > "$scratch/rg.out" || status=$?
    else
        "$measure" "$scratch/rg.cost" rg -o "${engine[@]}" --no-filename --no-line-number -- "$2" "${files[@]}" \
            > "$scratch/rg.out" || status=$?
        echo 0 0 0 > "$scratch/awk.cost"
    fi
    check_run "$1" "$status" "$(wc -l < "$scratch/rg.out")" "$3"
    read -r wall1 _ cpu1 < "$scratch/rg.cost"
    read -r wall2 _ cpu2 < "$scratch/awk.cost"
    # The two sides of the pipe run side by side: its wall time is the longer, its processor time the sum.
    awk -v w1="$wall1" -v w2="$wall2" -v c1="$cpu1" -v c2="$cpu2" \
        'BEGIN { printf "%.6f 0 %.6f\n", (w1 > w2 ? w1 : w2), c1 + c2 }' > "$scratch/result"
}
# The untimed runs count the rows and measure the peak memory (GNU time: measure.py's own image would count in
# its child's peak before the command replaces it), into $scratch/q.kb and $scratch/peer.kb.
quarrow_rows() { # keep(0|1) pattern...
    local keep=()
    [ "$1" = 1 ] && keep=(--keep-duplicates)
    shift
    queries "$@"
    # Both programs end with 1 when nothing matched; the count is what matters here.
    { /usr/bin/time -f %M -o "$scratch/q.kb" "$quarrow" extract "${keep[@]}" -f "$scratch/queries" -- "${files[@]}" ||
        true; } | wc -l
}
peer_rows() { # peer(rg|rgP|rgPawk) pattern
    local engine=()
    [ "$1" != rg ] && engine=(-P)
    echo 0 > "$scratch/awk.kb"
    if [ "$1" = rgPawk ]; then
        { /usr/bin/time -f %M -o "$scratch/rg.kb" rg -o "${engine[@]}" --no-filename --no-line-number -- "$2" \
            "${files[@]}" || true; } | /usr/bin/time -f %M -o "$scratch/awk.kb" awk '!seen[$0]++' | wc -l
    else
        { /usr/bin/time -f %M -o "$scratch/rg.kb" rg -o "${engine[@]}" --no-filename --no-line-number -- "$2" \
            "${files[@]}" || true; } | wc -l
    fi
    # time puts "Command exited with non-zero status 1" before the figure when nothing matched.
    echo $(($(tail -n 1 "$scratch/rg.kb") + $(tail -n 1 "$scratch/awk.kb"))) > "$scratch/peer.kb"
}
sum() { printf '%s\n' "$@" | awk '{ s += $1 } END { printf "%.3f", s }'; }
runs() { printf '%s\n' "$@" | awk '{ printf "%s%.3f", (NR > 1 ? " " : ""), $1 }'; }

# One table per comparison: quarrow's side (keep: --keep-duplicates, unique: without) against one peer. Per
# pattern: the medians, then each run's processor time.
compare() { # keep(0|1) peer(rg|rgP|rgPawk) title
    local format='%-15s %8s %8s %8s %8s %8s %8s %7s %7s %9s %9s\n'
    printf '\n%s\n' "$3"
    # shellcheck disable=SC2059
    printf "$format" pattern "q cpu" "rg cpu" "cpu q/rg" "q wall" "rg wall" "wall q/rg" "q MB" "rg MB" "q rows" "rg rows"
    for i in "${!patterns[@]}"; do
        local pattern=${patterns[$i]} qrows rrows qt=() qm=() qc=() rt=() rm=() rc=()
        qrows=$(quarrow_rows "$1" "$pattern")
        rrows=$(peer_rows "$2" "$pattern")
        qm=("$(tail -n 1 "$scratch/q.kb")") rm=("$(cat "$scratch/peer.kb")")
        for _ in $(seq "$repeat"); do
            quarrow_side "$1" "$qrows" "$pattern"
            read -r t _ c < "$scratch/result"
            qt+=("$t") qc+=("$c")
            peer_side "$2" "$pattern" "$rrows"
            read -r t _ c < "$scratch/result"
            rt+=("$t") rc+=("$c")
        done
        local q r qcpu rcpu
        q=$(fixed "$(median "${qt[@]}")") r=$(fixed "$(median "${rt[@]}")")
        qcpu=$(fixed "$(median "${qc[@]}")") rcpu=$(fixed "$(median "${rc[@]}")")
        # shellcheck disable=SC2059
        printf "$format" "${names[$i]}" "$qcpu" "$rcpu" "$(ratio "$qcpu" "$rcpu")" "$q" "$r" "$(ratio "$q" "$r")" \
            "$(megabytes "$(max "${qm[@]}")")" "$(megabytes "$(max "${rm[@]}")")" "$qrows" "$rrows"
        printf '%17s q cpu runs: %s; rg cpu runs: %s\n' "" "$(runs "${qc[@]}")" "$(runs "${rc[@]}")"
    done
}

# The library's queries in one run of quarrow against rg once per query, its processor time added over the
# queries (and the largest peak memory of them).
library_compare() {
    local format='%-15s %8s %8s %8s %8s %8s %8s %7s %7s %9s %9s\n'
    printf '\n%s\n' "The library's 8 queries: one run of quarrow extract --keep-duplicates against rg -o once per query:"
    # shellcheck disable=SC2059
    printf "$format" "" "q cpu" "rg cpu" "cpu q/rg" "q wall" "rg wall" "wall q/rg" "q MB" "rg MB" "q rows" "rg rows"
    local qrows rrows=() rowsum=0 qt=() qc=() rt=() rc=() rmb=0
    qrows=$(quarrow_rows 1 "${library_patterns[@]}")
    local qmb
    qmb=$(megabytes "$(tail -n 1 "$scratch/q.kb")")
    for i in "${!library_patterns[@]}"; do
        rrows+=("$(peer_rows "${library_engines[$i]}" "${library_patterns[$i]}")")
        rowsum=$((rowsum + rrows[i]))
        rmb=$(max "$rmb" "$(megabytes "$(cat "$scratch/peer.kb")")")
    done
    for _ in $(seq "$repeat"); do
        quarrow_side 1 "$qrows" "${library_patterns[@]}"
        read -r t _ c < "$scratch/result"
        qt+=("$t") qc+=("$c")
        local wall=0 cpu=0
        for i in "${!library_patterns[@]}"; do
            peer_side "${library_engines[$i]}" "${library_patterns[$i]}" "${rrows[$i]}"
            read -r t _ c < "$scratch/result"
            wall=$(sum "$wall" "$t") cpu=$(sum "$cpu" "$c")
        done
        rt+=("$wall") rc+=("$cpu")
    done
    local q r qcpu rcpu
    q=$(fixed "$(median "${qt[@]}")") r=$(fixed "$(median "${rt[@]}")")
    qcpu=$(fixed "$(median "${qc[@]}")") rcpu=$(fixed "$(median "${rc[@]}")")
    # shellcheck disable=SC2059
    printf "$format" "8 queries" "$qcpu" "$rcpu" "$(ratio "$qcpu" "$rcpu")" "$q" "$r" "$(ratio "$q" "$r")" "$qmb" "$rmb" \
        "$qrows" "$rowsum"
    printf '%17s q cpu runs: %s; rg cpu runs: %s\n' "" "$(runs "${qc[@]}")" "$(runs "${rc[@]}")"
}

window_runs() {
    # The window's program runs with what the launcher (src/main.cpp) adds to its environment.
    window_env=(env "GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}")
    # The window's run (offscreen, the code "Start Extracting" runs, timed from the press to the end) against
    # the command line's whole process, on the same corpus and pattern.
    printf '\nThe window against the command line, first pattern (goal: ratio at most 1.3):\n'
    wformat='%-8s %9s %9s %6s %9s\n'
    # shellcheck disable=SC2059
    printf "$wformat" mode "window s" "cli s" ratio "window MB"
    for keep in 0 1; do
        wargs=()
        [ "$keep" = 1 ] && wargs=(--keep-duplicates)
        qrows=$(quarrow_rows "$keep" "$window_pattern")
        wt=() ct=() wm=()
        for _ in $(seq "$repeat"); do
            status=0
            /usr/bin/time -f %M -o "$scratch/w.mem" "${window_env[@]}" "$window_bench" "${wargs[@]}" "$window_pattern" \
                "$corpus/files.list" > "$scratch/w.out" 2> "$scratch/w.err" || status=$?
            [ "$status" = 0 ] || cat "$scratch/w.err" >&2
            check_run "the window's run" "$status" "$(awk '{ print $2 }' "$scratch/w.out")" "$qrows"
            wt+=("$(awk '{ print $6 }' "$scratch/w.out")") wm+=("$(cat "$scratch/w.mem")")
            quarrow_side "$keep" "$qrows" "$window_pattern"
            read -r t _ _ < "$scratch/result"
            ct+=("$t")
        done
        w=$(fixed "$(median "${wt[@]}")")
        c=$(fixed "$(median "${ct[@]}")")
        mode=$([ "$keep" = 1 ] && echo "keep" || echo "unique")
        # shellcheck disable=SC2059
        printf "$wformat" "$mode" "$w" "$c" "$(ratio "$w" "$c")" "$(megabytes "$(max "${wm[@]}")")"
    done

    # Stop: Escape during a run, once 0.1 s into the run over the corpus and once half a second into a search
    # that would take
    # minutes; the time from the stop to the end of the run.
    printf 'c%0300000dxc' 0 | tr 0 a > "$scratch/slow.txt"
    echo "$scratch/slow.txt" > "$scratch/slow.list"
    printf '\nStop latency, Escape during a run (goal: at most 100 ms):\n'
    for case in corpus slow; do
        st=()
        for _ in $(seq "$repeat"); do
            status=0
            if [ "$case" = corpus ]; then
                "${window_env[@]}" "$window_bench" --stop-after 100 "$window_pattern" "$corpus/files.list" > "$scratch/w.out" \
                    2> "$scratch/w.err" || status=$?
            else
                "${window_env[@]}" "$window_bench" --stop-after 500 '[ab]*\R?[cd]' "$scratch/slow.list" > "$scratch/w.out" \
                    2> "$scratch/w.err" || status=$?
            fi
            # A stopped run gives only some of the rows: what counts is that it ended well and was stopped.
            if [ "$status" != 0 ] || ! grep -q 'stop-ms' "$scratch/w.out"; then
                echo "the stopped window's run failed: exit status $status, output: $(cat "$scratch/w.out")" >&2
                cat "$scratch/w.err" >&2
                exit 1
            fi
            st+=("$(awk '{ print $10 }' "$scratch/w.out")")
        done
        printf '  %-40s %s ms (runs: %s)\n' \
            "$([ "$case" = corpus ] && echo "over the corpus, at 0.1 s" || echo "in a search of minutes, at 0.5 s, [ab]*\\R?[cd]")" \
            "$(median "${st[@]}")" "${st[*]}"
    done
}

# The table (one row per file, a column per query): the command line's --table against the plain run of the
# same queries (processor time, goal: at most 1.2 times), and on the first corpus the window's run showing
# "One Row Per File" against the run without the table, with the longest time the window went without
# processing its events (goal: a repaint within 100 ms).
table_runs() {
    local table_queries=('(^|([\.!\?] +))([a-zA-Z]+)' '(?<email>[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})')
    queries "${table_queries[@]}"
    local pt=() tt=() status
    for _ in $(seq "$repeat"); do
        status=0
        "$measure" "$scratch/p.cost" "$quarrow" extract -f "$scratch/queries" -- "${files[@]}" > "$scratch/p.out" ||
            status=$?
        [ "$status" = 0 ] || { echo "the plain run failed: $status" >&2; exit 1; }
        read -r _ _ c < "$scratch/p.cost"
        pt+=("$c")
        status=0
        "$measure" "$scratch/t.cost" "$quarrow" extract --table -f "$scratch/queries" -- "${files[@]}" \
            > "$scratch/t.out" || status=$?
        [ "$status" = 0 ] || { echo "the table run failed: $status" >&2; exit 1; }
        read -r _ _ c < "$scratch/t.cost"
        tt+=("$c")
    done
    local p t
    p=$(fixed "$(median "${pt[@]}")") t=$(fixed "$(median "${tt[@]}")")
    printf '\nThe table, two queries (%s rows plain, %s table rows); seconds of user + system time (goal: at most 1.2):\n' \
        "$(wc -l < "$scratch/p.out")" "$(($(wc -l < "$scratch/t.out") - 1))"
    printf '  --table %s (runs: %s)   plain %s (runs: %s)   ratio %s\n' "$t" "$(runs "${tt[@]}")" "$p" \
        "$(runs "${pt[@]}")" "$(ratio "$t" "$p")"
}
window_table_runs() {
    printf '\nThe window, one row per file while the run goes (goal: the longest wait for a repaint at most 100 ms):\n'
    local mode wargs=() ws=() wg=() rows=() status
    for mode in plain per-file; do
        wargs=()
        [ "$mode" = per-file ] && wargs=(--per-file)
        ws=() wg=()
        for _ in $(seq "$repeat"); do
            status=0
            "${window_env[@]}" "$window_bench" "${wargs[@]}" "$window_pattern" "$corpus/files.list" > "$scratch/w.out" \
                2> "$scratch/w.err" || status=$?
            [ "$status" = 0 ] || { cat "$scratch/w.err" >&2; exit 1; }
            read -r _ r _ tr _ sec _ gap < "$scratch/w.out"
            ws+=("$sec") wg+=("$gap") rows=("$r" "$tr")
        done
        printf '  %-9s %s s (runs: %s), longest wait %s ms (runs: %s); %s rows, %s table rows\n' "$mode" \
            "$(median "${ws[@]}")" "${ws[*]}" "$(median "${wg[@]}")" "${wg[*]}" "${rows[0]}" "${rows[1]}"
    done
}

# Word lists as plain-text queries, quarrow against rg, both with -F -f (rows differ where one word lies inside
# another: rg's alternation gives the leftmost of them, quarrow every query's own matches).
word_list_compare() {
    local format='%-15s %8s %8s %8s %8s %8s %8s %7s %7s %9s %9s\n'
    printf '\n%s\n' "Word lists: quarrow extract --keep-duplicates -F -f WORDS against rg -o -F -f WORDS (goal: at most 1.0):"
    # shellcheck disable=SC2059
    printf "$format" words "q cpu" "rg cpu" "cpu q/rg" "q wall" "rg wall" "wall q/rg" "q MB" "rg MB" "q rows" "rg rows"
    for count in 1 10 150 1000; do
        local list=$scratch/words$count.txt qrows rrows qt=() qc=() rt=() rc=() status t c
        python3 "$top/bench/make-word-list.py" "$corpus/files.list" "$count" "$list"
        qrows=$({ /usr/bin/time -f %M -o "$scratch/q.kb" "$quarrow" extract --keep-duplicates -F -f "$list" -- \
            "${files[@]}" || true; } | wc -l)
        rrows=$({ /usr/bin/time -f %M -o "$scratch/rg.kb" rg -o -F -f "$list" --no-filename --no-line-number -- \
            "${files[@]}" || true; } | wc -l)
        for _ in $(seq "$repeat"); do
            status=0
            "$measure" "$scratch/q.cost" "$quarrow" extract --keep-duplicates -F -f "$list" -- "${files[@]}" \
                > "$scratch/q.out" || status=$?
            check_run "quarrow extract -F" "$status" "$(wc -l < "$scratch/q.out")" "$qrows"
            read -r t _ c < "$scratch/q.cost"
            qt+=("$t") qc+=("$c")
            status=0
            "$measure" "$scratch/rg.cost" rg -o -F -f "$list" --no-filename --no-line-number -- "${files[@]}" \
                > "$scratch/rg.out" || status=$?
            check_run "rg -F" "$status" "$(wc -l < "$scratch/rg.out")" "$rrows"
            read -r t _ c < "$scratch/rg.cost"
            rt+=("$t") rc+=("$c")
        done
        local q r qcpu rcpu
        q=$(fixed "$(median "${qt[@]}")") r=$(fixed "$(median "${rt[@]}")")
        qcpu=$(fixed "$(median "${qc[@]}")") rcpu=$(fixed "$(median "${rc[@]}")")
        # shellcheck disable=SC2059
        printf "$format" "$count" "$qcpu" "$rcpu" "$(ratio "$qcpu" "$rcpu")" "$q" "$r" "$(ratio "$q" "$r")" \
            "$(megabytes "$(tail -n 1 "$scratch/q.kb")")" "$(megabytes "$(tail -n 1 "$scratch/rg.kb")")" "$qrows" "$rrows"
        printf '%17s q cpu runs: %s; rg cpu runs: %s\n' "" "$(runs "${qc[@]}")" "$(runs "${rc[@]}")"
    done
}

# The extraction library of 30 patterns in one run against its queries run one at a time (processor time added).
pattern_library_runs() {
    local library_list=() qrows alone_rows=() one=() sum_runs=() t c i total
    mapfile -t library_list < "$top/bench/extraction-library.txt"
    printf '\n%s\n' "The ${#library_list[@]} patterns of bench/extraction-library.txt in one run against one run per pattern (goal: at most 0.25):"
    qrows=$(quarrow_rows 1 "${library_list[@]}")
    for i in "${!library_list[@]}"; do
        alone_rows+=("$(quarrow_rows 1 "${library_list[$i]}")")
    done
    for _ in $(seq "$repeat"); do
        quarrow_side 1 "$qrows" "${library_list[@]}"
        read -r t _ c < "$scratch/result"
        one+=("$c")
        total=0
        for i in "${!library_list[@]}"; do
            quarrow_side 1 "${alone_rows[$i]}" "${library_list[$i]}"
            read -r t _ c < "$scratch/result"
            total=$(sum "$total" "$c")
        done
        sum_runs+=("$total")
    done
    local o s
    o=$(fixed "$(median "${one[@]}")") s=$(fixed "$(median "${sum_runs[@]}")")
    printf '  one run %s (runs: %s), one at a time %s (runs: %s), ratio %s; %s rows\n' "$o" "$(runs "${one[@]}")" \
        "$s" "$(runs "${sum_runs[@]}")" "$(ratio "$o" "$s")" "$qrows"
}

echo "quarrow: $("$quarrow" --version); $(rg --version | sed -n 1p); $(nproc) cores; median of $repeat runs"
first=1
for entry in "${corpora[@]}"; do
    name=${entry%% *} corpus=${entry#* }
    mapfile -t files < "$corpus/files.list"
    cat "${files[@]}" > /dev/null # into the page cache: both sides read from memory
    printf '\n=== corpus %s: %s, %s files, %s\n' "$name" "$corpus" "${#files[@]}" "$(du -sh "$corpus" | cut -f1)"
    if [ "$lists" = 1 ]; then
        [ "$peers" = 1 ] && word_list_compare
        pattern_library_runs
    fi
    [ "$only_lists" = 1 ] && continue
    if [ "$peers" = 1 ]; then
        compare 1 rg "quarrow extract --keep-duplicates against rg -o (default engine); seconds of user + system time:"
        compare 1 rgP "quarrow extract --keep-duplicates against rg -o -P (PCRE2):"
        compare 0 rgPawk "quarrow extract (duplicates removed) against rg -o -P | awk '!seen[\$0]++' (rg and awk added):"
        [ "$library" = 1 ] && library_compare
        printf '%s\n' "(rows may differ where the dialects do: rg's default \\b knows Unicode letters, PCRE2 here does not)"
    fi
    table_runs
    if [ "$first" = 1 ] && [ "$window" = 1 ] && [ -x "$window_bench" ]; then
        window_runs
        window_table_runs
    fi
    first=0
done
