#!/usr/bin/env bash
# Builds every fuzz target (clang, libFuzzer, ASan and UBSan), and only them
# with what they link, into ./build-fuzz (or $FUZZ_BUILD_DIR) and runs each
# for SECONDS from its checked-in corpus, $FUZZ_JOBS targets at a time
# (default: half the cores). New inputs go to <build>/fuzz/<target>/corpus,
# never into the tree; a crash leaves its input in <build>/fuzz/<target>/
# and fails the script, which ends with one line per target. Warnings are
# errors under CI (CI=true), as in scripts/build.sh.
set -euo pipefail
if [[ $# -ne 1 || ! "$1" =~ ^[0-9]+$ || "$1" -eq 0 ]]; then
  echo "usage: scripts/fuzz.sh SECONDS" >&2
  exit 2
fi
seconds="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${FUZZ_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}"

"$root/scripts/install-deps.sh"
extra=()
if [[ "${CI:-}" == "true" ]]; then
  extra+=(-DVELTRANE_WERROR=ON)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELTRANE_FUZZ=ON -DVELTRANE_SANITIZE=ON -DVELTRANE_BENCHMARKS=OFF "${extra[@]}"

manifest="$build/fuzz-targets.txt"
[[ -s "$manifest" ]] || { echo "no fuzz targets listed in $manifest" >&2; exit 1; }
mapfile -t targets < <(cut -f1 "$manifest" | awk 'NF')
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs one target; its log and status land in <build>/fuzz/<target>/.
run_one() {
  local name="$1" corpus="$2" dict="$3"
  local out="$build/fuzz/$name"
  rm -rf "$out"
  mkdir -p "$out/corpus"
  local args=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$out/")
  [[ -n "$dict" ]] && args+=(-dict="$dict")
  # $FUZZ_SEED fixes the mutations and $FUZZ_RUNS the number of inputs tried
  # (SECONDS then only bounds the run): the test run's short pass sets both, so
  # it tries the same inputs every time and a red run shows again. Unset, each
  # run draws its own seed and goes on for SECONDS.
  [[ -n "${FUZZ_SEED:-}" ]] && args+=(-seed="$FUZZ_SEED")
  [[ -n "${FUZZ_RUNS:-}" ]] && args+=(-runs="$FUZZ_RUNS")
  local status=0
  (cd "$out" && "$build/bin/$name" "${args[@]}" "$out/corpus" ${corpus:+"$corpus"}) >"$out/log" 2>&1 || status=$?
  echo "$status" >"$out/status"
}

while IFS=$'\t' read -r name corpus dict; do
  [[ -n "$name" ]] || continue
  while (( $(jobs -rp | wc -l) >= jobs )); do
    wait -n || true
  done
  echo "fuzzing $name for ${FUZZ_RUNS:+$FUZZ_RUNS runs within }${seconds}s"
  run_one "$name" "$corpus" "$dict" &

done <"$manifest"
wait

failed=0
while IFS=$'\t' read -r name corpus dict; do
  [[ -n "$name" ]] || continue
  out="$build/fuzz/$name"
  status="$(cat "$out/status" 2>/dev/null || echo missing)"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log" | grep -o '[0-9]*$' || true)"
  if [[ "$status" == 0 ]]; then
    echo "ok      $name (${runs:-?} runs)"
  else
    echo "FAILED  $name (status $status; log $out/log)"
    failed=1
  fi
done <"$manifest"
exit "$failed"
