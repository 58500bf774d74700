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
# Programs the tests start keep their preferences and window layout at quit: the run gets a configuration folder of
# its own, so that neither the user's files nor those of an earlier run change what a test sees.
test_configuration=$(mktemp -d)
trap 'rm -rf "$test_configuration"' EXIT
export XDG_CONFIG_HOME="$test_configuration"
cd "$root/build/$config"
ctest_run=(ctest --output-on-failure -j "$(nproc)" --timeout 600)
# The GUI tests (label gui) need a display: without one they run on a virtual screen with a window manager.
display=()
if [ -z "${DISPLAY:-}" ]; then
  display=(xvfb-run -a -s "-screen 0 1920x1080x24" "$root/scripts/with-window-manager.sh")
fi
# One run of every test. The window tests (label gui) take the display one at a time (their RESOURCE_LOCK) and
# start first (their COST); the other tests run beside them without a display (their DISPLAY is unset), so the
# cores are busy while a window test waits for the window system. No test is repeated but a failed window test,
# and that only as a measured fallback: a failed window test runs up to twice more; one that then passes is a
# flake to find, not a pass: the summary at the end names every retried test under "Flaky:", and one that fails
# again fails the run. A failed test of any other kind fails the run at once.
failed_log=Testing/Temporary/LastTestsFailed.log
status=0
retried=()
still_failing=" "
if ! "${display[@]}" "${ctest_run[@]}"; then
  window_tests=" $(ctest -N -L gui | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ') "
  failed=()
  [ -f "$failed_log" ] && mapfile -t failed < <(sed 's/^[0-9]*://' "$failed_log")
  [ ${#failed[@]} -gt 0 ] || status=1
  for name in "${failed[@]}"; do
    case "$window_tests" in *" $name "*) retried+=("$name") ;; *) status=1 ;; esac
  done
  if [ ${#retried[@]} -gt 0 ]; then
    echo "Retrying the failed window tests: ${retried[*]}"
    pattern=$(printf '%s\n' "${retried[@]}" | sed 's/[^A-Za-z0-9_]/\\&/g' | paste -sd '|')
    if ! "${display[@]}" "${ctest_run[@]}" -R "^(${pattern})\$" --repeat until-pass:2; then
      status=1
      still_failing=" $(sed 's/^[0-9]*://' "$failed_log" | tr '\n' ' ') "
    fi
  fi
fi
flaky=()
for name in "${retried[@]}"; do
  case "$still_failing" in *" $name "*) ;; *) flaky+=("$name") ;; esac
done
echo "Flaky: ${flaky[*]:-none}"
exit "$status"
