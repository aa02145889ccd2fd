#!/usr/bin/env bash
# Installs what is missing, builds, and starts voskar-cfg against voskar-virtual-module, a
# stand-in module on a pseudo-terminal loaded with examples/stanice-zapad.txt, answering at the
# pace of a 9600 bit/s line, with its demo train passing (so the test window's monitor shows life).
# The settings live in a throwaway folder, so the user's own stay untouched. The module stops when
# the window closes; its log of every request, in words, is kept and its place printed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# Only the two programs it runs: the tests are built by scripts/test.sh.
scripts/build.sh --target voskar-cfg --target voskar-virtual-module
build_dir=${VOSKAR_BUILD_DIR:-build}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run the tool in a virtual X server instead:  xvfb-run -a scripts/run.sh" >&2
  exit 1
fi

. scripts/virtual-module.sh
make_work_dir
# The log outlives the throwaway folder: it tells what the tool sent, also after a surprise.
module_log=$(mktemp "${TMPDIR:-/tmp}/voskar-virtual-module-log.XXXXXX")
trap 'stop_virtual_module; rm -rf "$work"; echo "voskar-virtual-module log: $module_log"' EXIT

start_virtual_module "$build_dir/bin/voskar-virtual-module" "$work" \
  --load examples/stanice-zapad.txt --link "$work/voskar-tty" --demo --line-speed 9600 --log-requests

mkdir -p "$work/config"
printf '[Options]\nCOMserial=1\n\n[Ports]\nCOM1=%s\n' "$device" >"$work/config/voskarCFG.ini"
echo "voskar-virtual-module is COM1 ($device, also $work/voskar-tty), its log $module_log"

XDG_CONFIG_HOME="$work/config" "$build_dir/bin/voskar-cfg"
