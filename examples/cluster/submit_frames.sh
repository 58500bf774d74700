#!/usr/bin/env bash
# Submits the frames of a camera sweep as one Slurm array job, PER_TASK frames per task; prints the job id.
#   submit_frames.sh SCENE TARGET OUT FIRST-LAST PER_TASK [sbatch options...]
# RENDER_OPTIONS (environment) holds more options of the program for every frame ("-s 256 --film-width 1920");
# VELTRA, TOTAL_FRAMES and the orbit settings of render_frames.sh are handed on. Slurm's own output of each task
# goes to OUT/slurm-JOB_TASK.out.
set -euo pipefail
if [ $# -lt 5 ]; then
  echo "usage: $0 SCENE TARGET OUT FIRST-LAST PER_TASK [sbatch options...]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
scene=$(realpath "$1") target=$2 out=$3 range=$4 per_task=$5
shift 5
first=${range%-*} last=${range#*-}
case "$first$last$per_task" in *[!0-9]*|"") echo "$0: the range is FIRST-LAST and PER_TASK a count" >&2; exit 2 ;; esac
[ "$per_task" -ge 1 ] && [ "$first" -le "$last" ] || { echo "$0: empty range or task size" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
tasks=$(( (last - first + per_task) / per_task ))
export SCENE="$scene" TARGET="$target" OUT="$out" FIRST_FRAME="$first" LAST_FRAME="$last" FRAMES_PER_TASK="$per_task"
export CLUSTER_SCRIPTS="$here" TOTAL_FRAMES="${TOTAL_FRAMES:-$last}" RENDER_OPTIONS="${RENDER_OPTIONS:-}" FRAME_LIST=""
sbatch --parsable --array="0-$((tasks - 1))" --output="$out/slurm-%A_%a.out" --export=ALL "$@" \
  "$here/frames_task.sbatch"
