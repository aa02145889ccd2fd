#!/usr/bin/env bash
# Prints the GUI's CPU while the live tools run: the test window with the status poll on (its
# inputs changing at every reply, repainted every 250 ms), then the partner simulation window
# (a frame every 600 ms), each over SECONDS with the main window's 100 ms engine timer running.
# Target: at most 1 % of one core while the test window polls. It prints the figures and fails
# on none of them.
#
#   bench/live_cpu.sh [SECONDS]      (each phase; default 20)
#
# Without DISPLAY or WAYLAND_DISPLAY it runs on Qt's offscreen platform; under a real or virtual
# X server (xvfb-run -a bench/live_cpu.sh) the figures include drawing on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build_dir=${VOSKAR_BUILD_DIR:-build}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" >/dev/null
fi
cmake --build "$build_dir" --target voskar-live-cpu-bench -j"$(nproc)" >/dev/null

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

"$build_dir/bin/voskar-live-cpu-bench" --seconds "$seconds" 2>/dev/null
