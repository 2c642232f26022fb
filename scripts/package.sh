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

# The distribution's hardening flags (fortify, stack protector, relro and now, PIE), as Debian's
# own packages are built; CMake takes them from the environment on the first configure.
if command -v dpkg-buildflags >/dev/null 2>&1; then
    export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
    CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
    export CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
    export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
    export LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
fi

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
