#!/usr/bin/env bash
# Measures, from voskar-virtual-module's side (the times of its -v log), the two periods of the
# live tools at the real 100 ms tick:
#   - the status request "@S0000*" of `voskar-cli monitor` over 100 periods: target 400 ms +- 1 %
#     (one request every fourth tick);
#   - the partner frame of voskar-simulation-sender, which asks the engine for a frame every
#     600 ms as the simulation window does, over 100 periods: target 600 ms +- 1 %.
# For each it prints the mean, the smallest and the largest period, the standard deviation, the
# mean's deviation from the target and how many single periods lie within 1 % of it. A frame goes
# out at the first engine tick after the 600 ms timer, so a single frame period may be a tick
# longer or shorter when the two timers fire at nearly the same moment. It fails on nothing but a tool that does not run.
# Takes about 1 minute 45 seconds.
#
# Uses the programs in ./build/bin (or $VOSKAR_BUILD_DIR/bin); build them first:
#   cmake --build build --target voskar-cli voskar-virtual-module voskar-simulation-sender
set -euo pipefail
cd "$(dirname "$0")/.."
bench_name=live_periods.sh
. bench/bench_setup.sh
sender="$build_dir/bin/voskar-simulation-sender"
tick_ms=${VOSKAR_BENCH_TICK_MS:-100}  # a shorter tick only to try the script out
periods=${VOSKAR_BENCH_PERIODS:-100}
bench_programs "$cli" "$module" "$sender"

bench_work
monitor_pid=
trap '[ -n "$monitor_pid" ] && kill "$monitor_pid" 2>/dev/null; stop_virtual_module; rm -rf "$work"' EXIT

start_virtual_module "$module" "$work" -v
log="$work/module.log"
status_target=$((4 * tick_ms))
frame_ms=$((6 * tick_ms))

# stamps PATTERN: the log times (seconds) of the requests whose bytes match PATTERN.
stamps() {
  awk -v p="$1" '$2 == "<-" && substr($0, index($0, "<-") + 3, length(p)) == p { print $1 }' "$log"
}

# report NAME TARGET-MS: the periods between the first periods+1 stamps read from stdin.
report() {
  awk -v name="$1" -v target="$2" -v n="$periods" '
    { t[NR] = $1 * 1000 }
    END {
      if (NR < n + 1) { printf "%-16s only %d requests seen\n", name, NR; exit }
      min = 1e9; max = 0; sum = 0; sq = 0; near = 0
      for (i = 2; i <= n + 1; i++) {
        d = t[i] - t[i - 1]; sum += d; sq += d * d
        if (d < min) min = d
        if (d > max) max = d
        if (d >= 0.99 * target && d <= 1.01 * target) near++
      }
      mean = sum / n; sd = sqrt(sq / n - mean * mean)
      printf "%-16s %7d %9.1f %9.1f %9.1f %8.2f %9d %+8.3f%% %8d\n", name, n, mean, min, max, sd, target,
             100 * (mean - target) / target, near
    }'
}

echo "voskar-virtual-module ($device), tick $tick_ms ms, $periods periods each"
echo

# The status poll: monitor runs until enough requests are in the log.
"$cli" --port "$device" --tick-ms "$tick_ms" monitor >"$work/monitor.out" 2>"$work/monitor.err" &
monitor_pid=$!
wanted=$((periods + 1))
deadline=$(( $(date +%s) + (wanted * status_target) / 1000 + 30 ))
while [ "$(stamps '40 53 30 30 30 30 2A' | wc -l)" -lt "$wanted" ]; do
  if ! kill -0 "$monitor_pid" 2>/dev/null || [ "$(date +%s)" -gt "$deadline" ]; then
    echo "live_periods.sh: voskar-cli monitor stopped early:" >&2
    cat "$work/monitor.out" "$work/monitor.err" >&2
    exit 1
  fi
  sleep 1
done
kill "$monitor_pid"
wait "$monitor_pid" || true
monitor_pid=

# The partner frames (no request, all clear: "40 00 00 00 00 00 2A").
if ! "$sender" --port "$device" --tick-ms "$tick_ms" --frame-ms "$frame_ms" --frames "$wanted" \
  >"$work/sender.out" 2>"$work/sender.err"; then
  echo "live_periods.sh: voskar-simulation-sender failed:" >&2
  cat "$work/sender.err" >&2
  exit 1
fi

printf '%-16s %7s %9s %9s %9s %8s %9s %9s %8s\n' request periods "mean ms" "min ms" "max ms" "sd ms" "target" \
  "mean off" "in 1 %"
stamps '40 53 30 30 30 30 2A' | report "status @S0000*" "$status_target"
stamps '40 00 00 00 00 00 2A' | report "partner frame" "$frame_ms"
echo
echo "voskar-simulation-sender: $(cat "$work/sender.out")"
