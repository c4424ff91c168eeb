#!/usr/bin/env bash
# The many-small-files benchmark: quarrow extract against ripgrep, in turn, where the cost is in the walk and the
# opening of files rather than in matching. Three rows, each with the e-mail pattern and de-duplicated rows
# (quarrow's default; rg -o ... | awk '!seen[$0]++' on the other side):
#   tree   a generated tree of 100,000 small files in 1,000 folders (plain ASCII prose), walked
#   doc    Debian's installed documentation, /usr/share/doc, walked (left out when absent)
#   list   the tree's files named in a --files-from list (rg through xargs)
# For each it prints the median wall and processor time (user + system) of REPEAT runs, the ratio quarrow / rg
# (goal: at most 1.0 on the wall time) and the peak memory of each (goal on the tree: at most 2 x rg's). Before
# the timed runs each side runs once untimed: their sorted rows must be the same, or the script stops.
# STRACE=1 adds each side's system calls (strace -c -f: openat, newfstatat, read, close, futex) for each row.
#
# Notes (2 cores shared with other work, so the wall times are noisy; medians of 3):
#   Before: on the tree 508,043 newfstatat (five per file) and 204,050 openat (the binary test opened each file
#   in a serial pass, the reader again); 2.8-3.4 s against rg's 0.80 s, 99 MB against 7 MB.
#   With the listing's kinds and the binary test on the reader's first block: 104,038 newfstatat (one per file,
#   the reader's fstat of the file it opened) and 102,048 openat, as rg's 102,013 openat; see the lead's note of
#   the issue for the figures of each row.
#   With the folders walked on a thread while their files are searched (a growing file source, paths packed)
#   and 64 pieces queued: tree 1.51 s against rg's 1.25 s (1.21; processor time 1.09), peak 13.4 MB against
#   6.9 MB (1.94x); doc 0.25 s against 0.31 s (0.82); list 1.93 s against 4.15 s (0.46); futex 14,050 on the
#   tree (was 54,490 with the walk thread and 16 pieces queued), rg 242. Before the walk thread: 42.6 MB peak.
#   Each folder listed once (sub-folders and files in one pass: getdents64 4,044 to 2,022, as rg's), the readers
#   opening files by name within their folder (about a tenth less processor time), the walk's paths let go once
#   passed and the walk waiting while 8,192 paths are held: tree 1.78 s against rg's 1.95 s (0.91; runs 1.62 1.86
#   1.78 against 2.05 1.95 1.48; processor time 0.85), peak 10.9 MB against 7.1 MB (1.53x); doc 0.45 s against
#   0.46 s (0.97; an earlier run of the same build 0.59); list 0.52; load average 4.7-6.2 on the 2 cores. strace
#   on the tree: openat 103,090 (rg 101,055), newfstatat 104,115 (the reader's one fstat per file; rg 1,067 but
#   300,019 reads to our 100,024), futex 14,000-19,000 (rg 225).
#
# usage: bench/run-walk-bench.sh [TREE_FOLDER]
#   QUARROW_BUILD_DIR  the build folder (default: build/ beside bench/)
#   REPEAT             runs per figure, the median is shown (default 3)
#   DOC                the documentation folder (default /usr/share/doc)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$top/build}
tree=${1:-${TMPDIR:-/tmp}/quarrow-bench-tree-100000}
repeat=${REPEAT:-3}
doc=${DOC:-/usr/share/doc}
quarrow=$build/quarrow
measure=$top/bench/measure.py
pattern='[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}'

for tool in rg awk xargs python3 /usr/bin/time; do
    if ! command -v "$tool" >/dev/null; then
        echo "missing $tool: run scripts/install-packages.sh (as root)" >&2
        exit 1
    fi
done
if [ ! -x "$quarrow" ]; then
    echo "no $quarrow: build first (cmake --build $build --target quarrow)" >&2
    exit 1
fi

if [ ! -f "$tree/.complete" ]; then
    echo "writing the tree to $tree ..."
    python3 - "$tree" <<'EOF'
import os, random, sys
random.seed(28)
root = sys.argv[1]
words = ("the quick brown fox jumps over a lazy dog while river stone light paper window garden "
         "morning letter answer question village market bridge").split()
for folder in range(1000):
    path = os.path.join(root, "part%02d" % (folder // 100), "folder%04d" % folder)
    os.makedirs(path, exist_ok=True)
    for number in range(100):
        lines = [" ".join(random.choice(words) for _ in range(random.randint(5, 14)))
                 for _ in range(random.randint(3, 12))]
        if random.random() < 0.05:
            lines.append("write to %s.%s@example.org" % (random.choice(words), random.choice(words)))
        with open(os.path.join(path, "file%03d.txt" % number), "w") as out:
            out.write("\n".join(lines) + "\n")
open(os.path.join(root, ".complete"), "w").close()
EOF
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The list names the files in the walk's order, each folder's in name order.
(cd "$tree" && find "$tree" -type f -name '*.txt' | LC_ALL=C sort) > "$scratch/files.list"
tr '\n' '\0' < "$scratch/files.list" > "$scratch/files.list0"

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Each side of a row: its command, in "$@" after the name of the row.
quarrow_command() { # row
    case $1 in
    tree) echo "$quarrow extract -e '$pattern' '$tree'" ;;
    doc) echo "$quarrow extract -e '$pattern' '$doc'" ;;
    list) echo "$quarrow extract -e '$pattern' --files-from '$scratch/files.list'" ;;
    esac
}
rg_command() { # row
    local rg="rg -o --no-filename --no-line-number -e '$pattern'"
    case $1 in
    tree) echo "$rg '$tree' | awk '!seen[\$0]++'" ;;
    doc) echo "$rg '$doc' | awk '!seen[\$0]++'" ;;
    list) echo "xargs -0 $rg < '$scratch/files.list0' | awk '!seen[\$0]++'" ;;
    esac
}

# One timed run of a shell command: "wall cpu" (cpu: user + system of all its processes).
timed() {
    "$measure" "$scratch/cost" bash -c "$1 > /dev/null" || true
    read -r wall _ cpu < "$scratch/cost"
    echo "$wall $cpu"
}
peak() { # command; the peak memory in KiB of its first program
    local first=${1%% | *}
    bash -c "/usr/bin/time -f %M -o '$scratch/kb' $first > /dev/null" || true
    tail -n 1 "$scratch/kb"
}

rows=(tree list)
[ -d "$doc" ] && rows=(tree doc list)
echo "tree: $tree ($(wc -l < "$scratch/files.list") files); $(nproc) cores; median of $repeat runs"
echo "quarrow: $("$quarrow" --version); $(rg --version | sed -n 1p)"
format='%-5s %9s %9s %9s %9s %7s %7s %9s %9s\n'
printf "$format" row q-wall rg-wall q-cpu rg-cpu wall cpu q-peakKB rg-peakKB
for row in "${rows[@]}"; do
    q=$(quarrow_command "$row")
    r=$(rg_command "$row")
    # The same rows on both sides, whatever their order (rg's walk gives them in no fixed order).
    bash -c "$q" | LC_ALL=C sort > "$scratch/q.rows" || true
    bash -c "$r" | LC_ALL=C sort > "$scratch/r.rows" || true
    if ! cmp -s "$scratch/q.rows" "$scratch/r.rows"; then
        echo "$row: the rows differ ($(wc -l < "$scratch/q.rows") against $(wc -l < "$scratch/r.rows"))" >&2
        exit 1
    fi
    qw=() qc=() rw=() rc=()
    for _ in $(seq "$repeat"); do
        read -r w c < <(timed "$q")
        qw+=("$w") qc+=("$c")
        read -r w c < <(timed "$r")
        rw+=("$w") rc+=("$c")
    done
    mqw=$(median "${qw[@]}") mrw=$(median "${rw[@]}") mqc=$(median "${qc[@]}") mrc=$(median "${rc[@]}")
    printf "$format" "$row" "$mqw" "$mrw" "$mqc" "$mrc" "$(ratio "$mqw" "$mrw")" "$(ratio "$mqc" "$mrc")" \
        "$(peak "$q")" "$(peak "$r")"
    echo "      runs, wall: quarrow ${qw[*]}; rg ${rw[*]}"
    if [ "${STRACE:-0}" = 1 ] && command -v strace >/dev/null; then
        for side in q r; do
            command=$q
            [ "$side" = r ] && command=${r%% | *}
            strace -c -f -o "$scratch/strace" bash -c "$command > /dev/null" || true
            printf '      %s: %s\n' "$side" "$(awk '$NF ~ /^(openat|newfstatat|read|close|futex|getdents64)$/ {
                printf "%s %s  ", $NF, $4 }' "$scratch/strace")"
        done
    fi
done
