#!/usr/bin/env bash
# Builds everything and runs every test suite, then the fuzz targets for a short while each.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
if [ -x scripts/run-fuzzers.sh ] && [ "${ZORVE_SKIP_FUZZ:-0}" != 1 ]; then
    ./scripts/run-fuzzers.sh
fi
