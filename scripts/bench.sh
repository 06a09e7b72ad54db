#!/bin/bash
# Builds and runs the benchmark against a server it starts itself on
# loopback; prints one line per figure. Takes a minute or two.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$CORVANE_ROOT/scripts/xdisplay.sh"

bash "$CORVANE_ROOT/scripts/deps.sh"
bash "$CORVANE_ROOT/scripts/build.sh"
bash "$CORVANE_ROOT/scripts/wineprefix.sh"

cleanup() {
    corvane_wineserver -k 2>/dev/null || true
    corvane_display_stop
}
trap cleanup EXIT
corvane_display_start
# Wine's server prints a dump of its objects when a pseudo-terminal it holds
# hangs up (the serial figure ends its device); keep that off the figures.
corvane_wineserver_own
corvane_wine "$CORVANE_BUILD/bin/CorvdBench.exe" "$@" </dev/null
