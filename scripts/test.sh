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
cd "$root/build/$config"
ctest --output-on-failure -j "$(nproc)" --timeout 600
