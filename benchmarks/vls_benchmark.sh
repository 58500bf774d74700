#!/bin/sh
# Builds the scene document benchmark in Release and runs it beside xmllint, installing xmllint from Debian
# (libxml2-utils) when it is missing. Arguments are passed to the benchmark (float3 count, file).
set -e
cd "$(dirname "$0")/.."
if ! command -v xmllint >/dev/null 2>&1; then
    apt-get install -y libxml2-utils >/dev/null 2>&1 || echo "xmllint could not be installed; its figure is skipped"
fi
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build/bench --target vls_benchmark -j "${VELTRA_JOBS:-3}" >/dev/null
build/bench/benchmarks/vls_benchmark "$@"
