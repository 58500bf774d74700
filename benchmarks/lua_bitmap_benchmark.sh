#!/usr/bin/env bash
# Installs the benchmark's peer (OpenImageIO's development files) when missing, builds the Release benchmark
# and runs lua_bitmap_benchmark; arguments go to the program. The peer is linked by this benchmark only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! dpkg-query -W -f='${Status}' libopenimageio-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get install -y -q --no-install-recommends libopenimageio-dev ||
    echo "could not install libopenimageio-dev: the benchmark skips the peer"
fi

build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "${VELTRA_JOBS:-4}" --target lua_bitmap_benchmark
"$build/benchmarks/lua_bitmap_benchmark" "$@"
