#!/usr/bin/env bash
# Installs the Debian packages the project needs (only when one is missing), then configures and builds.
#   scripts/setup.sh [release|asan|tsan|bench]   (default: release; the build goes to build/<config>)
#   bench: a Release build with the benchmarks, and the peers they measure against (Embree, Blender).
#   tsan: links a TBB built for the race checker (scripts/build-tsan-tbb.sh), made once into build/tsan-tbb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-release}

packages=(
  build-essential dpkg-dev cmake ninja-build ccache lld pkg-config python3
  libgtest-dev libgmock-dev
  juce-modules-source
  libboost-dev libboost-iostreams-dev libboost-thread-dev libboost-system-dev
  libtbb-dev libopenvdb-dev libblosc-dev libopenexr-dev libimath-dev libosd-dev
  libfreeimage-dev libfreeimageplus-dev zlib1g-dev liblz4-dev libluajit-5.1-dev luajit
  libtinyxml2-dev libtclap-dev libhdf5-dev libgsl-dev
  xvfb openexr pngcheck python3-lz4 python3-numpy libxml2-utils lz4 zstd xz-utils gzip
  fonts-dejavu-core xauth matchbox-window-manager libxtst-dev libx11-dev xclip
  libspnav-dev libtinyobjloader-dev
  clang
)
[ "$config" = bench ] && packages+=(libembree-dev blender)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# One cache for every clone: paths below the source folder are hashed relative to it.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

case "$config" in
  release) cmake_args=(-DCMAKE_BUILD_TYPE=Release -DVELTRA_SANITIZE=) ;;
  # The asan configuration (the one CI runs) also builds every benchmark, with its peers where installed, and
  # every fuzz target as a replay test, so that none of them rots.
  asan)    cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DVELTRA_SANITIZE=address -DVELTRA_BUILD_BENCHMARKS=ON
                       -DVELTRA_FUZZ_REPLAY=ON) ;;
  tsan)    cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRA_SANITIZE=thread) ;;
  bench)   cmake_args=(-DCMAKE_BUILD_TYPE=Release -DVELTRA_SANITIZE= -DVELTRA_BUILD_BENCHMARKS=ON) ;;
  *) echo "unknown configuration: $config (release, asan, tsan or bench)" >&2; exit 2 ;;
esac

# The race checker's configuration links a TBB built for it from Debian's source of the installed version.
if [ "$config" = tsan ]; then
  tbb="$root/build/tsan-tbb"
  if [ "$(cat "$tbb/install/version" 2>/dev/null)" != "$(dpkg-query -W -f='${Version}' libtbb-dev)" ]; then
    "$root/scripts/build-tsan-tbb.sh" "$tbb"
  fi
  cmake_args+=(-DCMAKE_PREFIX_PATH="$tbb/install" -DTBB_DIR="$tbb/install/lib/cmake/TBB")
fi

build="$root/build/$config"
cmake -S "$root" -B "$build" -G Ninja "${cmake_args[@]}" >/dev/null
cmake --build "$build" -j "${VELTRA_JOBS:-$(nproc)}"
