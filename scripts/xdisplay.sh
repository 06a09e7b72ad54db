# Sourced: corvane_display_start gives Wine an X display. With DISPLAY set
# it uses that one; otherwise it starts Xvfb on the first free display from
# :91 up, and corvane_display_stop ends that Xvfb again. The display in use
# is written to $CORVANE_BUILD/display so screenshot.sh can find it.

CORVANE_XVFB_PID=

corvane_display_start() {
    mkdir -p "$CORVANE_BUILD"
    if [ -n "${DISPLAY:-}" ]; then
        echo "$DISPLAY" >"$CORVANE_BUILD/display"
        return 0
    fi
    local n
    for n in $(seq 91 150); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        # A session of its own, so Ctrl+C in the terminal reaches the script,
        # which stops Wine first, and not the X server under Wine's feet.
        # Under Wine the processes of each shell session are X clients too:
        # with Xvfb's default of 256 clients a server holds only about 80
        # sessions, long before anything of its own runs out.
        setsid Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -maxclients 2048 >/dev/null 2>&1 </dev/null &
        CORVANE_XVFB_PID=$!
        local tries
        for tries in $(seq 100); do
            if [ -S "/tmp/.X11-unix/X$n" ]; then
                export DISPLAY=":$n"
                echo "$DISPLAY" >"$CORVANE_BUILD/display"
                return 0
            fi
            # Lost a race for this display number: try the next one.
            kill -0 "$CORVANE_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$CORVANE_XVFB_PID" 2>/dev/null
        wait "$CORVANE_XVFB_PID" 2>/dev/null
        CORVANE_XVFB_PID=
    done
    echo "xdisplay: could not start Xvfb" >&2
    return 1
}

corvane_display_stop() {
    if [ -n "$CORVANE_XVFB_PID" ]; then
        kill "$CORVANE_XVFB_PID" 2>/dev/null
        wait "$CORVANE_XVFB_PID" 2>/dev/null
        CORVANE_XVFB_PID=
        rm -f "$CORVANE_BUILD/display"
    fi
    return 0
}
