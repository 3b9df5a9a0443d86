#!/usr/bin/env bash
# Sets everything up, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
cd "$QZ_BUILD"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
