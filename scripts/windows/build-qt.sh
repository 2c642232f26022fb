#!/usr/bin/env bash
# Cross-builds Qt's base module for 64-bit Windows with mingw-w64 from Debian's own qt6-base source
# (Debian packages no Qt for mingw), against the host Qt tools Debian does package. Only what the
# desktop program links is built: Core, Gui, Widgets, PrintSupport, the windows platform plug-in and
# the image plug-ins. The result goes into a cache outside the tree, keyed by version, and is reused:
#
#   ${ZORVE_WINDOWS_CACHE:-$HOME/.cache/zorve-windows}/qt6-base-<version>-x86_64
#
# It prints that folder as its last line. ZORVE_JOBS sets the build's parallelism (default: all cores).
# --cached only prints the folder, and fails when the cache holds no complete build.
set -euo pipefail

QT_VERSION=6.4.2
export ZORVE_WINDOWS_CACHE="${ZORVE_WINDOWS_CACHE:-$HOME/.cache/zorve-windows}"
PREFIX="$ZORVE_WINDOWS_CACHE/qt6-base-$QT_VERSION-x86_64"
STAMP="$PREFIX/.zorve-complete"
JOBS="${ZORVE_JOBS:-$(nproc)}"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

say() { echo "build-qt: $*" >&2; }

if [ "${1:-}" = --cached ]; then
    [ -f "$STAMP" ] && echo "$PREFIX" && exit 0
    exit 1
fi
if [ -f "$STAMP" ]; then
    say "reusing Qt $QT_VERSION in $PREFIX"
    echo "$PREFIX"
    exit 0
fi

PACKAGES=(g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools cmake ninja-build perl dpkg-dev xz-utils)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    say "installing ${missing[*]}"
    # Other builds on the machine may hold the dpkg lock for a while; wait for it rather than fail.
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${missing[@]}" >&2 \
    || { $SUDO apt-get -o DPkg::Lock::Timeout=600 update >&2 &&
         $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
             --no-install-recommends "${missing[@]}" >&2; }
fi

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
case "$host_version" in
    "$QT_VERSION"+*|"$QT_VERSION"-*) ;;
    *) say "the host Qt tools are $host_version; this cross-build needs Qt $QT_VERSION's"; exit 1 ;;
esac

# shellcheck source=debian-source.sh
. "$HERE/debian-source.sh"
SRC=$(debian_source qt6-base)
src_version=$(cd "$SRC" && dpkg-parsechangelog -S Version)
case "$src_version" in
    "$QT_VERSION"+*|"$QT_VERSION"-*) ;;
    *) say "Debian's qt6-base source is $src_version, not Qt $QT_VERSION"; exit 1 ;;
esac
say "source $src_version in $SRC"

rm -rf "$PREFIX"
mkdir -p "$PREFIX"
# Qt's own toolchain file loads this one by its path, so it lives inside the installed Qt.
TOOLCHAIN="$PREFIX/mingw-w64-x86_64.cmake"
cat > "$TOOLCHAIN" <<'TC'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC

BUILD="$ZORVE_WINDOWS_CACHE/build/qt6-base-$QT_VERSION-x86_64"
rm -rf "$BUILD" && mkdir -p "$BUILD"
say "configuring in $BUILD"
# tabletevent: Debian's source leaves out the Wintab header it needs. Modules the program does not
# link stay off, so the build stays short. The libraries Qt carries are built in rather than taken
# from mingw packages that may or may not be installed, so the DLLs to ship never depend on that.
cmake -S "$SRC" -B "$BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_testlib=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    > "$BUILD.configure.log" 2>&1 \
    || { tail -n 40 "$BUILD.configure.log" >&2; say "configure failed, see $BUILD.configure.log"; exit 1; }

say "building with -j $JOBS (log: $BUILD.build.log)"
cmake --build "$BUILD" --parallel "$JOBS" > "$BUILD.build.log" 2>&1 \
    || { tail -n 40 "$BUILD.build.log" >&2; say "build failed, see $BUILD.build.log"; exit 1; }
cmake --install "$BUILD" > "$BUILD.install.log" 2>&1 \
    || { tail -n 40 "$BUILD.install.log" >&2; say "install failed"; exit 1; }

for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6PrintSupport.dll \
         plugins/platforms/qwindows.dll bin/qt-cmake; do
    [ -e "$PREFIX/$f" ] || { say "the installed Qt lacks $f"; exit 1; }
done
echo "$src_version" > "$STAMP"
rm -rf "$BUILD"
say "Qt $QT_VERSION for Windows x86_64 in $PREFIX ($(du -sh "$PREFIX" | cut -f1))"
echo "$PREFIX"
