#!/usr/bin/env bash
# Builds Quarrow with clang under AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ (or
# $QUARROW_SANITIZE_BUILD_DIR), with the fuzz targets, then runs the whole test suite there and each fuzz
# target for a short fixed time ($QUARROW_FUZZ_SECONDS, 30 by default). Fails on any test failure and any
# sanitizer or fuzz finding. Needs the packages of scripts/install-packages.sh. Prints the time each part
# took, so that CI's log shows what the sanitizers cost.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARROW_SANITIZE_BUILD_DIR:-$top/build-sanitize}
seconds=${QUARROW_FUZZ_SECONDS:-30}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

start=$SECONDS
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_SANITIZE=ON \
    -DQUARROW_FUZZ=ON -DQUARROW_BUILD_BENCH=OFF "${launcher[@]}" ${QUARROW_SANITIZE_CMAKE_ARGS:-}
cmake --build "$build" -j2
built=$SECONDS

# A finding ends the process at once, with its report; leaks inside system libraries are suppressed.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp

# The format check and the package test look at the sources and the package, not at running code: the
# normal build's suite has run them.
(cd "$build" && ctest --output-on-failure -j2 -E '^(format|package)$')
tested=$SECONDS
"$top/scripts/fuzz-smoke.sh" "$build" "$seconds"
fuzzed=$SECONDS
echo "sanitizer build $((built - start)) s, sanitizer suite $((tested - built)) s, fuzz smoke $((fuzzed - tested)) s"
