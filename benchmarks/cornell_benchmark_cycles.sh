#!/usr/bin/env bash
# The peer of cornell_benchmark: renders samples/cornell_box/cornell_box.obj (or the OBJ given) and the sample
# scene's sphere (unless told not to) with
# Blender Cycles (Debian's blender, installed here when missing): Lambert BSDFs, the "light" material as an
# emission of radiance 20, a black world, 4 diffuse bounces, no clamping, no denoising, no adaptive sampling,
# seed 0, 512 x 512 at 64 samples on 8 threads, from (278, 273, -800) looking along +z with a 39.3 degree field
# of view, written as a linear float EXR. Prints the path tracing time that --debug-cycles reports and the
# samples per second from it; with a reference sample count also the relative MSE against a reference of its
# own (python3-numpy is installed for it). --size and --samples change the film's side and the samples per
# pixel, --threads the render threads (8). When Blender cannot be installed it prints one line saying so and
# ends with 3. --fog DENSITY makes the OBJ's "fog" material a scattering volume of that density.
#   cornell_benchmark_cycles.sh [--obj FILE] [--exr FILE] [--reference-spp N] [--without-sphere] [--size N]
#                               [--samples N] [--threads N] [--fog DENSITY]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
obj="$here/../samples/cornell_box/cornell_box.obj"
exr=""
reference=0
sphere=1
size=512
samples=64
threads=8
fog=0
while [ $# -gt 0 ]; do
  case "$1" in
    --exr) exr=$2; shift 2 ;;
    --reference-spp) reference=$2; shift 2 ;;
    --without-sphere) sphere=0; shift ;;
    --size) size=$2; shift 2 ;;
    --samples) samples=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --obj) obj=$2; shift 2 ;;
    --fog) fog=$2; shift 2 ;;
    *) echo "usage: $0 [--obj FILE] [--exr FILE] [--reference-spp N] [--without-sphere] [--size N] [--samples N] [--threads N] [--fog DENSITY]" >&2
       exit 2 ;;
  esac
done
for value in "$size" "$samples" "$reference" "$threads"; do
  case "$value" in
    ''|*[!0-9]*) echo "$0: --size, --samples, --threads and --reference-spp take whole numbers, not \"$value\"" >&2; exit 2 ;;
  esac
done
case "$fog" in
  ''|*[!0-9.]*|*.*.*|.) echo "$0: --fog takes a density such as 0.003, not \"$fog\"" >&2; exit 2 ;;
esac
if [ "$size" -lt 1 ] || [ "$samples" -lt 1 ] || [ "$threads" -lt 1 ]; then
  echo "$0: --size, --samples and --threads must be at least 1" >&2
  exit 2
fi

missing=()
command -v blender >/dev/null || missing+=(blender)
if [ "$reference" -gt 0 ]; then /usr/bin/python3 -c "import numpy" 2>/dev/null || missing+=(python3-numpy); fi
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  if ! $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
     ! command -v blender >/dev/null; then
    echo "Cycles: not run: Debian's ${missing[*]} could not be installed with apt-get"
    exit 3
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$exr" ] || exr="$work/cycles.exr"
log="$work/blender.log"
status=0
blender -b --factory-startup --debug-cycles --python-exit-code 1 --python "$here/cornell_benchmark_cycles.py" -- \
  "$obj" "$exr" "$reference" "$sphere" "$size" "$samples" "$threads" "$fog" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || [ ! -s "$exr" ]; then
  echo "Cycles: the render failed (blender ended with $status):"
  grep -iE 'error|exception' "$log" | tail -5 || tail -5 "$log"
  exit 1
fi
# --debug-cycles ends each render with a report whose "Path Tracing" row holds its path tracing wall time; the
# first report after the timed render's start is that render's. One awk reads the whole log (a reader that
# stopped at the first match would end a writer before it with a broken pipe, which pipefail turns into a failure).
seconds=$(awk '/^Cycles render begins/ { begun = 1 }
  begun && !found && $1 == "Path" && $2 == "Tracing" && $3 ~ /^[0-9]+(\.[0-9]+)?$/ { print $3; found = 1 }' "$log")
wall=$(sed -n 's/^Cycles wall seconds: //p' "$log")
if [ -z "$seconds" ]; then
  echo "Cycles: no \"Path Tracing\" time in the --debug-cycles report; the wall time of the render is used"
  seconds=$wall
fi
rate=$(awk -v s="$seconds" -v n="$size" -v spp="$samples" 'BEGIN { printf "%.3f", n * n * spp / s / 1e6 }')
echo "Cycles: $size x $size, $samples spp, $threads threads: path tracing $seconds s (wall $wall s), $rate M samples/s"
echo "Cycles path tracing seconds: $seconds"
[ "$exr" = "$work/cycles.exr" ] || echo "Cycles image: $exr"
grep -E '^Cycles relative MSE' "$log" || true
