#!/usr/bin/env bash
# The demo of scripts/run.sh keeps its settings and the stand-in module's memory in one folder
# between runs, and starts from the sample again with --fresh: the folder is prepared, the module
# runs on it, a store goes into the module through the settings' port, and the next start finds
# both the store and the settings; a fresh start finds neither.
#   demo_folder_test.sh VIRTUAL-MODULE VOSKAR-CLI
set -euo pipefail
module_program=$1 cli=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
sample=$root/examples/stanice-zapad.txt

. "$root/scripts/virtual-module.sh"
make_work_dir
export XDG_CONFIG_HOME="$work/none" XDG_STATE_HOME="$work/none" XDG_DATA_HOME="$work/none"
demo=$work/build/demo
ini=$demo/config/voskarCFG.ini

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}
has_line() { grep -qx -- "$2" "$1"; }

prepare_demo_dir "$demo"
cmp -s "$sample" "$demo/modul.txt" || fail "a new demo's module does not hold the sample"
has_line "$ini" "COMserial=1" || fail "the settings do not choose COM1: $(cat "$ini")"
has_line "$ini" "COM1=$demo/voskar-tty" || fail "COM1 is not the module's link: $(cat "$ini")"

# The user turns on "Rychlý přenos" and picks another port; the next start keeps the one and
# points the port at the module again.
set_ini_key "$ini" Options FastTransfer 1
set_ini_key "$ini" Options COMserial 4
prepare_demo_dir "$demo"
has_line "$ini" "FastTransfer=1" || fail "a setting was lost: $(cat "$ini")"
has_line "$ini" "COMserial=1" || fail "the port is not the module's again: $(cat "$ini")"
[ "$(grep -c '^\[Options\]' "$ini")" -eq 1 ] || fail "the group was written twice: $(cat "$ini")"

# A store into the running module, through the port that the settings name.
sed 's/^0100:.*/0100:A5/' "$sample" >"$work/changed.txt"
start_demo_module "$module_program" "$demo"
XDG_CONFIG_HOME="$demo/config" "$cli" --tick-ms 20 store "$work/changed.txt" --changes-from "$demo/modul.txt" \
  >"$work/store.out" 2>&1 || fail "the store failed: $(cat "$work/store.out")"
stop_virtual_module

prepare_demo_dir "$demo"
"$cli" diff "$work/changed.txt" "$demo/modul.txt" >/dev/null 2>&1 || fail "the module forgot what was stored into it"
has_line "$ini" "FastTransfer=1" || fail "a setting was lost: $(cat "$ini")"

prepare_demo_dir "$demo" --fresh
cmp -s "$sample" "$demo/modul.txt" || fail "--fresh did not start from the sample"
! has_line "$ini" "FastTransfer=1" || fail "--fresh kept the settings"
has_line "$ini" "COM1=$demo/voskar-tty" || fail "--fresh lost the port: $(cat "$ini")"

[ "$failures" -eq 0 ]
