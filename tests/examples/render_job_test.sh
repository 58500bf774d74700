#!/usr/bin/env bash
# The headless render job driver (examples/render_job/run_render_job.lua) renders a batch job of the sample scene
# into its output folder and says so on standard output; a job name the project lacks fails the run.
#   render_job_test.sh PROGRAM SOURCE_FOLDER
set -uo pipefail
program=$1 source=$2
work=$(mktemp -d)
# The program keeps its preferences at quit: this run's go to its own folder, never the user's.
export XDG_CONFIG_HOME="$work/config"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
scene="$source/samples/cornell_box/cornell_box.vls"
driver="$source/examples/render_job/run_render_job.lua"

out=$("$program" "$scene" --script "$source/tests/examples/data/add_batch_job.lua" \
  -a "$source/resources/scripts/render_job_batch.lua" -a "$driver" -a "$work/frames" --no-gui 2> "$work/err")
status=$?
[ "$status" -eq 0 ] || fail "the driver ended with $status: $(tail -5 "$work/err")"
[ "$(ls "$work/frames" | wc -l)" -eq 1 ] || fail "the job wrote $(ls "$work/frames" | wc -l) files, not 1"
pngcheck -q "$work/frames"/*.png > /dev/null || fail "the frame is no valid PNG"
[ "$out" = "frame 1 of 1 rendered" ] || fail "standard output was '$out'"

"$program" "$scene" --script "$driver" -a "No such job" -a "$work/none" --no-gui > /dev/null 2> "$work/err"
status=$?
[ "$status" -eq 100 ] || fail "a missing job ended with $status, not 100"
grep -q "the project has no render job named 'No such job'" "$work/err" || fail "no error line: $(cat "$work/err")"
echo "render job rendered headless"
