#!/usr/bin/env bash
# The peer of cornell_benchmark: renders samples/cornell_box/cornell_box.obj with Blender Cycles (Debian's
# blender, installed here when missing) with Lambert BSDFs, the "light" material as an emission of strength
# 20, a black world, default bounces, no denoising, no adaptive sampling, seed 0, 512 x 512 at 64 samples on
# 8 threads, from (278, 273, -800) looking along +z with a 39.3 degree field of view. Prints samples per second
# (render time only) and the relative MSE against a reference of its own (4096 samples unless given).
# python3-numpy, which the figures need, is installed with it.
#   cornell_benchmark_cycles.sh [reference samples]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
obj="$here/../samples/cornell_box/cornell_box.obj"
reference=${1:-4096}
missing=()
command -v blender >/dev/null || missing+=(blender)
/usr/bin/python3 -c "import numpy" 2>/dev/null || missing+=(python3-numpy)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
blender -b --factory-startup --python-exit-code 1 --python "$here/cornell_benchmark_cycles.py" -- \
  "$obj" "$work" "$reference" 2>&1 | grep -E '^(Cycles|Goal|error)' || true
