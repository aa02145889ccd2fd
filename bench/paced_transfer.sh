#!/usr/bin/env bash
# Reads, verifies and stores 64 routes with reply pacing (voskar-cli --fast) against
# voskar-virtual-module at the pace of a 9600 bit/s line, at the real 100 ms tick, and prints for
# each: the wall time and its ratio to the line's limit, 817 exchanges x 9 bytes x 10 bits /
# 9600 bit/s = 7.66 s (target: 1.2 or less), and voskar-cli's CPU time. It prints figures and fails
# on nothing but a failed transfer. Takes about half a minute.
#
# Uses the programs in ./build/bin (or $VOSKAR_BUILD_DIR/bin); build them first.
set -euo pipefail
cd "$(dirname "$0")/.."
bench_name=paced_transfer.sh
. bench/bench_setup.sh
bench_programs "$cli" "$module"

bench_work

start_virtual_module "$module" "$work" --load "$sample" --line-speed 9600

limit=$(awk 'BEGIN { printf "%.3f", 817 * 9 * 10 / 9600 }')
echo "voskar-cli --fast against voskar-virtual-module --line-speed 9600 ($device), tick 100 ms, 64 routes"
echo "the line's limit: 817 exchanges x 9 bytes x 10 bits / 9600 bit/s = $limit s"
echo
printf '%-8s %7s %10s %8s %9s %9s\n' command ticks "wall [s]" "/ limit" "CPU [s]" "CPU/wall"

# run NAME ARGS...: one command, timed by bash (wall, and the user and system CPU of the child).
run() {
  local name=$1
  shift
  bench_timed "$name" "$cli" --fast --port "$device" "$@" --ticks
  bench_report "$name" "$limit"
}

run read read "$work/read.txt"
run verify verify "$work/read.txt"
run store store "$work/read.txt" --scope all
