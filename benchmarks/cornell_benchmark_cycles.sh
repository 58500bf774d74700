#!/usr/bin/env bash
# The peer of cornell_benchmark: renders samples/cornell_box/cornell_box.obj with Blender Cycles (Debian's
# blender, installed here when missing) with Lambert BSDFs, the "light" material as an emission of strength
# 20, a black world, default bounces, no denoising, no adaptive sampling, seed 0, 512 x 512 at 64 samples on
# 8 threads, from (278, 273, -800) looking along +z with a 39.3 degree field of view. Prints samples per second
# (from the path-tracing time of its report) and the relative MSE against a reference of its own (4096 samples
# unless given).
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
blender -b --factory-startup --debug-cycles --python-exit-code 1 --python "$here/cornell_benchmark_cycles.py" -- \
  "$obj" "$work" "$reference" >"$work/log" 2>&1 || true
grep -E '^(Cycles|error)' "$work/log" || true
# The render time without scene set-up: the "Path Tracing" wall time of the 64-sample image's path-tracing
# report (the second report; the first is the warm-up's).
awk '/^Cycles image render/ { image = 1 } image && $1 == "Path" && $2 == "Tracing" { print $3; exit }' "$work/log" |
  while read -r seconds; do
    awk -v s="$seconds" 'BEGIN { printf "Cycles path tracing: %.3f s, %.3f M samples/s\n", s, 512 * 512 * 64 / s * 1e-6 }'
  done
