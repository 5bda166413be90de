#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: carrowick-demo,
# the transfer program carrying out a sample workflow against a local Apache.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
BUILD_DIR="$build" "$root/scripts/build.sh" >/dev/null
exec "$build/bin/carrowick-demo"
