#!/bin/bash
# Installs the Debian packages the build and the tests need; does nothing
# (quickly) when all are there.
set -euo pipefail

packages=(
    g++-mingw-w64-x86-64 cmake ninja-build libgtest-dev
    wine wine64 fonts-wine
    xvfb xauth fonts-ipafont-gothic imagemagick
    socat inetutils-telnet
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}" >&2
sudo=
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "deps: run as root to install packages" >&2; exit 1; }
    sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
