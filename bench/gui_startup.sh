#!/usr/bin/env bash
# Prints voskar-cfg's start-up figures: the time from launch to the main window shown, the time
# RefreshRouteTable takes, and the peak memory (VmHWM). Targets: window shown within 0.5 s,
# refresh within 5 ms, peak memory below 80 MB. It prints the figures and fails on none of them.
#
#   bench/gui_startup.sh [RUNS]      (default 5 runs; the first one may find cold caches)
#
# Without DISPLAY or WAYLAND_DISPLAY it runs on Qt's offscreen platform; under a real or virtual
# X server (xvfb-run -a bench/gui_startup.sh) the figures include drawing on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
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

for run in $(seq 1 "$runs"); do
  echo "run $run of $runs"
  "$bench" --launched-ns "$(date +%s%N)" 2>/dev/null | sed 's/^/  /'
done
