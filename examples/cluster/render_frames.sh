#!/usr/bin/env bash
# Renders frames FIRST..LAST of a camera sweep through the command line, one program run per frame: frame f of
# TOTAL looks at the orbit's centre from an angle that goes from -SWEEP/2 to +SWEEP/2 degrees about the vertical
# axis. Each frame is written to OUT/frame_NNNN.png; a frame whose run fails leaves OUT/failed/frame_NNNN (the
# exit status and the run's last lines) for resubmit_failed.sh, and the script ends with 1 if any frame failed.
#   render_frames.sh SCENE TARGET OUT FIRST LAST [more options of the program...]
# Settings (environment): VELTRA (the program; default: veltra on PATH, else build/release/ui/app/veltra),
# TOTAL_FRAMES (default LAST), ORBIT_CENTER ("x y z", default the sample box's "278 273 0"), ORBIT_RADIUS
# (default 800), ORBIT_HEIGHT (the camera's y, default 273), SWEEP (degrees, default 40).
set -uo pipefail
if [ $# -lt 5 ]; then
  echo "usage: $0 SCENE TARGET OUT FIRST LAST [options of the program...]" >&2
  exit 2
fi
scene=$1 target=$2 out=$3 first=$4 last=$5
shift 5
root=$(cd "$(dirname "$0")/../.." && pwd)
program=${VELTRA:-$(command -v veltra || echo "$root/build/release/ui/app/veltra")}
total=${TOTAL_FRAMES:-$last}
read -r cx cy cz <<< "${ORBIT_CENTER:-278 273 0}"
radius=${ORBIT_RADIUS:-800}
height=${ORBIT_HEIGHT:-273}
sweep=${SWEEP:-40}
case "$first$last$total" in *[!0-9]*) echo "$0: FIRST, LAST and TOTAL_FRAMES are frame numbers" >&2; exit 2 ;; esac
mkdir -p "$out/failed" || exit 1

failures=0
for ((frame = first; frame <= last; frame++)); do
  name=$(printf 'frame_%04d' "$frame")
  # The camera of this frame, on a circle about the centre.
  read -r x z < <(awk -v f="$frame" -v n="$total" -v s="$sweep" -v r="$radius" -v cx="$cx" -v cz="$cz" 'BEGIN {
    t = (n > 1) ? (f - 1) / (n - 1) : 0.5; a = (t - 0.5) * s * 3.14159265358979 / 180;
    printf "%.4f %.4f\n", cx + r * sin(a), cz - r * cos(a) }')
  log="$out/failed/$name.log"
  status=0
  "$program" "$scene" --target-node "$target" --cam-pos-x "$x" --cam-pos-y "$height" --cam-pos-z "$z" \
    --cam-target-x "$cx" --cam-target-y "$cy" --cam-target-z "$cz" -o "$out/$name.png" --exit "$@" \
    > "$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ] && [ -s "$out/$name.png" ]; then
    rm -f "$log" "$out/failed/$name"
  else
    { echo "exit status $status"; tail -5 "$log"; } > "$out/failed/$name"
    rm -f "$log"
    echo "frame $frame failed (exit status $status): see $out/failed/$name" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
