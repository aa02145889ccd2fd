#!/usr/bin/env bash
# Tries the Windows package under wine, in a wine prefix made for this run and removed after it:
#   scripts/windows/try-wine.sh [build/packages/voskar-cfg-<version>-win64-setup.exe]
# Installs it silently for the current user, then
#  - runs voskar-cli.exe --version, show (overview, --peripherals, --csv), convert and diff on the
#    examples and compares each output byte for byte with the Linux build's (build/bin/voskar-cli);
#  - starts voskar-virtual-module (Linux) on a pseudo-terminal, registers it as COM5 with wine, and
#    runs voskar-cli.exe --port COM5 identify, read and store --verify against it;
#  - writes the route sheet with the plan as a PDF;
#  - unpacks the zip into a read-only folder and runs voskar-cli.exe from there;
#  - with --window, starts the installed voskar-cfg.exe on an Xvfb display with a sample loaded
#    and keeps a screenshot (docs/windows-wine.png).
# Needs the Linux programs built (scripts/build.sh). Prints what passed and what did not.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
window=0
setup=
for argument in "$@"; do
  case $argument in
    --window) window=1 ;;
    *) setup=$argument ;;
  esac
done
if [ -z "$setup" ]; then
  setup=$(ls -t build/packages/voskar-cfg-*-win64-setup.exe 2>/dev/null | head -n 1)
fi
[ -f "$setup" ] || {
  echo "try-wine.sh: no installer; scripts/package-windows.sh makes one" >&2
  exit 1
}
linux_cli=build/bin/voskar-cli
module=build/bin/voskar-virtual-module
for program in "$linux_cli" "$module"; do
  [ -x "$program" ] || {
    echo "try-wine.sh: $program is missing; scripts/build.sh --target voskar-cli --target voskar-virtual-module" >&2
    exit 1
  }
done

work=$(mktemp -d)
module_pid=
xvfb_pid=
openbox_pid=
cleanup() {
  [ -z "$module_pid" ] || kill "$module_pid" 2>/dev/null || true
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -z "$openbox_pid" ] || kill "$openbox_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The Linux programs keep their files in the throwaway folder too.
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME"
display=${VOSKAR_WINE_DISPLAY:-:64}
if [ "$window" = 1 ]; then
  Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  export DISPLAY=$display
  # A window manager, without which a window cannot be activated for the keys sent to it.
  openbox >/dev/null 2>&1 &
  openbox_pid=$!
  sleep 1
else
  unset DISPLAY
fi
wineboot --init >/dev/null 2>&1 || true

passed=0
failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok    $what"
    passed=$((passed + 1))
  else
    echo "FAIL  $what"
    failed=$((failed + 1))
  fi
}

wine "$(realpath "$setup")" /S /CurrentUser >/dev/null 2>&1
localappdata=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
installed=$(winepath -u "$localappdata\\Programs\\Voskar CFG" 2>/dev/null)
check "installed voskar-cfg.exe and voskar-cli.exe in $localappdata\\Programs\\Voskar CFG" \
  test -f "$installed/voskar-cfg.exe" -a -f "$installed/voskar-cli.exe"
start_menu=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
check "Start-menu entry" test -f "$(winepath -u "$start_menu\\Microsoft\\Windows\\Start Menu\\Programs\\Voskar CFG.lnk")"
check "uninstaller" test -f "$installed/uninstall.exe"
cli_exe=$installed/voskar-cli.exe

# One voskar-cli command on both systems: standard output and exit status must be the same,
# byte for byte.
same_as_linux() {
  local name=$1
  shift
  local linux_args=() windows_args=() arg
  for arg in "$@"; do
    # An absolute path gets its Windows name; a relative one, with its slashes, names the same
    # file on both, and so prints the same.
    if [[ "$arg" == /* ]]; then
      linux_args+=("$arg")
      windows_args+=("$(winepath -w "$arg")")
    else
      linux_args+=("$arg")
      windows_args+=("$arg")
    fi
  done
  local status_linux=0 status_windows=0
  "$linux_cli" "${linux_args[@]}" >"$work/$name.linux.out" 2>"$work/$name.linux.err" || status_linux=$?
  wine "$cli_exe" "${windows_args[@]}" >"$work/$name.windows.out" 2>"$work/$name.windows.err" || status_windows=$?
  cmp -s "$work/$name.linux.out" "$work/$name.windows.out" && [ "$status_linux" = "$status_windows" ] || {
    echo "      exit $status_linux on Linux, $status_windows on Windows" >&2
    diff <(od -c "$work/$name.linux.out") <(od -c "$work/$name.windows.out") | head -n 10 >&2
    return 1
  }
}

examples=(examples/*.txt)
check "voskar-cli.exe --version" same_as_linux version --version
for file in "${examples[@]}"; do
  base=$(basename "$file" .txt)
  check "show $file" same_as_linux "show-$base" show "$file"
  check "show --peripherals $file" same_as_linux "per-$base" show --peripherals "$file"
  check "show $file --csv" same_as_linux "csv-$base" show "$file" --csv
done
mkdir -p "$work/out"
for file in "${examples[@]}"; do
  base=$(basename "$file" .txt)
  "$linux_cli" convert "$file" "$work/out/$base.linux.txt" --force >/dev/null 2>&1 || true
  wine "$cli_exe" convert "$(winepath -w "$file")" "$(winepath -w "$work/out/$base.windows.txt")" --force \
    >/dev/null 2>&1 || true
  check "convert $file: the same file, CR LF lines" cmp -s "$work/out/$base.linux.txt" "$work/out/$base.windows.txt"
done
if [ ${#examples[@]} -ge 2 ]; then
  check "diff ${examples[0]} ${examples[1]}" same_as_linux diff diff "${examples[0]}" "${examples[1]}"
fi
# A file and a folder with Czech letters and spaces in their names.
czech="$work/Přenosy ěščř/stanice západ.txt"
mkdir -p "$(dirname "$czech")"
cp "${examples[0]}" "$czech"
check "show of a file named with Czech letters and spaces" same_as_linux czech show "$czech"

# The route sheet as a PDF, drawn without a window, with the plan's picture on its first page.
sheet_with_plan() {
  local pdf=$work/list.pdf
  wine "$cli_exe" sheet "$(winepath -w "$root/examples/stanice-zapad.txt")" "$(winepath -w "$pdf")" \
    --plan "$(winepath -w "$root/examples/stanice-zapad.plan")" >"$work/sheet.out" 2>&1 || return 1
  pdfinfo "$pdf" 2>/dev/null | grep -q '^Pages: *[1-9]' &&
    [ "$(pdfimages -list -f 1 -l 1 "$pdf" 2>/dev/null | tail -n +3 | wc -l)" = 1 ]
}
check "sheet with --plan writes a PDF with the plan on its first page" sheet_with_plan

# The virtual module on a pseudo-terminal, registered with wine as COM5.
"$module" --load "${examples[0]}" </dev/null >"$work/module.out" 2>"$work/module.log" &
module_pid=$!
device=
for _ in $(seq 1 100); do
  device=$(head -n 1 "$work/module.out" 2>/dev/null || true)
  [ -n "$device" ] && break
  sleep 0.05
done
[ -n "$device" ] || {
  echo "try-wine.sh: voskar-virtual-module did not start" >&2
  cat "$work/module.log" >&2
  exit 1
}
wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$device" /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true # the port mapping counts from the next start of wine
wineserver -w 2>/dev/null || true
cli_port() { wine "$cli_exe" --port COM5 --tick-ms 10 "$@"; }
read_matches() {
  cli_port read "$(winepath -w "$work/out")\\read.txt" >/dev/null 2>"$work/read.err" &&
    "$linux_cli" diff "${examples[0]}" "$work/out/read.txt" >/dev/null
}
store_verifies() {
  cli_port store "$(winepath -w "${examples[1]:-${examples[0]}}")" --verify --force >/dev/null 2>"$work/store.err"
}
check "identify through COM5" cli_port identify
check "read through COM5 gives the module's configuration" read_matches
check "store --verify through COM5" store_verifies
missing_port() {
  local status=0
  wine "$cli_exe" --port COM9 identify >"$work/com9.out" 2>"$work/com9.err" || status=$?
  [ "$status" -ne 0 ] && grep -q 'COM9' "$work/com9.err"
}
check "a port that does not exist: the open fails naming COM9" missing_port

# The zip unpacked into a folder its user may not write: the programs run from it and write
# nothing beside themselves (settings and kept files go to the user's own folders). The folder is
# made read-only, and as root may write anyway, nothing in it may be newer afterwards either.
zip=$(ls -t build/packages/voskar-cfg-*-win64.zip 2>/dev/null | head -n 1 || true)
read_only_zip() {
  [ -n "$zip" ] || return 1
  local folder=$work/zip
  mkdir -p "$folder"
  (cd "$folder" && unzip -q "$root/$zip")
  local unpacked
  unpacked=$(dirname "$(find "$folder" -name voskar-cli.exe | head -n 1)")
  chmod -R a-w "$folder"
  touch "$work/zip-stamp"
  sleep 1
  wine "$unpacked/voskar-cli.exe" --version >"$work/zip.out" 2>&1 &&
    wine "$unpacked/voskar-cli.exe" show "$(winepath -w "$root/examples/stanice-zapad.txt")" >>"$work/zip.out" 2>&1 &&
    wine "$unpacked/voskar-cli.exe" convert "$(winepath -w "$root/examples/stanice-zapad.txt")" \
      "$(winepath -w "$work/zip-converted.txt")" --force >>"$work/zip.out" 2>&1 || return 1
  local written
  written=$(find "$folder" -newer "$work/zip-stamp" | head -n 3)
  chmod -R u+w "$folder"
  [ -z "$written" ] || {
    echo "      written into the unpacked folder: $written" >&2
    return 1
  }
}
check "the zip unpacked into a read-only folder runs and writes nothing there" read_only_zip

if [ "$window" = 1 ]; then
  wine "$installed/voskar-cfg.exe" >/dev/null 2>&1 &
  wait_s=${VOSKAR_WINE_WAIT:-20}
  window_id=
  for _ in $(seq 1 "$wait_s"); do
    window_id=$(xdotool search --onlyvisible --name 'Voskar' 2>/dev/null | head -n 1 || true)
    [ -n "$window_id" ] && break
    sleep 1
  done
  check "voskar-cfg.exe shows its window" test -n "$window_id"
  if [ -n "$window_id" ]; then
    # "Soubor → Načíst data" (Ctrl+O), the sample's Windows path into the file dialog, Enter.
    sleep 2
    xdotool windowactivate --sync "$window_id" key ctrl+o 2>/dev/null || true
    sleep 4
    # Wine's file dialog ("Načíst data") opens with the focus in its list: a click into its
    # "File name" field (44 pixels above its bottom edge, a little right of its middle) first.
    dialog=$(xdotool search --onlyvisible --name 'st data$' 2>/dev/null | head -n 1 || true)
    if [ -n "$dialog" ]; then
      eval "$(xdotool getwindowgeometry --shell "$dialog")"
      xdotool mousemove $((X + WIDTH * 55 / 100)) $((Y + HEIGHT - 44)) click 1
      sleep 0.5
    fi
    xdotool type --delay 20 "$(winepath -w "$root/${examples[1]:-${examples[0]}}")" 2>/dev/null || true
    xdotool key Return 2>/dev/null || true
    sleep 4
    # The window with its title bar and menu, which lie above the geometry xdotool gives.
    eval "$(xdotool getwindowgeometry --shell "$window_id")"
    import -window root -crop "${WIDTH}x$((HEIGHT + 42))+${X}+$((Y - 42))" +repage "$work/window.png"
    cp "$work/window.png" "$root/docs/windows-wine.png"
    echo "      screenshot: docs/windows-wine.png (a look at it tells whether the grid shows the routes)"
  fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
