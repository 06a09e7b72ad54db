#!/bin/bash
# Installs what is missing, builds, and runs every test under Wine.
# Exits with ctest's status.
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

# One wineserver for the whole run: otherwise each test waits seconds for
# Wine's background processes to let go of ctest's output pipe. Those
# processes start with the warm-up, so they get /dev/null, not our output.
corvane_wineserver_own
corvane_wine cmd /c exit </dev/null >/dev/null 2>&1
# The first program started in a console of its own also starts Wine's
# console host; done here, so that the first shell session's relay does not
# miss its start-up time while that happens.
corvane_wine cmd /c start /wait /min cmd /c exit </dev/null >/dev/null 2>&1
# Wine's virtual desktop closes itself a moment after its last window has
# gone; a program that creates a window or a console just then fails (an X
# BadWindow error, a console without handles). A window of its own keeps
# the desktop up for the whole run; wineserver -k ends it.
corvane_wine notepad </dev/null >/dev/null 2>&1 &
# Let the desktop and its keeper settle before the first tests start their
# programs into it.
sleep 3

status=0
# A test that fails is run once more: under load Wine rarely fails a process
# or window start of its own. Every failure stays in the output, so a flaky
# test is visible even when its second run passes.
ctest --test-dir "$CORVANE_BUILD" --output-on-failure --no-tests=error --repeat until-pass:2 \
    -j "${CORVANE_JOBS:-2}" "$@" </dev/null || status=$?
exit $status
