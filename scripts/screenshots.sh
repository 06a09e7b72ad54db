#!/bin/bash
# Screenshots of Corvd for docs/: the frame with each menu of its menu bar
# open, each settings dialog, the tray popup, and the lists and a
# communication window with two clients at work. Corvd runs inside a Wine
# virtual desktop of its own on a private Xvfb (or $DISPLAY), so the
# pictures have Wine-drawn captions and a taskbar with the tray. Usage: screenshots.sh [FOLDER]
# (default docs/).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$CORVANE_ROOT/scripts/xdisplay.sh"

out=${1:-$CORVANE_ROOT/docs}
size=900x560
desktop=corvshots

bash "$CORVANE_ROOT/scripts/deps.sh"
bash "$CORVANE_ROOT/scripts/build.sh"
bash "$CORVANE_ROOT/scripts/wineprefix.sh"

run=$CORVANE_BUILD/shots
rm -rf "$run"
mkdir -p "$run" "$out"
cp "$CORVANE_BUILD"/bin/{Corvd,CorvdCon,CorvdService,CorvdShots}.exe "$run/"
cp -r "$CORVANE_BUILD/bin/help" "$run/"
# The frame where the pictures want it.
printf '(com=(mainWin=(((40)(30)(720)(420))(0)(1))))' >"$run/Corvd.cfg"

cleanup() {
    corvane_wineserver -k 2>/dev/null || true
    corvane_display_stop
}
trap cleanup EXIT
corvane_display_start

in_desktop() {
    (cd "$run" && corvane_wine explorer "/desktop=$desktop,$size" "$@" </dev/null >/dev/null 2>&1)
}
# The virtual desktop is the top-left part of the X screen.
shoot() {
    sleep 1.5
    import -display "$DISPLAY" -window root -crop "$size+0+0" +repage "$out/$1"
    echo "$out/$1"
}

in_desktop Corvd.exe &
server=$!
in_desktop CorvdShots.exe escape   # waits for the frame
sleep 2
shoot corvd-frame.png
i=1
for letter in F E S W H; do
    in_desktop CorvdShots.exe menu "$letter"
    shoot "corvd-menu-$i-$letter.png"
    in_desktop CorvdShots.exe escape
    i=$((i + 1))
done
# Every settings dialog. The listen-port dialog opens the communication
# method of each kind of port.
in_desktop CorvdShots.exe command 1007
shoot corvd-dialog-listen-port.png
for kind in 4000:shell 4001:com 4002:terminal; do
    in_desktop CorvdShots.exe click "${kind%%:*}"
    in_desktop CorvdShots.exe click 3600
    shoot "corvd-dialog-method-${kind#*:}.png"
    in_desktop CorvdShots.exe cancel
    sleep 0.5
done
in_desktop CorvdShots.exe cancel
for dialog in 1014:account 1013:policy 1003:log-file 1022:about; do
    sleep 0.5
    in_desktop CorvdShots.exe command "${dialog%%:*}"
    shoot "corvd-dialog-${dialog#*:}.png"
    in_desktop CorvdShots.exe cancel
done
sleep 0.5
in_desktop CorvdShots.exe tray
shoot corvd-tray-popup.png
in_desktop CorvdShots.exe escape
in_desktop CorvdShots.exe restore
in_desktop CorvdShots.exe exit
wait "$server" || true

# The lists and a communication window: a shell port whose window shows
# the typed input in red and the output in blue, a stopped port, a shared
# terminal, two accounts, and two logged-in clients typing.
shell_port=2323
printf '%s' "(com=(mainWin=(((20)(20)(850)(500))(0)(1)) policyLocal=(1) accounts=(i=(name=(alice) password=(114110144615637114) homeDir=(C:\\users) initCmd=(ver!0D!0A)) i=(name=(bob) password=(114110144615637114) homeDir=(D:\\work)))) port=(i=(portNo=($shell_port) fontStdin=(color=(255) style=(1)) fontStdout=(color=(16711680))) i=(portNo=(2424) stopF=(1)) i=(portNo=(2525) portType=(2))))" >"$run/Corvd.cfg"
in_desktop Corvd.exe &
server=$!
in_desktop CorvdShots.exe escape
sleep 3
# A client: log in as alice, then type each command of its arguments.
client() {
    exec 3<>"/dev/tcp/127.0.0.1/$shell_port"
    sleep 1; printf 'alice\r\n' >&3; sleep 1; printf 'abc\r\n' >&3; sleep 4
    for line in "$@"; do printf '%s\r\n' "$line" >&3; sleep 2; done
    cat <&3 >/dev/null &
}
(client "echo Hello from Corvane" "dir /w" "ver"; sleep 60) &
first=$!
(client "echo second client"; sleep 60) &
second=$!
sleep 20
in_desktop CorvdShots.exe tile
shoot corvd-lists-tiled.png
for n in 0 1 2; do
    in_desktop CorvdShots.exe list "$n"
    shoot "corvd-list-$n.png"
done
in_desktop CorvdShots.exe comm
shoot corvd-comm-window.png
in_desktop CorvdShots.exe quit
kill "$first" "$second" 2>/dev/null || true
wait "$server" || true
