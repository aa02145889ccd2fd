#!/usr/bin/env bash
# Reads, verifies and stores 64 routes against voskar-virtual-module at the real 100 ms tick, and
# prints for each: the engine ticks used, the wall time and its ratio to 817 x 100 ms (one byte per
# tick), and voskar-cli's CPU time. Targets: ratio at most 1.01, CPU at most 0.5 % of the wall time.
# It prints figures and fails on nothing but a failed transfer. Takes about 4.5 minutes.
#
# Uses the programs in ./build/bin (or $VOSKAR_BUILD_DIR/bin); build them first.
set -euo pipefail
cd "$(dirname "$0")/.."
bench_name=transfer.sh
. bench/bench_setup.sh
tick_ms=${VOSKAR_BENCH_TICK_MS:-100}  # a shorter tick only to try the script out
bench_programs "$cli" "$module"

bench_work

load=()
[ -f "$sample" ] && load=(--load "$sample")
start_virtual_module "$module" "$work" "${load[@]}"

ideal=$(awk -v t="$tick_ms" 'BEGIN { printf "%.3f", 817 * t / 1000 }')
echo "voskar-cli against voskar-virtual-module ($device), tick $tick_ms ms, 64 routes"
echo "ideal: 817 ticks x $tick_ms ms = $ideal s"
echo
printf '%-8s %7s %10s %8s %9s %9s\n' command ticks "wall [s]" "/ ideal" "CPU [s]" "CPU/wall"

# run NAME ARGS...: one command, timed by bash (wall, and the user and system CPU of the child).
run() {
  local name=$1
  shift
  bench_timed "$name" "$cli" --port "$device" --tick-ms "$tick_ms" "$@" --ticks
  bench_report "$name" "$ideal"
}

run read read "$work/read.txt"
run verify verify "$work/read.txt"
run store store "$work/read.txt" --scope all
