#!/usr/bin/env bash
# Builds the Debian packages zorve, libdraxocomm1, libdraxocomm-dev and zorve-hmi-plugin from a
# release build for /usr in build-package/ (or $BUILD_DIR) into its packages/ folder (or
# $PACKAGE_DIR). Extra arguments go to the configure. Install them with
#   sudo apt install ./build-package/packages/*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-package}
PACKAGE_DIR=${PACKAGE_DIR:-$BUILD_DIR/packages}
JOBS=${JOBS:-$(nproc)}

# Packages carry the programs only: no suites, no benchmarks.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} \
    -DCMAKE_INSTALL_PREFIX=/usr -DZORVE_BUILD_TESTS=OFF -DZORVE_BUILD_BENCH=OFF "$@"
cmake --build "$BUILD_DIR" -j "$JOBS"
mkdir -p "$PACKAGE_DIR"
PACKAGE_DIR=$(cd "$PACKAGE_DIR" && pwd)
(cd "$BUILD_DIR" && cpack -G DEB -B "$PACKAGE_DIR")
# cpack leaves its staging trees beside the packages.
rm -rf "$PACKAGE_DIR/_CPack_Packages"
ls -1 "$PACKAGE_DIR"/*.deb
