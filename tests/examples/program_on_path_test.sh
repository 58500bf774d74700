#!/usr/bin/env bash
# The program started by its bare name through PATH, from another folder, as the README runs it, finds the data
# file beside itself: a script run prints what the script prints and ends with 0.
#   program_on_path_test.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
# The program keeps its preferences at quit: this run's go to its own folder, never the user's.
export XDG_CONFIG_HOME="$work/config"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
echo 'print("hello")' > "$work/hello.lua"
out=$(cd "$work" && PATH="$(dirname "$program"):$PATH" "$(basename "$program")" --script hello.lua --no-gui 2> "$work/err")
status=$?
[ "$status" -eq 0 ] || fail "the run ended with $status: $(tail -5 "$work/err")"
[ "$out" = "hello" ] || fail "standard output was '$out'"
echo "the program on the path runs"
