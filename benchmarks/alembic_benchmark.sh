#!/usr/bin/env bash
# Installs the benchmark's peer (tinyobjloader) when missing, builds the Release benchmarks and runs
# alembic_benchmark; the argument is the number of quads of the mesh (default 4 million).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! dpkg-query -W -f='${Status}' libtinyobjloader-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get install -y -q --no-install-recommends libtinyobjloader-dev ||
    echo "could not install libtinyobjloader-dev: the benchmark skips the peer"
fi

build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "${VELTRA_JOBS:-4}" --target alembic_benchmark
"$build/benchmarks/alembic_benchmark" "$@"
