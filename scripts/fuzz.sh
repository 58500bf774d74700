#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (coverage, ASan and UBSan) into build/fuzz, writes their seed
# inputs with the project's own writers, and runs one target or all of them. (CI builds the same targets in the
# asan configuration as programs that replay their seeds and the saved findings, as the tests fuzz_replay.*.)
#   scripts/fuzz.sh [target|all] [seconds per target]     (default: all, 60 seconds each)
# Findings are written to build/fuzz/findings/<target>/; the corpus grows in build/fuzz/corpus/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-all}
seconds=${2:-60}
build="$root/build/fuzz"

command -v clang++ >/dev/null || { echo "clang++ is missing (apt-get install clang)" >&2; exit 2; }
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVELTRA_SANITIZE=fuzzer -DVELTRA_BUILD_FUZZERS=ON -DVELTRA_BUILD_TESTS=OFF >/dev/null
# Only the fuzz targets, the seed writers and what they link.
cmake --build "$build" -j "${VELTRA_JOBS:-4}" --target fuzz/all

seeds="$build/seeds"
ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_make_seeds" "$seeds"
ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_make_layout_seeds" "$seeds"

targets=()
if [ "$target" = all ]; then
  for program in "$build"/fuzz/fuzz_*; do
    name=$(basename "$program")
    case "$name" in fuzz_make_seeds | fuzz_make_layout_seeds) ;; *) targets+=("$name") ;; esac
  done
else
  targets=("$target")
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:malloc_limit_mb=2048:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for name in "${targets[@]}"; do
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings" "$seeds/$name"
  echo "== $name: $seconds s"
  "$build/fuzz/$name" "$corpus" "$seeds/$name" -max_total_time="$seconds" -rss_limit_mb=2560 -timeout=10 \
    -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 2>&1 | tail -n 20 || true
done
