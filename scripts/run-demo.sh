#!/usr/bin/env bash
# Starts the client and the demo application against it.
# Usage: scripts/run-demo.sh [build-dir] [client arguments...]
# DEMO_PORT picks another port than the client's default 1350 (both sides get it).
set -u
build=${1:-build}
port=${DEMO_PORT:-1350}
args=("${@:2}")
if [ "$port" != 1350 ]; then args+=(-p "$port"); fi
# The web engine's sandbox refuses to run for root (a build machine, a container): there the demo
# runs it without, as the tests do. A desktop user is never root and keeps the sandbox.
if [ "$(id -u)" = 0 ]; then export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"; fi
"$build/src/nwt" "${args[@]}" &
nwt=$!
runtime="$build/tools/demo-runtime/demo-runtime"
if [ -x "$runtime" ]; then
    # The client's listener needs a moment to come up; the runtime keeps trying meanwhile.
    "$runtime" --demo --port "$port" --retry 30 || echo "demo-runtime ended with exit code $?" >&2
fi
wait $nwt
