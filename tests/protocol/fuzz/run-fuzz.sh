#!/usr/bin/env bash
# Builds the protocol fuzzer with clang in its own folder and runs it for a bounded time.
# usage: run-fuzz.sh SOURCE_DIR BUILD_DIR [SECONDS]
set -eu
src=$1
build=$2
seconds=${3:-45}
cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
    echo "clang++ not found; fuzzing skipped"
    exit 0
fi
cmake -S "$src/tests/protocol/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
      -DNWT_SOURCE_DIR="$src" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2
mkdir -p "$build/corpus" "$build/artifacts"
cp -n "$src/tests/protocol/fuzz/corpus/"* "$build/corpus/" 2>/dev/null || true
cd "$build"
exec ./fuzz_protocol -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -max_len=65536 \
     -artifact_prefix="$build/artifacts/" -print_final_stats=1 "$build/corpus"
