#!/usr/bin/env bash
# Sets up, builds the release configuration and runs the main program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" release
"$root/build/release/app/veltra" --verbose
