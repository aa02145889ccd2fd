#!/usr/bin/env bash
# What the bash completion of voskar-cli offers where the help gives no list: files for FILE
# arguments and for --changes-from, serial devices for --port (also in the --port=DEVICE form), the
# values of --scope and of switch. One row a case: the words typed (the last one being completed), then a word
# that must be offered, "!" and a word that must not be, or "-" when nothing may be.
#   completion_test.sh COMPLETION-FILE
set -euo pipefail
completion=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
mkdir -p "$work/files/routes"
touch "$work/files/stanice.txt"

# The stand-in module's link to its pseudo-terminal, as scripts/run.sh makes it.
ln -s /dev/ptmx "$work/files/voskar-tty"
cases=(
  "show $work/files/sta|$work/files/stanice.txt"
  "store $work/files/r|$work/files/routes"
  "diff $work/files/stanice.txt $work/files/st|$work/files/stanice.txt"
  "--port $work/files/vo|$work/files/voskar-tty"
  "--port = $work/files/vo|$work/files/voskar-tty"
  "--port $work/files/|$work/files/routes"
  "--port /dev/tt|!/dev/tty"
  "--port /dev/tt|!/dev/tty1"
  "--port = /dev/tt|!/dev/tty0"
  "--port /dev/tty1 sh|show"
  "--port /dev/ttyS0 verify $work/files/s|$work/files/stanice.txt"
  "store x.txt --scope r|route"
  "store x.txt --changes-from $work/files/sta|$work/files/stanice.txt"
  "store x.txt --changes-from $work/files/stanice.txt --v|--verify"
  "switch 3 d|diverging"
  "switch d|-"
  "--tick-ms 1|-"
  "monitor --count 5 --t|--ticks"
  "identify --p|--port"
  "read x.txt --f|--fast"
  "propose $work/files/sta|$work/files/stanice.txt"
  "propose z.plan x.txt --write $work/files/sta|$work/files/stanice.txt"
  "check x.txt --plan $work/files/sta|$work/files/stanice.txt"
  "sheet x.txt y.pdf --p|--plan"
  "sheet x.txt y.pdf --plan $work/files/sta|$work/files/stanice.txt"
)
# An on-board port, where the machine has one.
[ ! -e /dev/ttyS0 ] || cases+=("--port /dev/tty|/dev/ttyS0")

failures=0
for row in "${cases[@]}"; do
  typed=${row%|*}
  want=${row##*|}
  read -r -a words <<<"$typed"
  [[ $typed == *' ' ]] && words+=("")
  offered=$(bash --norc --noprofile -c '
    . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _voskar_cli; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" voskar-cli "${words[@]}")
  if [ "$want" = - ]; then
    [ -z "$offered" ] || {
      echo "voskar-cli $typed<Tab>: offers '$offered', should offer nothing" >&2
      failures=$((failures + 1))
    }
  elif [[ $want == '!'* ]]; then
    ! grep -qx -- "${want#!}" <<<"$offered" || {
      echo "voskar-cli $typed<Tab>: offers '${want#!}', which is no serial device" >&2
      failures=$((failures + 1))
    }
  elif ! grep -qx -- "$want" <<<"$offered"; then
    echo "voskar-cli $typed<Tab>: '$want' not among '$(tr '\n' ' ' <<<"$offered")'" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
