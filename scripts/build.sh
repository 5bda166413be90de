#!/usr/bin/env bash
# Configures and builds into ./build (or $BUILD_DIR) with Ninja.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
extra=()
if [[ "${CI:-}" == "true" ]]; then
  extra+=(-DVELTRANE_WERROR=ON)
fi
cmake -S "$root" -B "$build" -G Ninja "${extra[@]}" "$@"
cmake --build "$build" -j "$(nproc)"
