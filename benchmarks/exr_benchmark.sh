#!/usr/bin/env bash
# Installs the benchmark's peer (OpenImageIO's oiiotool) when missing, builds the Release benchmarks and runs
# exr_benchmark; arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! dpkg-query -W -f='${Status}' openimageio-tools 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get install -y -q --no-install-recommends openimageio-tools ||
    echo "could not install openimageio-tools: the benchmark skips the peer"
fi

build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "${VELTRA_JOBS:-4}" --target exr_benchmark
"$build/benchmarks/exr_benchmark" "$@"
