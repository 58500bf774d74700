#!/usr/bin/env bash
#SBATCH --job-name=veltra-frames
#SBATCH --ntasks=1
# One task of the array job that submit_frames.sh and resubmit_failed.sh submit: the task renders its range of
# frames with render_frames.sh. The range comes from the array index: FRAME_LIST (frames by index, for a
# resubmission) or FIRST_FRAME + index * FRAMES_PER_TASK, at most LAST_FRAME.
set -uo pipefail
index=${SLURM_ARRAY_TASK_ID:?not run as a task of an array job}
if [ -n "${FRAME_LIST:-}" ]; then
  read -r -a frames <<< "$FRAME_LIST"
  first=${frames[$index]} last=${frames[$index]}
else
  first=$((FIRST_FRAME + index * FRAMES_PER_TASK))
  last=$((first + FRAMES_PER_TASK - 1))
  [ "$last" -gt "$LAST_FRAME" ] && last=$LAST_FRAME
fi
read -r -a options <<< "${RENDER_OPTIONS:-}"
exec "$CLUSTER_SCRIPTS/render_frames.sh" "$SCENE" "$TARGET" "$OUT" "$first" "$last" "${options[@]}"
