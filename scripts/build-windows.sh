#!/usr/bin/env bash
# Cross-builds the Windows programs of ZORVE on Debian 12:
#   x86_64: zorve-cli.exe, draxo-sim.exe, DRAXOComm.dll (with libDRAXOComm.dll.a and its headers);
#   i686:   the panel editor plug-in Brelix_DRAXO.dll, Brelix_DRAXO_Res.dll, Vantil.dll, host-check.exe.
# They land with the runtime DLLs they need in build-windows/ZORVE-<version>-windows/, zipped beside it.
#
# The outside libraries (libzip, pugixml, expat, libxlsxwriter, FreeXL, googletest, nlohmann-json) have
# no mingw packages in Debian; they are built from Debian's source packages into a cache outside the
# tree, one prefix per target, and reused while the source version stays the same:
#   ${ZORVE_WINDOWS_CACHE:-$HOME/.cache/zorve-windows}/
#       apt/                          private apt configuration with deb-src entries (the machine's
#                                     own package lists are never touched)
#       src/NAME-VERSION/             unpacked source packages
#       libs/TRIPLET/                 install prefix (include/, lib/, lib/pkgconfig/, lib/cmake/)
#       libs/TRIPLET/stamps/NAME=VERSION   one per library built there
#
# Usage: scripts/build-windows.sh [--deps-only] [--tests]
#   --deps-only  install the toolchain and build the outside libraries, nothing else
#   --tests      also build the Windows test suites (in build-windows/x86_64/bin)
# With Qt for Windows (built from Debian's source into the cache once, by scripts/windows/build-qt.sh)
# the desktop program zorve.exe joins them, with its Qt DLLs and plug-ins, and an NSIS installer of
# the folder: build-windows/ZORVE-<version>-windows-x86_64-installer.exe.
#   ZORVE_WINDOWS_DESKTOP=yes (default) builds Qt when the cache lacks it (about a quarter of an hour
#   on 8 cores), =auto only uses a Qt already in the cache, =no leaves the desktop program out.
# Environment: ZORVE_WINDOWS_CACHE (cache root), JOBS (parallel jobs for ZORVE, default nproc),
#   DEPS_JOBS (for the outside libraries, default 6), ZORVE_WINDOWS_SKIP_INSTALL=1 (no apt-get).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

CACHE=${ZORVE_WINDOWS_CACHE:-$HOME/.cache/zorve-windows}
JOBS=${JOBS:-$(nproc)}
DEPS_JOBS=${DEPS_JOBS:-6}
OUT=$ROOT/build-windows
DEPS_ONLY=0
WITH_TESTS=0
for arg in "$@"; do
    case $arg in
    --deps-only) DEPS_ONLY=1 ;;
    --tests) WITH_TESTS=1 ;;
    *)
        echo "build-windows: unknown argument $arg" >&2
        exit 2
        ;;
    esac
done

say() { printf 'build-windows: %s\n' "$*" >&2; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

# --- toolchain -------------------------------------------------------------------------------------
TOOL_PACKAGES=(
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix
    binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 libz-mingw-w64-dev
    wine wine64 wine32:i386
    cmake ninja-build pkg-config make autoconf automake libtool dpkg-dev zip
)

install_toolchain() {
    [ "${ZORVE_WINDOWS_SKIP_INSTALL:-0}" = 1 ] && return 0
    local missing=() p
    for p in "${TOOL_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    local apt=(apt-get -o DPkg::Lock::Timeout=600)
    # wine32 is a 32-bit package: the 32-bit plug-in's checks run under it.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $SUDO dpkg --add-architecture i386
        $SUDO "${apt[@]}" update
    fi
    if ! $SUDO "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
        $SUDO "${apt[@]}" update
        $SUDO "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
    fi
}

# --- source packages through a private apt configuration --------------------------------------------
APT_DIR=$CACHE/apt
apt_private() {
    "$@" -o Dir::Etc::SourceList="$APT_DIR/sources.list" -o Dir::Etc::SourceParts="$APT_DIR/none" \
        -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" -o Debug::NoLocking=1 \
        -o APT::Sandbox::User=root
}

prepare_private_apt() {
    mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" "$APT_DIR/none"
    local key=/usr/share/keyrings/debian-archive-keyring.gpg
    cat >"$APT_DIR/sources.list.new" <<EOF
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main
EOF
    mv "$APT_DIR/sources.list.new" "$APT_DIR/sources.list"
    # The lists are refreshed once a day at most: versions move only with point releases.
    if [ -z "$(find "$APT_DIR/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null)" ]; then
        say "refreshing the source package lists (private)"
        apt_private apt-get -q update >&2
    fi
}

# Every version of a source package the lists know, newest first.
source_versions() {
    apt_private apt-cache showsrc "$1" 2>/dev/null |
        awk -v n="$1" '/^Package:/{p=$2} /^Version:/ && p==n {print $2}' | sort -urV
}

# fetch_source NAME VERSION: unpacks the source into $CACHE/src/NAME-VERSION; fails (leaving
# nothing) when it cannot be fetched, as when a mirror lists a version it does not yet carry.
fetch_source() {
    local name=$1 version=$2 dir=$CACHE/src/$1-$2
    [ -f "$dir/.unpacked" ] && return 0
    rm -rf "$dir" "$dir.tmp"
    mkdir -p "$dir.tmp"
    if ! (cd "$dir.tmp" && apt_private apt-get -q source --only-source "$name=$version" >&2); then
        rm -rf "$dir.tmp"
        return 1
    fi
    local unpacked
    unpacked=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    if [ -z "$unpacked" ]; then
        rm -rf "$dir.tmp"
        return 1
    fi
    mv "$unpacked" "$dir"
    rm -rf "$dir.tmp"
    touch "$dir/.unpacked"
}

# --- outside libraries -------------------------------------------------------------------------------
cmake_dep() { # cmake_dep TRIPLET SRC_DIR ARGS...
    local triplet=$1 src=$2
    shift 2
    local prefix=$CACHE/libs/$triplet bdir
    bdir=$(mktemp -d "${TMPDIR:-/tmp}/zorve-dep.XXXXXX")
    cmake -S "$src" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchains/mingw-${triplet%%-*}.cmake" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >&2 &&
        cmake --build "$bdir" -j "$DEPS_JOBS" >&2 &&
        cmake --install "$bdir" >&2
    local status=$?
    rm -rf "$bdir"
    return $status
}

build_zlib_check() { # Debian ships zlib for mingw; the others find it in the toolchain's folder.
    [ -f "/usr/$1/lib/libz.a" ] || { say "libz-mingw-w64-dev is missing"; exit 1; }
}

build_nlohmann() {
    cmake_dep "$1" "$2" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

build_pugixml() {
    cmake_dep "$1" "$2" -DPUGIXML_BUILD_TESTS=OFF
}

# Debian builds expat with its autotools files, and its patches expect the configuration they make.
build_expat() {
    local src=$2
    [ -f "$src/configure.ac" ] || src=$src/expat
    autotools_dep "$1" "$src" --without-docbook --without-examples --without-tests --without-xmlwf
}

build_libzip() {
    cmake_dep "$1" "$2" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
        -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
        -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
        -DBUILD_OSSFUZZ=OFF
}

# With the minizip copy its source carries (Debian's Linux build takes the system's instead).
build_libxlsxwriter() {
    cmake_dep "$1" "$2" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_STANDARD_TMPFILE=ON \
        -DUSE_OPENSSL_MD5=OFF
}

build_googletest() {
    cmake_dep "$1" "$2" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
}

# FreeXL converts its texts with iconv, which mingw lacks: a stand-in over MultiByteToWideChar
# and WideCharToMultiByte (with locale_charset), installed as libiconv.a with its headers.
build_iconv_standin() {
    local triplet=$1 prefix=$CACHE/libs/$1
    mkdir -p "$prefix/include" "$prefix/lib"
    cp "$ROOT/scripts/windows/iconv.h" "$ROOT/scripts/windows/localcharset.h" "$prefix/include/"
    "$triplet-gcc-posix" -O2 -Wall -c "$ROOT/scripts/windows/iconv-win32.c" -I"$prefix/include" \
        -o "$prefix/lib/iconv-win32.o" || return 1
    rm -f "$prefix/lib/libiconv.a"
    "$triplet-ar" rcs "$prefix/lib/libiconv.a" "$prefix/lib/iconv-win32.o" || return 1
    rm -f "$prefix/lib/iconv-win32.o"
}

# autotools_dep TRIPLET SRC_DIR CONFIGURE_ARGS...: a static build, in a copy of the source.
autotools_dep() {
    local triplet=$1 src=$2 prefix=$CACHE/libs/$1 bdir
    shift 2
    bdir=$(mktemp -d "${TMPDIR:-/tmp}/zorve-dep.XXXXXX")
    cp -a "$src/." "$bdir/"
    (
        set -e
        cd "$bdir"
        [ -x configure ] || autoreconf -fi >&2
        CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
            ./configure --host="$triplet" --prefix="$prefix" --libdir="$prefix/lib" \
            --disable-shared --enable-static "$@" >&2
        make -j "$DEPS_JOBS" >&2
        make install >&2
    )
    local status=$?
    rm -rf "$bdir"
    return $status
}

build_freexl() {
    LIBS="-liconv" autotools_dep "$1" "$2"
}

# dep TRIPLET NAME: builds NAME from its Debian source unless it is built at the newest version
# that can be had; an older listed version serves when the newest cannot be fetched.
dep() {
    local triplet=$1 name=$2 version stamp_dir=$CACHE/libs/$1/stamps versions
    versions=$(source_versions "$name")
    if [ -z "$versions" ]; then
        say "no Debian source package $name"
        return 1
    fi
    for version in $versions; do
        if [ -f "$stamp_dir/$name=$version" ]; then
            return 0
        fi
        if ! fetch_source "$name" "$version"; then
            say "$name $version cannot be fetched; trying an older version"
            continue
        fi
        say "building $name $version for $triplet"
        local start=$SECONDS
        "build_${name//-/_}" "$triplet" "$CACHE/src/$name-$version" || return 1
        mkdir -p "$stamp_dir"
        rm -f "$stamp_dir/$name="*
        touch "$stamp_dir/$name=$version"
        say "built $name $version for $triplet in $((SECONDS - start)) s"
        return 0
    done
    say "no version of $name could be fetched"
    return 1
}

build_deps() {
    local triplet=x86_64-w64-mingw32
    build_zlib_check "$triplet"
    prepare_private_apt
    dep "$triplet" nlohmann-json3 || exit 1
    dep "$triplet" pugixml || exit 1
    dep "$triplet" expat || exit 1
    dep "$triplet" libzip || exit 1
    dep "$triplet" libxlsxwriter || exit 1
    # The stand-in's source is part of the key: a change to it rebuilds FreeXL too.
    local iconv_key
    iconv_key=-$(cat scripts/windows/iconv.h scripts/windows/localcharset.h scripts/windows/iconv-win32.c | sha1sum | cut -c1-12)
    if [ ! -f "$CACHE/libs/$triplet/stamps/iconv$iconv_key" ]; then
        build_iconv_standin "$triplet" || exit 1
        rm -f "$CACHE/libs/$triplet/stamps/iconv-"* "$CACHE/libs/$triplet/stamps/freexl="*
        mkdir -p "$CACHE/libs/$triplet/stamps"
        touch "$CACHE/libs/$triplet/stamps/iconv$iconv_key"
    fi
    dep "$triplet" freexl || exit 1
    dep "$triplet" googletest || exit 1
}

build_nlohmann_json3() { build_nlohmann "$@"; }

install_toolchain
start=$SECONDS
build_deps
say "outside libraries ready in $CACHE/libs ($((SECONDS - start)) s)"
[ "$DEPS_ONLY" = 1 ] && exit 0

# --- ZORVE for Windows ---------------------------------------------------------------------------------
# configure_windows TRIPLET BUILD_DIR CMAKE_ARGS...
configure_windows() {
    local triplet=$1 dir=$2 prefix=$CACHE/libs/$1
    shift 2
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig" PKG_CONFIG_PATH="" \
        cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchains/mingw-${triplet%%-*}.cmake" \
        -DCMAKE_PREFIX_PATH="$prefix" -DZORVE_BUILD_BENCH=OFF "${launcher[@]}" "$@" >&2
}

# With --tests the same build also makes the Qt-free suites that run under Wine
# (scripts/test-windows.sh), sharing the libraries' objects with the programs.
build_x86_64() {
    local dir=$OUT/x86_64 tests=OFF
    [ "$WITH_TESTS" = 1 ] && tests=ON
    configure_windows x86_64-w64-mingw32 "$dir" "-DZORVE_PARTS=comm;sim;app;device;exchange;cli" \
        -DZORVE_BUILD_TESTS=$tests
    cmake --build "$dir" -j "$JOBS" >&2
}

# The panel editor is a 32-bit program: its plug-in, the plug-in's resource library, Vantil and
# host-check are built for i686.
build_i686() {
    local dir=$OUT/i686
    configure_windows i686-w64-mingw32 "$dir" "-DZORVE_PARTS=plugin" -DZORVE_BUILD_TESTS=OFF
    cmake --build "$dir" -j "$JOBS" >&2
}

# runtime_dlls TRIPLET FOLDER: the toolchain's run-time libraries beside the programs.
runtime_dlls() {
    local triplet=$1 folder=$2 gcc_dir dll
    gcc_dir=$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll; do
        [ -f "$gcc_dir/$dll" ] && cp "$gcc_dir/$dll" "$folder/"
    done
    cp "/usr/$triplet/lib/libwinpthread-1.dll" "$folder/"
}

VERSION=$(sed -n 's/^project(ZORVE VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DIST_NAME=ZORVE-$VERSION-windows
DIST=$OUT/$DIST_NAME

start=$SECONDS
build_x86_64
say "x86_64 programs$([ "$WITH_TESTS" = 1 ] && echo " and suites") built ($((SECONDS - start)) s)"

start=$SECONDS
build_i686
say "i686 plug-in built ($((SECONDS - start)) s)"


rm -rf "$DIST"
cmake --install "$OUT/x86_64" --prefix "$DIST" >&2
rm -rf "$DIST/share/man"
runtime_dlls x86_64-w64-mingw32 "$DIST/bin"
mkdir -p "$DIST/hmi-plugin"
for f in Brelix_DRAXO.dll Brelix_DRAXO_Res.dll Vantil.dll host-check.exe; do
    cp "$OUT/i686/bin/$f" "$DIST/hmi-plugin/"
done
runtime_dlls i686-w64-mingw32 "$DIST/hmi-plugin"
DESKTOP=${ZORVE_WINDOWS_DESKTOP:-yes}
if [ "$DESKTOP" != no ]; then
    start=$SECONDS
    scripts/windows/build-desktop.sh "$OUT" "$DIST" "$DESKTOP"
    say "desktop program and installer done ($((SECONDS - start)) s)"
fi
rm -f "$OUT/$DIST_NAME.zip"
(cd "$OUT" && zip -qr "$DIST_NAME.zip" "$DIST_NAME")
say "made $DIST and $OUT/$DIST_NAME.zip"
