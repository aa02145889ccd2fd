# Sourced by the scripts that run the tool against voskar-virtual-module.
#
#   start_virtual_module PROGRAM WORKDIR [MODULE-OPTIONS...]
#
# starts the module in the background, with its output in WORKDIR, and waits for the device path
# it prints as its first line: afterwards $module_pid and $device are set. Its standard input, where
# it would take commands, is /dev/null. Its log (standard error) is WORKDIR/module.log, or
# $module_log when that is set. make_work_dir makes
# a throwaway folder $work and sees that the module stops and the folder goes when the script
# ends, however it ends.

module_pid=
device=
work=

make_work_dir() {
  work=$(mktemp -d)
  trap 'stop_virtual_module; rm -rf "$work"' EXIT
  trap 'exit 130' INT TERM
}

start_virtual_module() {
  local program=$1 workdir=$2
  shift 2
  local log=${module_log:-$workdir/module.log}
  "$program" "$@" </dev/null >"$workdir/module.out" 2>"$log" &
  module_pid=$!
  device=
  for _ in $(seq 1 100); do
    device=$(head -n 1 "$workdir/module.out" 2>/dev/null || true)
    [ -n "$device" ] && return 0
    kill -0 "$module_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "voskar-virtual-module did not start:" >&2
  cat "$log" >&2
  return 1
}

stop_virtual_module() {
  if [ -n "$module_pid" ]; then
    kill "$module_pid" 2>/dev/null || true
    wait "$module_pid" 2>/dev/null || true
    module_pid=
  fi
}

# The demo of scripts/run.sh keeps everything in one folder, so that a second start goes on where
# the first one stopped:
#   config/voskarCFG.ini   the tool's settings ("Rychlý přenos", "Po uložení ověřit", the window)
#   state/, data/          its unsaved edits and its module history
#   modul.txt              the stand-in module's memory, loaded at start and saved when it stops
#   module.log             the module's log of the last run
#   voskar-tty             the link to the module's pseudo-terminal, while it runs
#
#   prepare_demo_dir FOLDER [--fresh]
#
# makes the folder (with --fresh anew: settings and memory from the sample again), fills the
# memory from examples/stanice-zapad.txt when it has none, and points the settings' port COM1 at
# the link, whatever port was chosen last.
prepare_demo_dir() {
  local folder=$1 fresh=${2:-}
  local sample
  sample="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/examples/stanice-zapad.txt"
  [ "$fresh" != --fresh ] || rm -rf "$folder"
  mkdir -p "$folder/config" "$folder/state" "$folder/data"
  [ -f "$folder/modul.txt" ] || cp "$sample" "$folder/modul.txt"
  local ini="$folder/config/voskarCFG.ini"
  touch "$ini"
  set_ini_key "$ini" Options COMserial 1
  set_ini_key "$ini" Ports COM1 "$(cd "$folder" && pwd)/voskar-tty"
}

#   set_ini_key FILE GROUP KEY VALUE
#
# sets one key of an INI file, keeping every other line as it is.
set_ini_key() {
  local file=$1 group=$2 key=$3 value=$4
  awk -v group="[$group]" -v key="$key" -v value="$value" '
    function put() { if (!done) { print key "=" value; done = 1 } }
    /^\[/ { if (inside) put(); inside = ($0 == group) }
    inside && index($0, key "=") == 1 { put(); next }
    { print }
    END { if (!done) { if (!inside) print group; put() } }' "$file" >"$file.new"
  mv "$file.new" "$file"
}

#   start_demo_module PROGRAM FOLDER [MODULE-OPTIONS...]
#
# starts the stand-in module of the demo on the folder's memory and link (see start_virtual_module).
start_demo_module() {
  local program=$1 folder=$2
  shift 2
  rm -f "$folder/voskar-tty"  # left by a module that was killed
  start_virtual_module "$program" "$folder" --load "$folder/modul.txt" --save "$folder/modul.txt" \
    --link "$folder/voskar-tty" "$@"
}
