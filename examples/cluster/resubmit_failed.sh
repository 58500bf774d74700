#!/usr/bin/env bash
# Submits again the frames that a run of submit_frames.sh left in OUT/failed/ (one task per frame), with the same
# settings; prints the job id, or nothing when no frame failed.
#   resubmit_failed.sh SCENE TARGET OUT [sbatch options...]
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 SCENE TARGET OUT [sbatch options...]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
scene=$(realpath "$1") target=$2 out=$(cd "$3" && pwd)
shift 3
frames=()
for marker in "$out"/failed/frame_[0-9][0-9][0-9][0-9]; do
  [ -e "$marker" ] || continue
  name=$(basename "$marker")
  frames+=("$((10#${name#frame_}))")
done
[ ${#frames[@]} -gt 0 ] || exit 0
export SCENE="$scene" TARGET="$target" OUT="$out" CLUSTER_SCRIPTS="$here" FRAME_LIST="${frames[*]}"
export TOTAL_FRAMES="${TOTAL_FRAMES:?the TOTAL_FRAMES of the first submission}" RENDER_OPTIONS="${RENDER_OPTIONS:-}"
sbatch --parsable --array="0-$((${#frames[@]} - 1))" --output="$out/slurm-%A_%a.out" --export=ALL "$@" \
  "$here/frames_task.sbatch"
