#!/usr/bin/env bash
# The benchmark of reading inside compressed files and documents, on the extraction benchmark's ASCII corpus
# (bench/make-corpus.py, by default 1,000 files, 100 MB) and on a folder of small Word documents:
#   1. the corpus gzipped (gzip -k of every file): quarrow extract -z --keep-duplicates -e P FILES.gz...
#      against ugrep -z -o P (goal: processor time at most 1.0 times ugrep's) and rg -z -o P (goal: wall time at
#      most rg's), for two patterns; quarrow's rows on the gzipped corpus must equal its rows on the plain one.
#   2. 1,000 small .docx files (a few paragraphs each, their text split into runs): quarrow extract -z over the
#      folder, the time per document.
# Each figure is the median of REPEAT runs (default 3); every run is printed too.
#
# usage: bench/run-archive-bench.sh
#   QUARROW_BUILD_DIR  the build folder (default: build/ beside bench/)
#   REPEAT             runs per figure (default 3)
#   FILES, MEGABYTES   the size of the corpus (default 1000 files, 100 MB)
#   DOCUMENTS          the number of .docx files (default 1000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$top/build}
repeat=${REPEAT:-3}
corpus_files=${FILES:-1000}
corpus_megabytes=${MEGABYTES:-100}
documents=${DOCUMENTS:-1000}
quarrow=$build/quarrow
measure=$top/bench/measure.py

for tool in rg ugrep gzip python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "missing $tool: run scripts/install-packages.sh (as root)" >&2
        exit 1
    fi
done
[ -x "$quarrow" ] || { echo "no $quarrow: build first" >&2; exit 1; }

plain=${TMPDIR:-/tmp}/quarrow-bench-corpus-ascii-v2-${corpus_files}-${corpus_megabytes}
if [ ! -f "$plain/files.list" ]; then
    python3 "$top/bench/make-corpus.py" "$plain" --files "$corpus_files" --megabytes "$corpus_megabytes" --ascii
fi
gzipped=$plain-gz
if [ ! -f "$gzipped/done" ]; then
    rm -rf "$gzipped"
    mkdir -p "$gzipped"
    (cd "$plain" && find . -name '*.txt' -print0 | xargs -0 gzip -k)
    (cd "$plain" && find . -name '*.txt.gz' -print0 | xargs -0 -I{} mv {} "$gzipped/")
    touch "$gzipped/done"
fi
mapfile -t plain_files < <(find "$plain" -name '*.txt' | sort)
mapfile -t gz_files < <(find "$gzipped" -name '*.txt.gz' | sort)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
field() { awk -v n="$2" '{ print $n }' "$1"; }

patterns=('[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}' '[\.!\?] +[A-Z][a-z]+')
names=("e-mail" "sentence start")
echo "corpus: ${#gz_files[@]} gzipped files of $plain ($(du -sh "$gzipped" | cut -f1) gzipped)"
for i in "${!patterns[@]}"; do
    pattern=${patterns[$i]}
    "$quarrow" extract --keep-duplicates -e "$pattern" -- "${plain_files[@]}" > "$scratch/plain.out" || true
    "$quarrow" extract -z --keep-duplicates -e "$pattern" -- "${gz_files[@]}" > "$scratch/gz.out" || true
    if ! cmp -s "$scratch/plain.out" "$scratch/gz.out"; then
        echo "the rows of the gzipped corpus differ from the plain corpus's for ${names[$i]}" >&2
        exit 1
    fi
    q_cpu=() q_wall=() u_cpu=() r_wall=()
    for _ in $(seq "$repeat"); do
        "$measure" "$scratch/q" "$quarrow" extract -z --keep-duplicates -e "$pattern" -- "${gz_files[@]}" \
            > /dev/null || true
        "$measure" "$scratch/u" ugrep -z -o -h -- "$pattern" "${gz_files[@]}" > /dev/null || true
        "$measure" "$scratch/r" rg -z -o --no-filename --no-line-number -- "$pattern" "${gz_files[@]}" \
            > /dev/null || true
        q_cpu+=("$(field "$scratch/q" 3)") q_wall+=("$(field "$scratch/q" 1)")
        u_cpu+=("$(field "$scratch/u" 3)") r_wall+=("$(field "$scratch/r" 1)")
    done
    echo "${names[$i]}: $(wc -l < "$scratch/gz.out") rows, the same as on the plain corpus"
    echo "  quarrow -z processor ${q_cpu[*]} s (median $(median "${q_cpu[@]}")); ugrep -z ${u_cpu[*]} s" \
         "(median $(median "${u_cpu[@]}")); ratio" \
         "$(awk -v a="$(median "${q_cpu[@]}")" -v b="$(median "${u_cpu[@]}")" 'BEGIN { printf "%.2f", a / b }')"
    echo "  quarrow -z wall ${q_wall[*]} s (median $(median "${q_wall[@]}")); rg -z ${r_wall[*]} s" \
         "(median $(median "${r_wall[@]}")); ratio" \
         "$(awk -v a="$(median "${q_wall[@]}")" -v b="$(median "${r_wall[@]}")" 'BEGIN { printf "%.2f", a / b }')"
done

docs=${TMPDIR:-/tmp}/quarrow-bench-docx-$documents
if [ ! -f "$docs/done" ]; then
    rm -rf "$docs"
    mkdir -p "$docs"
    python3 - "$docs" "$documents" <<'PY'
import random, sys, zipfile
folder, count = sys.argv[1], int(sys.argv[2])
random.seed(2021)
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
words = 'order grade report study quality result sample value note total'.split()
for n in range(count):
    paragraphs = []
    for p in range(40):
        runs = ''.join('<w:r><w:t xml:space="preserve">%s </w:t></w:r>' % ' '.join(random.choices(words, k=6))
                       for _ in range(3))
        paragraphs.append('<w:p>%s<w:r><w:t>Order id: %d-%d</w:t></w:r></w:p>' % (runs, n, p))
    with zipfile.ZipFile('%s/report_%04d.docx' % (folder, n), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr('word/document.xml', '<w:document %s><w:body>%s</w:body></w:document>' % (W, ''.join(paragraphs)))
open(folder + '/done', 'w').close()
PY
fi
walls=() cpus=()
for _ in $(seq "$repeat"); do
    "$measure" "$scratch/d" "$quarrow" extract -z -e 'Order id: (\d+-\d+)' -r '$1' --ext docx "$docs" \
        > "$scratch/d.out" || true
    walls+=("$(field "$scratch/d" 1)") cpus+=("$(field "$scratch/d" 3)")
done
rows=$(wc -l < "$scratch/d.out")
[ "$rows" = $((documents * 40)) ] || { echo "the documents gave $rows rows, not $((documents * 40))" >&2; exit 1; }
echo "$documents .docx files, $rows rows: wall ${walls[*]} s, processor ${cpus[*]} s;" \
     "per document $(awk -v a="$(median "${walls[@]}")" -v n="$documents" 'BEGIN { printf "%.3f", a / n * 1000 }') ms" \
     "wall, $(awk -v a="$(median "${cpus[@]}")" -v n="$documents" 'BEGIN { printf "%.3f", a / n * 1000 }') ms processor"
