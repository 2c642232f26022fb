#!/usr/bin/env bash
# Installs every Debian package ZORVE needs to build, run and test. Safe to run again.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config git
    clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev
    qt6-base-dev libgl-dev
    libxlsxwriter-dev libfreexl-dev libzip-dev libexpat1-dev
    xvfb xauth xfonts-base fonts-liberation2 fonts-dejavu-core
    poppler-utils python3 python3-openpyxl
    desktop-file-utils appstream dpkg-dev fakeroot file groff-base shared-mime-info libxml2-utils
    lintian bash-completion
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        SUDO="sudo"
    else
        echo "install-deps: run as root or install sudo" >&2
        exit 1
    fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
# A fresh machine has empty package lists; refresh them when a package is unknown or lists are absent.
if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e lock -e partial)" ] \
    || ! apt-cache show "${missing[0]}" >/dev/null 2>&1; then
    $SUDO apt-get update
fi
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
