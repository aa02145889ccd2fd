#!/usr/bin/env bash
# A one-route change stored with only the changes (voskar-cli store FILE --changes-from BASE) at the
# real 100 ms tick, against voskar-virtual-module at the pace of a 9600 bit/s line: for the store
# alone and for the store with its read-back, the engine ticks, the wall time, and the write and
# read requests that the module logged. Targets: 12 writes or fewer and under 1.5 s for the store,
# against 816 writes and 81.6 s for a store of everything (voskar-cli asks the module's capacity
# first: two exchanges more than the window's store). It prints figures and fails on nothing
# but a failed store. Takes a few seconds.
#
# Uses the programs in ./build/bin (or $VOSKAR_BUILD_DIR/bin); build them first.
set -euo pipefail
cd "$(dirname "$0")/.."
bench_name=store_changes.sh
. bench/bench_setup.sh
tick_ms=${VOSKAR_BENCH_TICK_MS:-100}  # a shorter tick only to try the script out
bench_programs "$cli" "$module"

bench_work

# The module holds the sample; the new file differs from it in every byte of route 3's slot
# (addresses 72..83), the most that a change of one route can write.
"$cli" convert "$sample" "$work/base.txt"
# (The file's lines end in CR LF.)
while IFS= read -r line; do
  if [[ $line =~ ^(00(4[89A-F]|5[0-3])):([0-9A-F]{2})(.*)$ ]]; then
    printf '%s:%02X%s\n' "${BASH_REMATCH[1]}" $((0x${BASH_REMATCH[3]} ^ 0xFF)) "${BASH_REMATCH[4]}"
  else
    printf '%s\n' "$line"
  fi
done <"$work/base.txt" >"$work/new.txt"

echo "voskar-cli store --changes-from against voskar-virtual-module --line-speed 9600, tick $tick_ms ms"
echo "one route changed in all of its 12 bytes; a store of everything: 816 writes, 81.6 s"
echo
printf '%-16s %6s %9s %7s %6s\n' command ticks "wall [s]" writes reads

# run NAME ARGS...: one store against a module freshly loaded with the sample; the module's log
# counts the requests (a repeated line is folded into "… totéž ještě N×").
run() {
  local name=$1
  shift
  module_log="$work/$name.log" start_virtual_module "$module" "$work" --load "$sample" --line-speed 9600 --log-requests
  bench_timed "$name" "$cli" --port "$device" --tick-ms "$tick_ms" store "$work/new.txt" \
    --changes-from "$work/base.txt" "$@" --ticks
  stop_virtual_module
  local ticks wall
  ticks=$(sed -n 's/^ticks: //p' "$work/$name.err")
  read -r wall _ <"$work/$name.time"
  awk -v n="$name" -v k="$ticks" -v w="$wall" '
    / zápis adresy / { writes++; last = "w"; next }
    / čtení adresy / { reads++; last = "r"; next }
    /… totéž ještě / { match($0, /[0-9]+×/); times = substr($0, RSTART, RLENGTH - 1)
                       if (last == "w") writes += times; else if (last == "r") reads += times; next }
    { last = "" }
    END { printf "%-16s %6d %9.2f %7d %6d\n", n, k, w, writes, reads }' "$work/$name.log"
}

run store
run store-verify --verify
