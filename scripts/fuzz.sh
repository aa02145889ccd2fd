#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# ./build-fuzz (or $VOSKAR_FUZZ_BUILD_DIR) and runs each of them for SECONDS (default 25), one
# after the other, or all at once with --side-by-side. Prints runs and coverage per target and
# fails when a target finds a crash; the input that crashed is kept in <build dir>/fuzz-findings/.
# The corpus grows in <build dir>/fuzz-corpus/ from one run to the next; the seeds come from
# examples/.
set -euo pipefail
cd "$(dirname "$0")/.."

side_by_side=0
if [ "${1:-}" = "--side-by-side" ]; then
  side_by_side=1
  shift
fi
seconds=${1:-25}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [--side-by-side] [SECONDS]" >&2
  exit 2
fi
build_dir=${VOSKAR_FUZZ_BUILD_DIR:-build-fuzz}
compiler=${VOSKAR_FUZZ_CXX:-clang++}
if ! command -v "$compiler" >/dev/null; then
  echo "fuzz.sh: $compiler is missing; scripts/install-deps.sh installs it." >&2
  exit 1
fi

# Only the core and the fuzz targets are built here: neither Qt nor the tests are configured.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" -DVOSKAR_WITH_QT=OFF \
  -DVOSKAR_BUILD_TESTS=OFF -DVOSKAR_BUILD_FUZZ=ON -DVOSKAR_WERROR="${VOSKAR_WERROR:-OFF}" >/dev/null
if ! grep -q '^VOSKAR_HAVE_LIBFUZZER:INTERNAL=1$' "$build_dir/CMakeCache.txt"; then
  echo "fuzz.sh: $compiler cannot build libFuzzer targets (Debian: clang and libclang-rt-dev)." >&2
  exit 1
fi
targets=(config-file route-slot plan-file)
cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]/#/voskar-fuzz-}"

corpus="$build_dir/fuzz-corpus"
findings="$build_dir/fuzz-findings"
logs="$build_dir/fuzz-logs"
mkdir -p "$findings" "$logs" "${targets[@]/#/$corpus/}" "$corpus/route-slot-seeds" "$corpus/plan-file-seeds"
# The plans of the examples and the benchmark seed the plan reader.
cp examples/*.plan bench/*.plan "$corpus/plan-file-seeds/"

# Seeds of the slot target: the 12-byte route slots of the example configuration.
slot_seeds() {
  local -a image=()
  local address value
  while IFS=: read -r address value; do
    [[ "$address" =~ ^[0-9A-F]{4}$ && "$value" =~ ^[0-9A-F]{2}$ ]] || continue
    image[16#$address]=$value
  done < <(tr -d '\r' < examples/stanice-zapad.txt)
  local route byte bytes
  for ((route = 0; route < 64; route++)); do
    bytes=""
    for ((byte = 0; byte < 12; byte++)); do
      bytes+="\\x${image[48 + 12 * route + byte]:-00}"
    done
    [[ "$bytes" =~ ^(\\x00)+$ ]] || printf '%b' "$bytes" > "$corpus/route-slot-seeds/route$((route + 1))"
  done
}
slot_seeds

if command -v llvm-symbolizer >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer)}
fi

run_target() {
  local name=$1
  shift
  "$build_dir/bin/voskar-fuzz-$name" "$corpus/$name" "$@" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" > "$logs/$name.log" 2>&1
}

report() {
  local name=$1 status=$2 log="$logs/$1.log"
  local runs rate done_line
  runs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$log")
  rate=$(awk '/^stat::average_exec_per_sec:/ { print $2 }' "$log")
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
  printf '%-12s runs %-10s per second %-7s %s\n' "$name" "${runs:-?}" "${rate:-?}" \
    "$(sed -E 's/.*(cov: [0-9]+) (ft: [0-9]+) (corp: [^ ]+).*/\1 \2 \3/' <<< "$done_line")"
  if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: voskar-fuzz-$name found a crash (exit $status); its report ends:" >&2
    grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|INITED)' "$log" | tail -n 40 >&2
    echo "fuzz.sh: the input is in $findings/; rerun it with $build_dir/bin/voskar-fuzz-$name FILE" >&2
  fi
}

declare -A args=(
  [config-file]="examples -dict=fuzz/config_file.dict"
  [route-slot]="$corpus/route-slot-seeds"
  [plan-file]="$corpus/plan-file-seeds"
)
declare -A status=()
if [ "$side_by_side" -eq 1 ]; then
  declare -A pids=()
  for name in "${targets[@]}"; do
    # shellcheck disable=SC2086
    run_target "$name" ${args[$name]} &
    pids[$name]=$!
  done
  for name in "${targets[@]}"; do
    status[$name]=0
    wait "${pids[$name]}" || status[$name]=$?
  done
else
  for name in "${targets[@]}"; do
    status[$name]=0
    # shellcheck disable=SC2086
    run_target "$name" ${args[$name]} || status[$name]=$?
  done
fi

failed=0
for name in "${targets[@]}"; do
  report "$name" "${status[$name]}"
  [ "${status[$name]}" -eq 0 ] || failed=1
done
exit "$failed"
