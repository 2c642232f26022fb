#!/usr/bin/env bash
# Fetches Debian source packages through an apt configuration of our own in the Windows cache (deb-src
# entries only), so the machine's own package lists are never touched. The layout is the one
# scripts/build-windows.sh keeps in the same cache, so both share the lists. Sourced; needs
# ZORVE_WINDOWS_CACHE.
#
#   debian_source NAME   unpacks the newest source of NAME into $ZORVE_WINDOWS_CACHE/src/NAME-VERSION
#                        (reused when already there) and prints that folder

: "${ZORVE_WINDOWS_CACHE:?}"

_ZORVE_APT_DIR=$ZORVE_WINDOWS_CACHE/apt

_zorve_apt() {
    "$@" -o Dir::Etc::SourceList="$_ZORVE_APT_DIR/sources.list" -o Dir::Etc::SourceParts="$_ZORVE_APT_DIR/none" \
        -o Dir::State::Lists="$_ZORVE_APT_DIR/lists" -o Dir::Cache="$_ZORVE_APT_DIR/cache" -o Debug::NoLocking=1 \
        -o APT::Sandbox::User=root
}

_zorve_apt_prepare() {
    mkdir -p "$_ZORVE_APT_DIR/lists/partial" "$_ZORVE_APT_DIR/cache/archives/partial" "$_ZORVE_APT_DIR/none"
    local key=/usr/share/keyrings/debian-archive-keyring.gpg
    if [ ! -f "$_ZORVE_APT_DIR/sources.list" ]; then
        cat >"$_ZORVE_APT_DIR/sources.list.new" <<SRC
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main
SRC
        mv "$_ZORVE_APT_DIR/sources.list.new" "$_ZORVE_APT_DIR/sources.list"
    fi
    # Versions move only with point releases: the lists are refreshed once a day at most.
    if [ -z "$(find "$_ZORVE_APT_DIR/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null)" ]; then
        echo "debian-source: refreshing the source package lists (private)" >&2
        _zorve_apt apt-get -q update >&2
    fi
}

debian_source() {
    local name=$1
    _zorve_apt_prepare
    local version
    version=$(_zorve_apt apt-cache showsrc "$name" 2>/dev/null |
        awk -v n="$name" '/^Package:/{p=$2} /^Version:/ && p==n {print $2}' | sort -V | tail -n 1)
    if [ -z "$version" ]; then
        echo "debian-source: no source package $name in the lists" >&2
        return 1
    fi
    local dir=$ZORVE_WINDOWS_CACHE/src/$name-$version
    if [ ! -f "$dir/.unpacked" ]; then
        # Unpacked beside and moved in, so an interrupted download never passes for a source tree.
        rm -rf "$dir" "$dir.tmp"
        mkdir -p "$dir.tmp"
        (cd "$dir.tmp" && _zorve_apt apt-get -q source --only-source "$name=$version" >&2)
        local unpacked
        unpacked=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
        if [ -z "$unpacked" ]; then
            echo "debian-source: apt-get source $name=$version unpacked nothing" >&2
            return 1
        fi
        mv "$unpacked" "$dir"
        rm -rf "$dir.tmp"
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}
