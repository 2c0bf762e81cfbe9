#!/usr/bin/env bash
# SIGTERM and SIGINT close the program as "Выход" does: it exits 0 and the settings
# file then holds the window's placement and the skin.
#   signal_close_test.sh <veltmaster>
set -euo pipefail
PROGRAM=$1
for signal in TERM INT; do
    WORK=$(mktemp -d)
    mkdir -p "$WORK/VeltMaster"
    printf '[SETUP]\nComDevice=/nonexistent/ttyVELT\n' >"$WORK/VeltMaster/VeltMaster.ini"
    QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$WORK" "$PROGRAM" >"$WORK/out" 2>&1 &
    pid=$!
    # Signal only once the program catches both (SigCgt bits 15 and 2).
    for _ in $(seq 200); do
        caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        [ -n "$caught" ] && (( (16#$caught & 0x4002) == 0x4002 )) && break
        sleep 0.02
    done
    kill -s "$signal" "$pid"
    rc=0
    wait "$pid" || rc=$?
    if [ "$rc" -ne 0 ]; then
        echo "SIG$signal: exit code $rc"; cat "$WORK/out"; exit 1
    fi
    for expected in '[FormBrnMain]' 'PanelDebugWidth=' 'SkinName=Ubuntu (internal)'; do
        if ! grep -qF "$expected" "$WORK/VeltMaster/VeltMaster.ini"; then
            echo "SIG$signal: $expected missing"; cat "$WORK/VeltMaster/VeltMaster.ini"; exit 1
        fi
    done
    rm -rf "$WORK"
done
echo "signals close the window and save the settings"
