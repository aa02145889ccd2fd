#!/usr/bin/env bash
# Keeps a manual page, and the bash completion where one is given, in step with a program's
# --help: every command and option that the help lists must be an entry of the page (a .TP tag)
# and, for the completion, be offered where the help puts it.
#   help_in_step.sh PROGRAM PAGE.1[.in] [COMPLETION-FILE]
set -euo pipefail
program=$1 page=$2 completion=${3:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"

help=$("$program" --help)
name=$(basename "$program")

# The help's entries: lines indented by exactly two blanks. Their left column (up to a gap of two
# blanks) is the command with its arguments or the option with its value.
entries=$(sed -n -E 's/^  ([^ ].*)$/\1/p' <<<"$help" | sed -E 's/ {2,}.*//')
[ -n "$entries" ] || {
  echo "no entries found in the help of $name" >&2
  exit 1
}

# The page's entries: the tag line after each .TP, with the font escapes and quotes taken out.
tags=$(awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$page" |
  sed -E 's/\\f[BIRP]//g; s/\\-/-/g; s/^\.[A-Z]+ //; s/"//g')

options_of() { grep -oE '(^|[][ ,|])--?[a-zA-Z][a-zA-Z-]*' <<<"$1" | sed -E 's/^[][ ,|]//' || true; }
command_of() { grep -oE '^[a-z][a-z-]*' <<<"$1" | head -n 1 || true; }
has_word() { grep -qE "(^|[^a-zA-Z-])$2([^a-zA-Z-]|\$)" <<<"$1"; }

# Completion as bash asks for it, the words given as arguments, the last being the one completed.
complete_words() {
  bash --norc --noprofile -c '
    . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _voskar_cli; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}

failures=0
missing() {
  echo "$1" >&2
  failures=$((failures + 1))
}

commands_offered=
[ -z "$completion" ] || commands_offered=$(complete_words "$name" "")
while IFS= read -r entry; do
  command=$(command_of "$entry")
  if [ -n "$command" ]; then
    grep -qE "^$command( |\$)" <<<"$tags" || missing "$(basename "$page"): no entry for the command '$command' ($entry)"
    [ -z "$completion" ] || grep -qx -- "$command" <<<"$commands_offered" ||
      missing "completion: the command '$command' is not offered"
  fi
  for option in $(options_of "$entry"); do
    has_word "$tags" "$option" || missing "$(basename "$page"): no entry for the option '$option' ($entry)"
    if [ -n "$completion" ] && [[ $option == --* ]]; then
      # An option of a command is offered after that command, the program's own anywhere.
      if [ -n "$command" ]; then offered=$(complete_words "$name" "$command" --); else offered=$(complete_words "$name" --); fi
      grep -qx -- "$option" <<<"$offered" || missing "completion: '$option' is not offered after '$name ${command:+$command }'"
    fi
  done
done <<<"$entries"

if [ "$failures" -ne 0 ]; then
  echo "$failures item(s) of '$name --help' missing" >&2
  exit 1
fi
