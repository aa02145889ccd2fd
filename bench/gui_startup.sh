#!/usr/bin/env bash
# Prints voskar-cfg's start-up figures: the time from launch to the main window shown, and its
# ratio to a bare Qt main window of the same size started the same way; the time
# RefreshRouteTable takes, and the peak memory (VmHWM). Targets: window shown within 0.5 s and
# at most 1.25 x the bare window, refresh within 5 ms, peak memory below 80 MB. It prints the
# figures and fails on none of them.
#
#   bench/gui_startup.sh [PAIRS]      (default 20 pairs of a bare window and the program, taken
#                                      in turn, so that both meet the same load; medians count)
#
# Without DISPLAY or WAYLAND_DISPLAY it runs on Qt's offscreen platform; under a real or virtual
# X server (xvfb-run -a bench/gui_startup.sh) the figures include drawing on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-20}
build_dir=${VOSKAR_BUILD_DIR:-build}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" >/dev/null
fi
cmake --build "$build_dir" --target voskar-gui-startup-bench -j"$(nproc)" >/dev/null
bench="$build_dir/bin/voskar-gui-startup-bench"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

# Throwaway settings, so that the user's own stay untouched. No module is attached: the port
# does not open, and the start-up warning is printed instead of shown.
config_home=$(mktemp -d)
trap 'rm -rf "$config_home"' EXIT
bench_name=gui_startup.sh
. bench/bench_setup.sh
bench_folders "$config_home"
printf '[Options]\nCOMserial=1\n\n[Ports]\nCOM1=%s/no-module\n' "$config_home" >"$XDG_CONFIG_HOME/voskarCFG.ini"

# The milliseconds from launch to the window shown, of one run's output.
shown_ms() {
  sed -n 's/^window shown *\([0-9.]*\) ms after launch.*/\1/p'
}

# One run of each first, unmeasured: the first may find cold caches.
"$bench" --bare >/dev/null 2>&1
"$bench" >/dev/null 2>&1
bare_times=()
program_times=()
for pair in $(seq 1 "$pairs"); do
  bare=$("$bench" --bare --launched-ns "$(date +%s%N)" 2>/dev/null | shown_ms)
  "$bench" --launched-ns "$(date +%s%N)" 2>/dev/null >"$config_home/last.out"
  program=$(shown_ms <"$config_home/last.out")
  bare_times+=("$bare")
  program_times+=("$program")
  printf 'pair %2d: bare window %7.1f ms, voskar-cfg %7.1f ms\n' "$pair" "$bare" "$program"
done

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
bare_median=$(median "${bare_times[@]}")
program_median=$(median "${program_times[@]}")
echo "last run of voskar-cfg:"
sed 's/^/  /' "$config_home/last.out"
awk -v b="$bare_median" -v p="$program_median" -v n="$pairs" 'BEGIN {
  printf "start-up ratio      %8.2f x a bare Qt window (medians of %d pairs: %.1f ms / %.1f ms)   target 1.25\n",
         p / b, n, p, b }'
