#!/usr/bin/env bash
# The plug-in SDK as an author gets it: installs the build's SDK into a fresh prefix, checks that every public
# header compiles on its own, copies the example plug-in out of the source tree and builds it against that
# prefix alone, and checks that the plug-in exports its two entry points.
#   build-example.sh <build folder> <example source folder> <work folder>
set -euo pipefail
build=$1
example=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/sdk" >/dev/null
headers=("$work"/sdk/include/veltra/*.h)
[ ${#headers[@]} -gt 20 ] || { echo "the SDK holds only ${#headers[@]} headers" >&2; exit 1; }
for header in "${headers[@]}"; do
  echo "#include \"veltra/$(basename "$header")\"" |
    c++ -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I "$work/sdk/include" -x c++ - ||
    { echo "$(basename "$header") does not compile on its own" >&2; exit 1; }
done
cp -r "$example" "$work/source"
cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/sdk" >/dev/null
cmake --build "$work/build"
for entry in _VeltraModuleStart _VeltraModuleStop; do
  nm -D --defined-only "$work/build/veltra_example_plugin.so" | grep -q " $entry\$" ||
    { echo "the example plug-in does not export $entry" >&2; exit 1; }
done
echo "built $work/build/veltra_example_plugin.so against $work/sdk"
