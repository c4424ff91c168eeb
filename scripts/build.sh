#!/usr/bin/env bash
# Configures and builds Quarrow into build/ (or $QUARROW_BUILD_DIR), as a release build unless
# CMAKE_BUILD_TYPE says otherwise: the build users run is the one CI tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-Release} ${QUARROW_CMAKE_ARGS:-}
cmake --build "$build" -j2
