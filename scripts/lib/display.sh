# Sourced by the scripts that start Quillo's window on a display of its own. Expects `fail`.

# Starts Xvfb on a free display; sets DISPLAY, and xvfb_pid for the caller to stop it.
start_display() {
    local number
    for number in $(seq 90 130); do
        [ -e "/tmp/.X$number-lock" ] && continue
        Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$number"
        for _ in $(seq 50); do
            xwininfo -root >/dev/null 2>&1 && return
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null || true
    done
    fail "Xvfb did not start"
}

# Waits until a window whose title starts with "Quillo" shows; fails, naming $1, after 20 seconds.
wait_for_window() {
    for _ in $(seq 100); do
        xwininfo -root -tree 2>/dev/null | grep -q '"Quillo' && return
        sleep 0.2
    done
    fail "$1 showed no window"
}
