#!/usr/bin/env bash
# Builds and runs the emitter table and UV hierarchy benchmark (Release). It has no outside peer: the floors it
# prints are single passes over the same data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRA_BUILD_BENCHMARKS=ON \
  -DVELTRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/bench" --target emitter_uv_benchmark -j "${VELTRA_JOBS:-4}"
"$root/build/bench/benchmarks/emitter_uv_benchmark" "$@"
