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
