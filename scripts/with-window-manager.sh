#!/usr/bin/env bash
# Runs a command on the current display with a small window manager beside it: JUCE's X11 windows need the
# window-manager atoms it defines. scripts/test.sh runs the test suite through this inside xvfb-run.
set -uo pipefail
matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
wm=$!
sleep 1  # the manager sets up its atoms at start
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
