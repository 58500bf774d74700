#!/usr/bin/env bash
# Sets up and builds the release configuration, then renders the bundled Cornell box scene headless from the
# command line (the progress line shows when standard error is a terminal) and prints the two image paths
# and the program's exit status.
#   scripts/demo.sh [output folder]   (default: build/release/demo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" release
out=${1:-"$root/build/release/demo"}
mkdir -p "$out"
out=$(cd "$out" && pwd)
status=0
"$root/build/release/ui/app/veltra" "$root/samples/cornell_box/cornell_box.vls" --target-node cornell --samples 64 \
  -o "$out/cornell_box.png" --output-exr "$out/cornell_box.exr" --exit || status=$?
echo "PNG: $out/cornell_box.png"
echo "EXR: $out/cornell_box.exr"
echo "exit status: $status"
exit "$status"
