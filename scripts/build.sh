#!/usr/bin/env bash
# Configures and builds Quarrow into build/ (or $QUARROW_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} ${QUARROW_CMAKE_ARGS:-}
cmake --build "$build" -j2
