#!/usr/bin/env bash
# The frame script's failure path, without Slurm: frames whose run fails are listed in OUT/failed/ with their exit
# status and the run's last lines, the script ends with 1, and resubmit_failed.sh finds exactly those frames.
#   render_frames_failure_test.sh PROGRAM
set -uo pipefail
program=$1
cluster="$(cd "$(dirname "$0")" && pwd)/../../examples/cluster"
work=$(mktemp -d)
# The program keeps its preferences at quit: this run's go to its own folder, never the user's.
export XDG_CONFIG_HOME="$work/config"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

VELTRA="$program" "$cluster/render_frames.sh" "$work/missing.vls" cornell "$work/out" 4 5 2> "$work/err"
status=$?
[ "$status" -eq 1 ] || fail "the script ended with $status for a missing scene, not 1"
for frame in 0004 0005; do
  [ -s "$work/out/failed/frame_$frame" ] || fail "frame $frame has no failure record"
  grep -q "^exit status 100" "$work/out/failed/frame_$frame" || fail "frame $frame's record lacks the exit status: $(cat "$work/out/failed/frame_$frame")"
  [ -e "$work/out/frame_$frame.png" ] && fail "frame $frame wrote an image"
done
grep -q "frame 4 failed (exit status 100)" "$work/err" || fail "the failure was not reported: $(cat "$work/err")"
# resubmit_failed.sh hands exactly the failed frames to sbatch (a stand-in that prints what it gets).
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$FRAME_LIST|$*"\n' > "$work/bin/sbatch"
chmod +x "$work/bin/sbatch"
touch "$work/missing.vls"
submitted=$(PATH="$work/bin:$PATH" TOTAL_FRAMES=5 "$cluster/resubmit_failed.sh" "$work/missing.vls" cornell "$work/out")
case "$submitted" in "4 5|"*"--array=0-1"*) ;; *) fail "resubmit_failed.sh submitted '$submitted'" ;; esac
echo "failed frames recorded and resubmitted"
