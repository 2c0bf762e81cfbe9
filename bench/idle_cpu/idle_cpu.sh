#!/usr/bin/env bash
# Idle cost of the main window: the program connected to the simulated board with the
# Setup tab open, under Xvfb; its CPU time over DURATION seconds (default 30) as a share
# of one core. Last line: "idle-cpu: X %".
#   bench/idle_cpu/idle_cpu.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build}
DURATION=${DURATION:-30}
SETTLE=${SETTLE:-5}

cmake --build "$BUILD_DIR" --target veltmaster veltsim >/dev/null

WORK=$(mktemp -d "${TMPDIR:-/tmp}/idle-cpu.XXXXXX")
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

wait_for_line() {  # file, sed expression
    for _ in $(seq 100); do
        value=$(sed -n "$2" "$1")
        [ -n "$value" ] && { echo "$value"; return 0; }
        sleep 0.05
    done
    echo "idle-cpu: gave up waiting for $1" >&2
    return 1
}

"$BUILD_DIR/sim/board/veltsim" --tcp 0 --idle-timeout 0 </dev/null >"$WORK/sim.out" 2>&1 &
PIDS+=($!)
PORT=$(wait_for_line "$WORK/sim.out" 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p')

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
PIDS+=($!)
DISPLAY_NUMBER=$(wait_for_line "$WORK/display" 's/^\([0-9][0-9]*\)$/\1/p')

mkdir -p "$WORK/data/VeltMaster"
printf '[SETUP]\r\nRunAuto=0\r\nUseTcp=1\r\nTcpAdr=127.0.0.1\r\nTcpPort=%s\r\n' "$PORT" \
    >"$WORK/data/VeltMaster/VeltMaster.ini"
DISPLAY=":$DISPLAY_NUMBER" XDG_DATA_HOME="$WORK/data" "$BUILD_DIR/src/app/veltmaster" \
    >"$WORK/program.out" 2>&1 &
PROGRAM=$!
PIDS=("$PROGRAM" "${PIDS[@]}")

sleep "$SETTLE"
cpu_ticks() {  # utime + stime in clock ticks: of the process, or of one of its threads
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$PROGRAM/${1:-}stat"
}
start=$(cpu_ticks)
ui_start=$(cpu_ticks "task/$PROGRAM/")
sleep "$DURATION"
end=$(cpu_ticks)
ui_end=$(cpu_ticks "task/$PROGRAM/")
hz=$(getconf CLK_TCK)

echo "program: veltmaster connected to veltsim on 127.0.0.1:$PORT, Setup tab, Xvfb :$DISPLAY_NUMBER"
echo "window: $DURATION s, CPU time $(( end - start )) ticks at $hz Hz," \
    "of which the UI thread $(( ui_end - ui_start )), the other threads $(( end - start - ui_end + ui_start ))"
awk -v t=$(( end - start )) -v hz="$hz" -v d="$DURATION" \
    'BEGIN { printf "idle-cpu: %.2f %%\n", 100 * t / hz / d }'
