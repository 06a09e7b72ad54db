#!/bin/bash
# Builds Corvane and runs Corvd.exe under Wine from build/run/ (the server
# keeps its configuration, log and lock file in its own folder). Without a
# DISPLAY it runs on a private Xvfb; Ctrl+C stops Wine and the display.
# Arguments are passed on to Corvd.exe.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$CORVANE_ROOT/scripts/xdisplay.sh"

bash "$CORVANE_ROOT/scripts/deps.sh"
bash "$CORVANE_ROOT/scripts/build.sh"
bash "$CORVANE_ROOT/scripts/wineprefix.sh"

run=$CORVANE_BUILD/run
mkdir -p "$run"
cp "$CORVANE_BUILD"/bin/{Corvd,CorvdCon,CorvdService}.exe "$run/"
# A first run starts with the sample: a shell on port 2323 for this
# computer, for today's clients (the server echoes, UTF-8 terminals).
[ -f "$run/Corvd.cfg" ] || cp "$CORVANE_ROOT/docs/Corvd.sample.cfg" "$run/Corvd.cfg"

stopping=
cleanup() {
    [ -n "$stopping" ] && return
    stopping=1
    corvane_wineserver -k 2>/dev/null || true
    corvane_display_stop
}
trap cleanup EXIT
trap 'exit 130' INT TERM
corvane_display_start
echo "run-server: Corvd.exe in $run on DISPLAY=$DISPLAY (Ctrl+C stops it)" >&2

cd "$run"
# In a session of its own, so that Ctrl+C reaches only this script; its
# trap then ends every Wine process of the prefix, then the display.
status=0
setsid env LC_ALL=ja_JP.UTF-8 wine Corvd.exe "$@" </dev/null &
wait $! || status=$?
exit $status
