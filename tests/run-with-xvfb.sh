#!/usr/bin/env bash
# Runs one test under a private Xvfb display, for tests that need a real X server.
set -u
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then exec "$@"; fi
for n in $(seq 90 140); do
    [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 0.5
    if kill -0 $xvfb 2>/dev/null; then
        DISPLAY=:$n "$@"; rc=$?
        kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null
        exit $rc
    fi
done
echo "no free display for Xvfb" >&2
exit 1
