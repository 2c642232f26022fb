#!/usr/bin/env bash
# The desktop program for Windows and the installer, for scripts/build-windows.sh: builds zorve.exe
# against the Qt of the Windows cache (scripts/windows/build-qt.sh makes it), puts it with the
# manual, the Qt DLLs and plug-ins into the Windows folder beside the other programs, and makes the
# NSIS installer of that folder.
#
# Usage: build-desktop.sh OUT DIST [yes|auto]
#   OUT   build-windows/ (the build folder goes to OUT/x86_64-desktop, the installer into OUT)
#   DIST  the Windows folder (DIST/bin holds the other programs and the run-time DLLs)
#   auto  only when the Qt cache is there already; otherwise say so and do nothing
# Environment: ZORVE_WINDOWS_CACHE, JOBS, ZORVE_JOBS (for a Qt build).
set -euo pipefail
# makensis reads its paths from the script's folder: every path given to it is absolute.
OUT=$(realpath -m "$1")
DIST=$(realpath -m "$2")
cd "$(dirname "$0")/../.."
ROOT=$PWD
MODE=${3:-yes}

say() { printf 'build-desktop: %s\n' "$*" >&2; }

if [ "$MODE" = auto ] && ! QT=$(scripts/windows/build-qt.sh --cached 2>/dev/null); then
    say "no Qt for Windows in the cache: zorve.exe and the installer are left out" \
        "(scripts/windows/build-qt.sh makes it)"
    exit 0
fi
[ "$MODE" = auto ] || QT=$(scripts/windows/build-qt.sh | tail -n 1)

missing=()
for p in nsis python3; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${missing[@]}" >&2
fi

CACHE=${ZORVE_WINDOWS_CACHE:-$HOME/.cache/zorve-windows}
LIBS=$CACHE/libs/x86_64-w64-mingw32
BUILD=$OUT/x86_64-desktop
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Qt's host tools (moc, rcc, uic) are Debian's; the libraries are the cache's Windows build.
PKG_CONFIG_LIBDIR="$LIBS/lib/pkgconfig:$LIBS/share/pkgconfig" PKG_CONFIG_PATH="" \
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchains/mingw-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$LIBS;$QT" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "-DZORVE_PARTS=comm;app;device;exchange;ui" -DZORVE_BUILD_TESTS=OFF -DZORVE_BUILD_BENCH=OFF \
    "${launcher[@]}" >&2
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target zorve >&2

# zorve.exe goes beside the DRAXOComm.dll the other programs use (the same source, the same build).
cp "$BUILD/bin/zorve.exe" "$DIST/bin/"
mkdir -p "$DIST/bin/manual"
cp "$ROOT/resources/manual/index.html" "$DIST/bin/manual/"
scripts/windows/deploy-qt.sh "$QT" "$DIST/bin"
say "zorve.exe and Qt $(basename "$QT") in $DIST/bin"

VERSION=$(sed -n 's/^project(ZORVE VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
NSIS=$OUT/nsis
rm -rf "$NSIS"
mkdir -p "$NSIS"
python3 packaging/windows/file-lists.py "$DIST" "$NSIS"
python3 packaging/windows/make-ico.py "$NSIS/zorve.ico" resources/icons/hicolor/*/apps/zorve.png
INSTALLER=$OUT/ZORVE-$VERSION-windows-x86_64-installer.exe
rm -f "$INSTALLER"
makensis -V2 -DVERSION="$VERSION" -DSTAGE="$DIST" -DLISTS="$NSIS" -DICON="$NSIS/zorve.ico" \
    -DOUTFILE="$INSTALLER" packaging/windows/zorve.nsi >&2
say "made $INSTALLER ($(du -h "$INSTALLER" | cut -f1))"
