#!/usr/bin/env bash
# Configures and builds ZORVE into build/ (binaries in build/bin/).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@"
fi
# A first build takes minutes: say so, and let ninja count its steps with a percentage.
echo "build.sh: building $BUILD_DIR/ with $JOBS jobs (a first build takes several minutes)" >&2
export NINJA_STATUS=${NINJA_STATUS:-"[%f/%t %p] "}
cmake --build "$BUILD_DIR" -j "$JOBS"
