#!/usr/bin/env bash
# Builds Quarrow with clang under AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ (or
# $QUARROW_SANITIZE_BUILD_DIR), with the fuzz targets, then runs the whole test suite there and each fuzz
# target for a short fixed time ($QUARROW_FUZZ_SECONDS, 30 by default). Fails on any test failure and any
# sanitizer or fuzz finding. Needs the packages of scripts/install-packages.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARROW_SANITIZE_BUILD_DIR:-$top/build-sanitize}
seconds=${QUARROW_FUZZ_SECONDS:-30}

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_SANITIZE=ON \
    -DQUARROW_FUZZ=ON -DQUARROW_BUILD_BENCH=OFF ${QUARROW_CMAKE_ARGS:-}
cmake --build "$build" -j2

# A finding ends the process at once, with its report; leaks inside system libraries are suppressed.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp

(cd "$build" && ctest --output-on-failure -j2)
"$top/scripts/fuzz-smoke.sh" "$build" "$seconds"
