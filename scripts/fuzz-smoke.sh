#!/usr/bin/env bash
# Runs every fuzz target of a build made with -DQUARROW_FUZZ=ON for a fixed time each, starting from the
# seeds in fuzz/corpus/<name>/ (new inputs go to a scratch copy, the repository's seeds stay as they are).
# Usage: fuzz-smoke.sh BUILD_DIR [SECONDS]. Fails when a target finds a crash or a sanitizer report.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: fuzz-smoke.sh BUILD_DIR [SECONDS]}
seconds=${2:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp}

status=0
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    name=${name#fuzz_}
    mkdir -p "$work/$name"
    cp "$top/fuzz/corpus/$name"/* "$work/$name/"
    echo "== fuzz_$name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$work/" "$work/$name" > "$work/$name.log" 2>&1; then
        tail -n 60 "$work/$name.log"
        for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
            [ -e "$artifact" ] && echo "input: $(basename "$artifact") ($(base64 -w0 "$artifact" | head -c 400))"
        done
        status=1
    else
        grep -E '^Done [0-9]+ runs' "$work/$name.log" || tail -n 1 "$work/$name.log"
    fi
done
exit $status
