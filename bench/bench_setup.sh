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

build_dir=${VOSKAR_BUILD_DIR:-build}
