#!/usr/bin/env bash
# Builds and runs the traversal benchmark (our traversal against Embree 3's rtcIntersect1). Embree comes from
# Debian's libembree-dev, installed here when missing; without it the Embree figures are skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! dpkg-query -W -f='${Status}' libembree-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  for attempt in 1 2 3 4 5; do
    $sudo_cmd apt-get install -y -q --no-install-recommends libembree-dev && break
    echo "apt-get failed (attempt $attempt), retrying" >&2
    sleep 10
  done || true
fi

cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$root/build/release" --target traversal_benchmark -j "${VELTRA_JOBS:-3}"
"$root/build/release/benchmarks/traversal_benchmark" "$@"
