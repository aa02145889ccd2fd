#!/usr/bin/env bash
# Prints the route dialog's figures: the time from a double-click on the overview grid to the
# route dialog shown, and from OK to the refreshed grid. Target: under 50 ms each. It prints the
# figures and fails on none of them.
#
#   bench/route_dialog.sh [ROUNDS]      (default 30 rounds)
#
# It builds nothing: build the program first,
#   cmake --build build --target voskar-route-dialog-bench
# Without DISPLAY or WAYLAND_DISPLAY it runs on Qt's offscreen platform; under a real or virtual
# X server (xvfb-run -a bench/route_dialog.sh) the figures include drawing on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-30}
build_dir=${VOSKAR_BUILD_DIR:-build}
bench="$build_dir/bin/voskar-route-dialog-bench"
if [ ! -x "$bench" ]; then
  echo "no $bench: build it with  cmake --build $build_dir --target voskar-route-dialog-bench" >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

# Throwaway settings, so that the user's own stay untouched. No module is attached: the port
# does not open, and the start-up warning is printed instead of shown.
config_home=$(mktemp -d)
trap 'rm -rf "$config_home"' EXIT
bench_name=route_dialog.sh
. bench/bench_setup.sh
bench_folders "$config_home"
printf '[Options]\nCOMserial=1\n\n[Ports]\nCOM1=%s/no-module\n' "$config_home" >"$XDG_CONFIG_HOME/voskarCFG.ini"

"$bench" "$rounds" 2>/dev/null
