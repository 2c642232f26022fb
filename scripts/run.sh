#!/usr/bin/env bash
# Builds ZORVE and opens the bundled example project with a simulated DRAXO behind it
# (zorve --demo: the simulator runs beside the program, the saved settings stay as they are).
# Without a display it runs a short tour with zorve-cli against the simulator instead.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build}
# The build's progress goes to stderr, so a first build that takes minutes is seen to move.
./scripts/build.sh >&2
BIN=$BUILD_DIR/bin
EXAMPLE=resources/examples/example.zrv

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$BIN/zorve" --demo "$EXAMPLE" "$@"
fi

echo "No display found (DISPLAY and WAYLAND_DISPLAY are not set), so the ZORVE window cannot open."
echo "Instead, a short tour with zorve-cli against the DRAXO simulator:"
echo

WORK=$(mktemp -d)
SIM_PID=
cleanup() {
    # Closing its standard input ends the simulator; the kill is for one that hangs.
    if [ -n "$SIM_PID" ]; then
        exec {SIM_IN}>&- 2>/dev/null || true
        wait "$SIM_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# A free port in the device's Ethernet range: the simulator refuses one that is taken.
PORT=
for attempt in $(seq 1 25); do
    candidate=$((10000 + (RANDOM + attempt * 37) % 1000))
    mkfifo "$WORK/in.$attempt"
    "$BIN/draxo-sim" --tcp "127.0.0.1:$candidate" --exit-with-stdin \
        <"$WORK/in.$attempt" >"$WORK/sim.out" 2>"$WORK/sim.err" &
    SIM_PID=$!
    exec {SIM_IN}>"$WORK/in.$attempt"
    for _ in $(seq 1 100); do
        if grep -qx ready "$WORK/sim.out" 2>/dev/null; then
            PORT=$candidate
            break 2
        fi
        kill -0 "$SIM_PID" 2>/dev/null || break
        sleep 0.1
    done
    exec {SIM_IN}>&-
    wait "$SIM_PID" 2>/dev/null || true
    SIM_PID=
done
if [ -z "$PORT" ]; then
    echo "The simulator could not be started:" >&2
    cat "$WORK/sim.err" >&2
    exit 1
fi

CLI="$BIN/zorve-cli"
CONNECTION=(--port "tcp:127.0.0.1:$PORT")
# The tour must not read or touch the user's communication settings.
export ZORVE_SETTINGS="$WORK/tour.conf"
step() {
    echo "\$ zorve-cli $*"
    "$CLI" "$@"
    echo
}

echo "Simulated DRAXO on 127.0.0.1 port $PORT."
echo
step show "$EXAMPLE"
if "$CLI" --help 2>&1 | grep -q '^  transfer '; then
    step transfer "$EXAMPLE" "${CONNECTION[@]}"
    step read "$WORK/readback.zrv" "${CONNECTION[@]}"
    step compare "$EXAMPLE" "${CONNECTION[@]}"
    echo "The project read back from the simulator matches the example."
else
    echo "(This build of zorve-cli has no device commands yet; the tour ends here.)"
fi
