#!/bin/bash
# Installs the Debian packages the build and the tests need; does nothing
# (quickly) when all are there.
set -euo pipefail

packages=(
    g++-mingw-w64-x86-64 cmake ninja-build libgtest-dev
    wine wine64 fonts-wine
    xvfb xauth fonts-ipafont-gothic imagemagick
    socat inetutils-telnet locales
)

# Wine's Unix side needs the glibc locale that LC_ALL names for its Wine
# processes: without it file names fall back to ASCII, and a file or folder
# with a Japanese name cannot be made or found.
have_japanese_locale() {
    locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && have_japanese_locale && exit 0

sudo=
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "deps: run as root to install packages" >&2; exit 1; }
    sudo=sudo
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "deps: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q "${missing[@]}"
fi
if ! have_japanese_locale; then
    echo "deps: generating the ja_JP.UTF-8 locale" >&2
    $sudo sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen
fi
