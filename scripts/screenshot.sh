#!/bin/bash
# Saves a screenshot of the display the programs run on (the Xvfb started by
# test.sh or run-server.sh, or $DISPLAY). Usage: screenshot.sh [FILE.png]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

file=${1:-$CORVANE_BUILD/screenshot.png}
display=${DISPLAY:-}
if [ -z "$display" ] && [ -f "$CORVANE_BUILD/display" ]; then
    display=$(cat "$CORVANE_BUILD/display")
fi
[ -n "$display" ] || { echo "screenshot: no display; start scripts/run-server.sh first" >&2; exit 1; }
import -display "$display" -window root "$file"
echo "$file"
