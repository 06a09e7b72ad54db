#!/bin/bash
# Runs a Windows program under the project's Wine prefix and returns its
# exit code. CMake uses this as the emulator for ctest and test discovery.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
[ -f "$CORVANE_PREFIX_STAMP" ] || bash "$CORVANE_ROOT/scripts/wineprefix.sh" >&2 || exit 1
exec env LC_ALL=ja_JP.UTF-8 wine "$@"
