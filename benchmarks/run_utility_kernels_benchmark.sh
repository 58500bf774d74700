#!/usr/bin/env bash
# Builds and runs the utility kernel benchmark (Release). Its peer is memcpy of the same buffers on the same
# threads, so nothing is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRA_SANITIZE= \
  -DVELTRA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$root/build/release" --target utility_kernels_benchmark -j "${VELTRA_JOBS:-3}"
"$root/build/release/benchmarks/utility_kernels_benchmark" "$@"
