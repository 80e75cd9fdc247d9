#!/usr/bin/env bash
# Starts the client and, when it is built, the demo application against it.
set -u
build=${1:-build}
"$build/src/nwt" "${@:2}" &
nwt=$!
if [ -x "$build/tools/demo-runtime/demo-runtime" ]; then
    sleep 2
    "$build/tools/demo-runtime/demo-runtime" --demo
fi
wait $nwt
