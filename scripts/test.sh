#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as
# built normally (./build or $BUILD_DIR), then again under AddressSanitizer
# and UBSan ($BUILD_DIR-asan).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
asan="$build-asan"
"$root/scripts/install-deps.sh"
BUILD_DIR="$build" "$root/scripts/build.sh"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600)

# Benchmarks only show speed, which a sanitizer build does not.
BUILD_DIR="$asan" "$root/scripts/build.sh" -DVELTRANE_SANITIZE=ON -DVELTRANE_BENCHMARKS=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$asan" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
