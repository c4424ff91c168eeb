#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Quarrow needs. Run as root.
set -euo pipefail
packages=(
    cmake g++ make pkg-config git
    qt6-base-dev libgl-dev libpcre2-dev libxlsxwriter-dev libx11-dev libxtst-dev
    libarchive-dev libpoppler-cpp-dev
    libbenchmark-dev
    fonts-liberation2 xvfb xauth
    unzip libreoffice-calc-nogui
    clang-format clang libclang-rt-14-dev
    ripgrep time python3 parallel
    dpkg-dev file appstream desktop-file-utils man-db zsh fish lintian
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
