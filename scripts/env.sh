# Sourced by the other scripts: where things are, and Wine's settings.
CORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CORVANE_BUILD=${CORVANE_BUILD:-$CORVANE_ROOT/build}
# A project-local prefix, never ~/.wine.
export WINEPREFIX=${CORVANE_WINEPREFIX:-$CORVANE_BUILD/wine}
export WINEDEBUG=-all
# Present once wineprefix.sh has finished; bump it when the recipe changes.
CORVANE_PREFIX_STAMP=$WINEPREFIX/.corvane-prefix-1

# Wine must see a Japanese locale (ANSI code page 932); scripts/deps.sh
# generates the glibc locale, without which Japanese file names fail. It is
# set only in the environment of Wine's processes, so that a shell on a
# machine without it does not warn.
corvane_wine() {
    env LC_ALL=ja_JP.UTF-8 wine "$@"
}
corvane_wineserver() {
    env LC_ALL=ja_JP.UTF-8 wineserver "$@"
}
# One persistent server of our own for a whole run. A server still ending
# after an earlier run (or left by an interrupted one) would leave the start
# to nothing: the run would then go on with servers that come and go, and
# with programs that hang when theirs goes. So that one is ended first and
# waited for.
corvane_wineserver_own() {
    corvane_wineserver -k </dev/null >/dev/null 2>&1 || true
    corvane_wineserver -w </dev/null >/dev/null 2>&1 || true
    corvane_wineserver -p </dev/null >/dev/null 2>&1
}
