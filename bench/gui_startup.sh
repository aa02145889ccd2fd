#!/usr/bin/env bash
# Prints voskar-cfg's start-up figures: the time from launch to the main window shown, and its
# ratio to a bare Qt main window of the same size with a line of text, started the same way (also
# of the processor time until then, which other programs on a busy machine hardly touch), and
# for comparison to the same window without text, which never loads a font; the time
# RefreshRouteTable takes, and the peak memory (VmHWM). Targets: window shown within 0.5 s and
# at most 1.25 x the bare window, refresh within 5 ms, peak memory below 80 MB. It prints the
# figures and fails on none of them.
#
#   bench/gui_startup.sh [ROUNDS]     (default 20 rounds of the empty window, the bare window and
#                                      the program, taken in turn, so that all meet the same load;
#                                      medians count)
#
# Without DISPLAY or WAYLAND_DISPLAY it runs on Qt's offscreen platform; under a real or virtual
# X server (xvfb-run -a bench/gui_startup.sh) the figures include drawing on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-20}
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

# The milliseconds from launch to the window shown, and the processor time until then, of one
# run's output.
shown_ms() {
  sed -n 's/^window shown *\([0-9.]*\) ms after launch.*/\1/p' "$1"
}
cpu_ms() {
  sed -n 's/^processor time *\([0-9.]*\) ms.*/\1/p' "$1"
}

# One run of each first, unmeasured: the first may find cold caches.
"$bench" --bare >/dev/null 2>&1
"$bench" >/dev/null 2>&1
empty_times=()
bare_times=()
program_times=()
empty_cpu=()
bare_cpu=()
program_cpu=()
for round in $(seq 1 "$rounds"); do
  "$bench" --empty --launched-ns "$(date +%s%N)" 2>/dev/null >"$config_home/empty.out"
  "$bench" --bare --launched-ns "$(date +%s%N)" 2>/dev/null >"$config_home/bare.out"
  "$bench" --launched-ns "$(date +%s%N)" 2>/dev/null >"$config_home/last.out"
  empty_times+=("$(shown_ms "$config_home/empty.out")")
  bare_times+=("$(shown_ms "$config_home/bare.out")")
  program_times+=("$(shown_ms "$config_home/last.out")")
  empty_cpu+=("$(cpu_ms "$config_home/empty.out")")
  bare_cpu+=("$(cpu_ms "$config_home/bare.out")")
  program_cpu+=("$(cpu_ms "$config_home/last.out")")
  printf 'round %2d: empty %6.1f ms (processor %5.1f), bare %6.1f ms (%5.1f), voskar-cfg %6.1f ms (%5.1f)\n' \
    "$round" "${empty_times[-1]}" "${empty_cpu[-1]}" "${bare_times[-1]}" "${bare_cpu[-1]}" \
    "${program_times[-1]}" "${program_cpu[-1]}"
done

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "last run of voskar-cfg:"
sed 's/^/  /' "$config_home/last.out"
awk -v b="$(median "${bare_times[@]}")" -v p="$(median "${program_times[@]}")" \
  -v cb="$(median "${bare_cpu[@]}")" -v cp="$(median "${program_cpu[@]}")" \
  -v e="$(median "${empty_times[@]}")" -v ce="$(median "${empty_cpu[@]}")" -v n="$rounds" 'BEGIN {
  printf "start-up ratio      %8.2f x a bare Qt window (medians of %d rounds: %.1f ms / %.1f ms)   target 1.25\n",
         p / b, n, p, b
  printf "  processor time    %8.2f x (medians: %.1f ms / %.1f ms)\n", cp / cb, cp, cb
  printf "  against a window without text, which loads no font: %.2f x (%.1f ms), processor %.2f x (%.1f ms)\n",
         p / e, e, cp / ce, ce }'
