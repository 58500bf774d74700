#!/usr/bin/env bash
# Installs the benchmark's peers (xz, zstd, gzip, lz4, tar) when missing, builds the Release benchmarks and
# runs package_benchmark; arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

peers=(xz-utils zstd gzip lz4 tar)
missing=()
for p in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    echo "could not install ${missing[*]}: the benchmark skips what is missing"
fi

build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "${VELTRA_JOBS:-4}" --target package_benchmark
"$build/benchmarks/package_benchmark" "$@"
