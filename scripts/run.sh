#!/usr/bin/env bash
# Installs what is missing, builds, and starts voskar-cfg against voskar-virtual-module, a
# stand-in module on a pseudo-terminal, answering at the pace of a 9600 bit/s line, with its demo
# train passing (so the test window's monitor shows life).
#   scripts/run.sh [--fresh]
# The demo keeps its settings, unsaved edits, module history and the module's memory in one
# folder, build/demo (see prepare_demo_dir in scripts/virtual-module.sh), so a second start goes
# on where the first one stopped; the user's own settings stay untouched. --fresh starts from
# examples/stanice-zapad.txt and default settings again. The module stops when the window closes
# and keeps what was stored into it; its log of every request, in words, is kept there too.
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=
case ${1:-} in
  '') ;;
  --fresh) fresh=--fresh ;;
  *)
    echo "run.sh: unknown option '$1'" >&2
    echo "Usage: scripts/run.sh [--fresh]" >&2
    exit 2
    ;;
esac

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
demo=$(cd "$build_dir" && pwd)/demo
prepare_demo_dir "$demo" $fresh
# The module saves its memory when it stops, however the script ends.
trap 'stop_virtual_module; echo "The demo folder (settings, module memory, its log): $demo"' EXIT
trap 'exit 130' INT TERM

start_demo_module "$build_dir/bin/voskar-virtual-module" "$demo" --demo --line-speed 9600 --log-requests
echo "voskar-virtual-module is COM1 ($device, also $demo/voskar-tty), its log $demo/module.log"

XDG_CONFIG_HOME="$demo/config" XDG_STATE_HOME="$demo/state" XDG_DATA_HOME="$demo/data" "$build_dir/bin/voskar-cfg"
