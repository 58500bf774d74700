#!/usr/bin/env bash
# Builds the thread library (TBB) for the race checker from Debian's source package of the installed
# version, into <folder>/install, for the tsan configuration (scripts/setup.sh tsan). Debian's own build is
# not instrumented, so the checker could not see how TBB hands work between its threads; this one is, and the
# test programs then run their parallel loops on many threads with no suppression of our code.
#   scripts/build-tsan-tbb.sh <folder>
set -euo pipefail
folder=$1
version=$(dpkg-query -W -f='${Version}' libtbb-dev)
source_package=$(dpkg-query -W -f='${source:Package}' libtbb-dev)
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

# Source packages come from the same archives as the binary ones.
sources=/etc/apt/sources.list.d/debian-src.sources
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  debian=/etc/apt/sources.list.d/debian.sources
  [ -f "$debian" ] || { echo "no $debian to take the source archives from" >&2; exit 1; }
  sed 's/^Types: deb$/Types: deb-src/' "$debian" | $sudo_cmd tee "$sources" >/dev/null
  $sudo_cmd apt-get update -q
fi

rm -rf "$folder/download" "$folder/src" "$folder/build"
mkdir -p "$folder/download"
(cd "$folder/download" && apt-get source -q --download-only "$source_package=$version")
dpkg-source -x "$folder/download/"*.dsc "$folder/src" >/dev/null
cmake -S "$folder/src" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTBB_SANITIZE=thread \
  -DTBB_TEST=OFF -DTBB_STRICT=OFF -DTBBMALLOC_BUILD=OFF -DTBB_DISABLE_HWLOC_AUTOMATIC_SEARCH=ON \
  -DCMAKE_INSTALL_PREFIX="$folder/install" >/dev/null
cmake --build "$folder/build" -j "${VELTRA_JOBS:-$(nproc)}"
cmake --install "$folder/build" >/dev/null
# What was built, so that an upgrade of the installed package rebuilds it.
echo "$version" > "$folder/install/version"
