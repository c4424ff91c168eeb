#!/usr/bin/env bash
# Fails when a C++ source differs from the repository's .clang-format.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run -Werror
