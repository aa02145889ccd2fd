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
cli="$build_dir/bin/voskar-cli"
module="$build_dir/bin/voskar-virtual-module"
sample=examples/stanice-zapad.txt
bench_programs "$cli" "$module"

. scripts/virtual-module.sh
make_work_dir
bench_folders "$work"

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
  local ticks
  ticks=$(sed -n 's/^ticks: //p' "$work/$name.err")
  read -r wall user sys <"$work/$name.time"
  awk -v n="$name" -v k="$ticks" -v w="$wall" -v u="$user" -v s="$sys" -v l="$limit" 'BEGIN {
    printf "%-8s %7d %10.2f %8.3f %9.3f %8.2f%%\n", n, k, w, w / l, u + s, 100 * (u + s) / w }'
}

run read read "$work/read.txt"
run verify verify "$work/read.txt"
run store store "$work/read.txt" --scope all
