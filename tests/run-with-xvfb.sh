#!/usr/bin/env bash
# Runs one test under a private Xvfb display, for tests that need a real X server.
# Xvfb picks the display number itself (-displayfd): tests started at the same moment never end up
# on one server, where the first to finish would take the display away from the other.
set -u
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then exec "$@"; fi
numberfile=$(mktemp)
trap 'rm -f "$numberfile"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 200); do
    number=$(tr -dc '0-9' <"$numberfile")
    [ -n "$number" ] && break
    kill -0 $xvfb 2>/dev/null || break
    sleep 0.05
done
if [ -z "${number:-}" ]; then
    echo "Xvfb did not start" >&2
    kill $xvfb 2>/dev/null
    exit 1
fi
# The tests that wait for the client to come to rest watch the X server too: the client may be
# waiting for it.
DISPLAY=:$number NWT_TEST_XSERVER_PID=$xvfb "$@"; rc=$?
kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null
exit $rc
