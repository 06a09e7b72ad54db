#!/bin/bash
# Configures (when there is no build system yet) and builds into
# $CORVANE_BUILD (default build/). Later CMake changes and new files are
# picked up by the build itself.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

if [ ! -f "$CORVANE_BUILD/build.ninja" ] && [ ! -f "$CORVANE_BUILD/Makefile" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$CORVANE_ROOT" -B "$CORVANE_BUILD" "${generator[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$CORVANE_ROOT/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE="${CORVANE_BUILD_TYPE:-Debug}"
fi
cmake --build "$CORVANE_BUILD" -j "${CORVANE_JOBS:-2}"
