# Shared by the benchmark scripts: the programs they need, and a throwaway work folder that holds
# the settings, the unsaved work and the history of every program they start, so that nothing
# reaches the user's own folders. Sourced from the project's root with bench_name set.

# bench_programs PROGRAM...: each must have been built.
bench_programs() {
  local program
  for program in "$@"; do
    if [ ! -x "$program" ]; then
      echo "$bench_name: $program is missing; build the project first." >&2
      exit 1
    fi
  done
}

# bench_folders DIR: the three XDG folders inside DIR.
bench_folders() {
  export XDG_CONFIG_HOME="$1/config" XDG_STATE_HOME="$1/state" XDG_DATA_HOME="$1/data"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME"
}

# bench_timed NAME COMMAND...: runs it with its output in $work/NAME.out and .err and its wall,
# user and system seconds in $work/NAME.time; a failure ends the script with what it said.
bench_timed() {
  local name=$1
  shift
  local TIMEFORMAT='%R %U %S'
  local status=0
  { time "$@" >"$work/$name.out" 2>"$work/$name.err"; } 2>"$work/$name.time" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$bench_name: $name failed with status $status:" >&2
    cat "$work/$name.out" "$work/$name.err" >&2
    exit 1
  fi
}

# bench_work: a throwaway work folder ($work) that holds the XDG folders, and the virtual module's
# helpers (start_virtual_module, stop_virtual_module), which stop the module when the script ends.
bench_work() {
  . scripts/virtual-module.sh
  make_work_dir
  bench_folders "$work"
}

# bench_report NAME REFERENCE: one line of a command timed by bench_timed with --ticks: its engine
# ticks, wall time and its ratio to REFERENCE seconds, CPU time and its share of the wall time.
bench_report() {
  local ticks wall user sys
  ticks=$(sed -n 's/^ticks: //p' "$work/$1.err")
  read -r wall user sys <"$work/$1.time"
  awk -v n="$1" -v k="$ticks" -v w="$wall" -v u="$user" -v s="$sys" -v r="$2" 'BEGIN {
    printf "%-8s %7d %10.2f %8.4f %9.3f %8.3f%%\n", n, k, w, w / r, u + s, 100 * (u + s) / w }'
}

build_dir=${VOSKAR_BUILD_DIR:-build}
cli="$build_dir/bin/voskar-cli"
module="$build_dir/bin/voskar-virtual-module"
sample=examples/stanice-zapad.txt
