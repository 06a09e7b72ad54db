#!/bin/bash
# Creates the project's Wine prefix ($CORVANE_WINEPREFIX, default build/wine):
# Wine's own fonts, and the Japanese font substitutes the user interface
# needs. A stamp file makes a second run instant.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

stamp=$CORVANE_PREFIX_STAMP
[ -f "$stamp" ] && exit 0

mkdir -p "$(dirname "$WINEPREFIX")"
# ctest may start several test programs at once in a fresh build; only one
# of them creates the prefix.
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$stamp" ] && exit 0

echo "wineprefix: creating $WINEPREFIX" >&2
# Without the overrides wineboot offers to download Mono and Gecko, which
# waits for a click when a display is present. We need neither.
WINEDLLOVERRIDES="mscoree=;mshtml=" corvane_wine wineboot -i >/dev/null 2>&1

# Debian's Wine does not find its own fonts; without them caption buttons
# draw as letters and Tahoma is missing.
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
cp /usr/share/wine/fonts/*.ttf "$fonts/"

# The Japanese family name links; the English one does not. "MS UI Gothic"
# also makes Wine link Tahoma to it, so menus and captions show Japanese.
# Every program runs in a Wine-drawn virtual desktop with a taskbar: windows
# get captions and the tray icon a home without a window manager, and
# destroying a top-level window no longer waits 2 s for a window manager
# that Xvfb does not have.
reg=$WINEPREFIX/corvane-settings.reg
{
    printf '\xff\xfe'
    printf '%s\r\n' \
        'Windows Registry Editor Version 5.00' '' \
        '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
        '"MS UI Gothic"="IPA Pゴシック"' \
        '"ＭＳ ゴシック"="IPA Pゴシック"' \
        '"ＭＳ Ｐゴシック"="IPA Pゴシック"' \
        '"MS Gothic"="IPA Pゴシック"' \
        '"MS PGothic"="IPA Pゴシック"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer]' \
        '"Desktop"="Default"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' \
        '"Default"="1280x800"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops\Default]' \
        '"EnableShell"=dword:00000001' '' | iconv -f UTF-8 -t UTF-16LE
} >"$reg"
corvane_wine regedit /S "$reg" >/dev/null 2>&1

# Let the server write the registry to disk before anyone relies on it.
corvane_wineserver -w
touch "$stamp"
