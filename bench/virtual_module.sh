#!/usr/bin/env bash
# voskar-virtual-module's own figures: 817 reads, each sent as the reply before it arrives, against
# the module answering at once and at the pace of a 9600 bit/s line (wall time and its ratio to
# the line's limit, 817 exchanges x 9 bytes x 10 bits / 9600 bit/s = 7.66 s; target 1.2 or less),
# and the module's CPU while an endless standard input (yes, /dev/zero) is fed to it. It prints
# figures and fails on nothing but a failed read. Takes about half a minute.
#
# Uses the programs in ./build/bin (or $VOSKAR_BUILD_DIR/bin); build them first.
set -euo pipefail
cd "$(dirname "$0")/.."
bench_name=virtual_module.sh
. bench/bench_setup.sh
reader="$build_dir/bin/voskar-paced-reader"
bench_programs "$cli" "$module" "$reader"

bench_work
clock_ticks=$(getconf CLK_TCK)

# The CPU seconds a process has used so far.
cpu_of() {
  awk -v hz="$clock_ticks" '{ sub(/^.*\) /, ""); printf "%.3f", ($12 + $13) / hz }' "/proc/$1/stat"
}

limit=$(awk 'BEGIN { printf "%.3f", 817 * 9 * 10 / 9600 }')
echo "817 reads, each sent as the reply before it arrives; the line's limit at 9600 bit/s: $limit s"
printf '%-18s %10s %10s %14s\n' module "wall [s]" "/ limit" "module CPU [s]"
for pace in "at once" "--line-speed 9600"; do
  options=(--at-once)
  [ "$pace" = "at once" ] || options=($pace)
  start_virtual_module "$module" "$work" "${options[@]}"
  wall=$("$reader" "$device") || {
    echo "virtual_module.sh: the read failed" >&2
    exit 1
  }
  awk -v p="$pace" -v w="$wall" -v l="$limit" -v c="$(cpu_of "$module_pid")" \
    'BEGIN { printf "%-18s %10.2f %10.3f %14.3f\n", p, w, w / l, c }'
  stop_virtual_module
done

echo
echo "endless standard input for 3 s; the module's CPU, and whether it still answers and ends on SIGTERM"
printf '%-18s %10s %10s %10s\n' input "CPU [s]" "CPU/wall" "answers"
for input in yes /dev/zero; do
  if [ "$input" = yes ]; then
    yes 'set SN1' | "$module" >"$work/endless.out" 2>/dev/null &
  else
    "$module" </dev/zero >"$work/endless.out" 2>/dev/null &
  fi
  pid=$!
  for _ in $(seq 1 100); do
    [ -s "$work/endless.out" ] && break
    sleep 0.05
  done
  sleep 3
  cpu=$(cpu_of "$pid")
  answers=no
  "$cli" --port "$(head -n 1 "$work/endless.out")" identify >/dev/null 2>&1 && answers=yes
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v i="$input" -v c="$cpu" -v a="$answers" 'BEGIN { printf "%-18s %10.3f %9.1f%% %10s\n", i, c, 100 * c / 3, a }'
  : >"$work/endless.out"
done
