#!/usr/bin/env bash
# Installs what Quarrow needs, builds it and runs every test (unit, window and end-to-end); then builds it
# again under AddressSanitizer and UndefinedBehaviorSanitizer, runs the whole suite there and each fuzz
# target for a short fixed time (scripts/sanitizer-test.sh). QUARROW_SANITIZER_SUITE=0 leaves that out.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-packages.sh"
"$top/scripts/build.sh"
(cd "${QUARROW_BUILD_DIR:-$top/build}" && ctest --output-on-failure -j2)
if [ "${QUARROW_SANITIZER_SUITE:-1}" != 0 ]; then
    "$top/scripts/sanitizer-test.sh"
fi
