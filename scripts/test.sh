#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as
# built normally (./build or $BUILD_DIR), then again under AddressSanitizer
# and UBSan ($BUILD_DIR-asan); then builds every fuzz target with clang as
# scripts/fuzz.sh does ($BUILD_DIR-fuzz) and runs each from its corpus, a
# target per core, for a fixed number of inputs within $FUZZ_SECONDS
# (default 60), so the fuzz build keeps building. Under CI (CI=true), or with
# less than 30 GiB free, each build is removed once its tests pass: the three
# builds side by side need more disk than a CI machine may have free (ccache
# keeps the next build quick).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
asan="$build-asan"
free_build() {
  local free_kib
  free_kib="$(df -Pk "$1" | awk 'NR == 2 { print $4 }')"
  if [[ "${CI:-}" == "true" || "$free_kib" -lt $((30 * 1024 * 1024)) ]]; then
    echo "test.sh: removing $1 to free its disk"
    rm -rf "$1"
  fi
}
"$root/scripts/install-deps.sh"
BUILD_DIR="$build" "$root/scripts/build.sh"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
free_build "$build"

# Benchmarks only show speed, which a sanitizer build does not.
BUILD_DIR="$asan" "$root/scripts/build.sh" -DVELTRANE_SANITIZE=ON -DVELTRANE_BENCHMARKS=OFF
# The leak checker's own record of modules' thread-local blocks goes stale
# when a test host unloads its plug-ins, and reading it then crashes the
# checker at exit, depending on the process's layout; the blocks are still
# found through the threads' own records, so it is left off.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$asan" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
free_build "$asan"

# The fuzz build is the one clang build: only the fuzz targets and what they
# link, each run briefly (a target is one thread: one per core).
FUZZ_SEED="${FUZZ_SEED:-1}" FUZZ_RUNS="${FUZZ_RUNS:-10000}" FUZZ_BUILD_DIR="$build-fuzz" \
  FUZZ_JOBS="${FUZZ_JOBS:-$(nproc)}" bash "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}"
