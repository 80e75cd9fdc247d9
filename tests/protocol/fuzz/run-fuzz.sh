#!/usr/bin/env bash
# Builds the protocol fuzzer with clang in its own build folder and runs it for a bounded time. The
# run's corpus and crash inputs live in a scratch folder of its own, removed afterwards; a crash's
# input is in the log (libFuzzer prints it in Base64).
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
scratch=$(mktemp -d "${TMPDIR:-/tmp}/nwt-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$scratch/artifacts"
cp "$src/tests/protocol/fuzz/corpus/"* "$scratch/corpus/" 2>/dev/null || true
cd "$scratch"
"$build/fuzz_protocol" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -max_len=65536 \
    -artifact_prefix="$scratch/artifacts/" -print_final_stats=1 "$scratch/corpus"
