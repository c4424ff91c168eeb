#!/usr/bin/env bash
# Installs what Quarrow needs, builds it and starts the window.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-packages.sh"
"$top/scripts/build.sh"
exec "${QUARROW_BUILD_DIR:-$top/build}/quarrow" "$@"
