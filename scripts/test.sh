#!/usr/bin/env bash
# Sets up, builds the sanitizer configuration (AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# every test. scripts/test.sh tsan runs the suite under ThreadSanitizer instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-asan}
"$root/scripts/setup.sh" "$config"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt}"
cd "$root/build/$config"
ctest_run=(ctest --output-on-failure -j "$(nproc)" --timeout 600)
# The GUI tests (label gui) need a display: without one they run on a virtual screen with a window manager.
display=()
if [ -z "${DISPLAY:-}" ]; then
  display=(xvfb-run -a -s "-screen 0 1920x1080x24" "$root/scripts/with-window-manager.sh")
fi
# Everything but the window tests, then the window tests. A window test drives real windows through the window
# system, whose own pointer moves can reach a loaded machine's event loop out of turn; a failed window test is
# run up to twice more (and reported if it fails a third time). No other test is repeated.
status=0
"${ctest_run[@]}" -LE gui || status=$?
"${display[@]}" "${ctest_run[@]}" -L gui --repeat until-pass:3 || status=$?
exit "$status"
