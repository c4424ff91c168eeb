#!/usr/bin/env bash
# Installs what Quarrow needs, builds it and runs every test (unit, window and end-to-end).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-packages.sh"
"$top/scripts/build.sh"
cd "${QUARROW_BUILD_DIR:-$top/build}"
ctest --output-on-failure -j2
