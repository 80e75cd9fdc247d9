#!/usr/bin/env bash
# Runs every benchmark; each prints its own numbers (nothing here passes or fails on time).
set -u
build=${1:-build}
for b in "$build"/bench/*/bench_* "$build"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    QT_QPA_PLATFORM=offscreen "$b"
done
