#!/usr/bin/env bash
# Checks a package that scripts/package.sh wrote, without installing it: unpacks it into a
# throwaway folder (dpkg-deb -x), sees that it holds every file it should, runs the unpacked
# programs, validates the desktop entry, the AppStream metadata and the manual pages, and asks
# lintian for errors.
#   scripts/check-package.sh build/packages/voskar-cfg_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:?usage: scripts/check-package.sh PACKAGE.deb}
id=cz.voskar.VoskarCfg

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Nothing here may touch the user's own folders.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
  XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
root="$work/root"
dpkg-deb -x "$deb" "$root"

failures=0
fail() {
  echo "check-package.sh: $*" >&2
  failures=$((failures + 1))
}

# Every file the package must hold: path, then the kind `file` must report.
expected=(
  "usr/bin/voskar-cfg ELF"
  "usr/bin/voskar-cli ELF"
  "usr/bin/voskar-virtual-module ELF"
  "usr/share/applications/$id.desktop text"
  "usr/share/metainfo/$id.metainfo.xml XML"
  "usr/share/icons/hicolor/scalable/apps/$id.svg SVG"
  "usr/share/icons/hicolor/48x48/apps/$id.png PNG image data, 48 x 48"
  "usr/share/icons/hicolor/256x256/apps/$id.png PNG image data, 256 x 256"
  "usr/share/man/man1/voskar-cfg.1.gz gzip"
  "usr/share/man/man1/voskar-cli.1.gz gzip"
  "usr/share/man/man1/voskar-virtual-module.1.gz gzip"
  "usr/share/bash-completion/completions/voskar-cli text"
  "usr/share/doc/voskar-cfg/copyright text"
  "usr/share/doc/voskar-cfg/changelog.gz gzip"
  "usr/share/doc/voskar-cfg/examples/stanice-zapad.txt text"
  "usr/share/doc/voskar-cfg/examples/stanice-zapad-k20.txt text"
  "usr/share/doc/voskar-cfg/examples/stanice-zapad.plan text"
)
for entry in "${expected[@]}"; do
  path=${entry%% *}
  kind=${entry#* }
  if [ ! -f "$root/$path" ]; then
    fail "the package lacks /$path"
  elif [[ "$(file -b "$root/$path")" != *"$kind"* ]]; then
    fail "/$path is not $kind: $(file -b "$root/$path")"
  fi
done
# And nothing else: a file no rule above names came from somewhere it should not have.
while IFS= read -r path; do
  listed=0
  for entry in "${expected[@]}"; do
    [ "${entry%% *}" = "$path" ] && listed=1
  done
  [ "$listed" -eq 1 ] || fail "the package holds /$path, which it should not"
done < <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)

# The programs run from the unpacked tree and find every library they need.
for program in voskar-cfg voskar-cli voskar-virtual-module; do
  if ldd "$root/usr/bin/$program" | grep -q 'not found'; then
    fail "$program misses libraries: $(ldd "$root/usr/bin/$program" | grep 'not found' | tr -s ' \t' ' ')"
  fi
done
control_version=$(dpkg-deb -f "$deb" Version)
for program in voskar-cli voskar-virtual-module; do
  said=$("$root/usr/bin/$program" --version) || fail "$program --version failed"
  [ "$said" = "$program $control_version" ] || fail "$program --version says '$said', the package is $control_version"
done
sample="$root/usr/share/doc/voskar-cfg/examples/stanice-zapad.txt"
if overview=$("$root/usr/bin/voskar-cli" show "$sample"); then
  # One line a route; the sample defines routes, so not every line is empty after its number.
  [ "$(wc -l <<<"$overview")" -ge 64 ] || fail "voskar-cli show printed $(wc -l <<<"$overview") lines, not one a route"
else
  fail "voskar-cli show of the unpacked sample failed"
fi

# Desktop entry and metadata, as a desktop and a software centre read them.
validation=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) || true
[ -z "$validation" ] || fail "desktop-file-validate: $validation"
icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/$id.desktop")
[ "$icon" = "$id" ] || fail "the desktop entry's icon is '$icon', not $id"
appstreamcli validate --no-net --no-color "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
metainfo_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/usr/share/metainfo/$id.metainfo.xml")
[ "$metainfo_version" = "$control_version" ] || fail "the metadata's release is '$metainfo_version', the package $control_version"

# Manual pages render without a warning from groff.
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || true
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# The completion file loads in a plain bash and registers for voskar-cli.
bash --norc --noprofile -c ". '$root/usr/share/bash-completion/completions/voskar-cli' && complete -p voskar-cli" \
  >/dev/null 2>&1 || fail "the bash completion does not register for voskar-cli"

# No lintian error; its warnings are in README.md with their reasons.
if ! lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1; then
  fail "lintian: $(grep '^E:' "$work/lintian.log" || cat "$work/lintian.log")"
fi

if [ "$failures" -ne 0 ]; then
  echo "check-package.sh: $failures check(s) failed for $deb" >&2
  exit 1
fi
echo "check-package.sh: $deb passes"
