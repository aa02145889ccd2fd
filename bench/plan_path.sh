#!/usr/bin/env bash
# Prints the time to draw a route's path in the plan window: every route selected in turn in the
# main window's grid, until the drawing is painted again. Goal: under 16 ms. It prints the figure
# and fails on none of it.
#
#   bench/plan_path.sh [PLAN] [CONFIG|-] [ROUNDS]   (default bench/largest.plan with the routes
#                                                    it proposes, 20 rounds)
#
# It builds nothing: build the program first,
#   cmake --build build --target voskar-plan-path-bench
# Without DISPLAY or WAYLAND_DISPLAY it runs on Qt's offscreen platform; under a real or virtual
# X server (xvfb-run -a bench/plan_path.sh) the figures include drawing on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
plan=${1:-bench/largest.plan}
config=${2:--}
rounds=${3:-20}
build_dir=${VOSKAR_BUILD_DIR:-build}
bench="$build_dir/bin/voskar-plan-path-bench"
bench_name=plan_path.sh
. bench/bench_setup.sh
bench_programs "$bench"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

# Throwaway settings, so that the user's own stay untouched. No module is attached.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
bench_folders "$home"
printf '[Options]\nCOMserial=1\n\n[Ports]\nCOM1=%s/no-module\n' "$home" >"$XDG_CONFIG_HOME/voskarCFG.ini"

"$bench" "$plan" "$config" "$rounds" 2>/dev/null
