#!/usr/bin/env bash
# Cross-builds voskar-cfg.exe and voskar-cli.exe for 64-bit Windows against the Qt that
# scripts/windows/build-qt.sh builds (once, in ~/.cache), deploys the Qt and mingw-w64 runtime DLLs
# and plugins beside them, strips them, and writes
#   build/packages/voskar-cfg-<version>-win64.zip        (unpack anywhere and run voskar-cfg.exe)
#   build/packages/voskar-cfg-<version>-win64-setup.exe  (NSIS installer, per user or all users)
# and prints both paths. The build happens in build/windows-release, made afresh every time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

fail() {
  echo "package-windows.sh: $*" >&2
  exit 1
}

scripts/install-deps.sh --package-windows
qt=$(scripts/windows/build-qt.sh | tail -n 1)
[ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || fail "no Qt for Windows in $qt"

triplet=x86_64-w64-mingw32
build_dir=build/windows-release
out_dir=build/packages
rm -rf "$build_dir"
mkdir -p "$build_dir" "$out_dir"

# The icon of the program file, the Start-menu entry and the installer.
icon=$root/$build_dir/voskar-cfg.ico
convert data/icons/cz.voskar.VoskarCfg-256.png -define icon:auto-resize=256,64,48,32,24,16 "$icon"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_FIND_ROOT_PATH="$qt;/usr/$triplet" -DCMAKE_PREFIX_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=Release -DVOSKAR_BUILD_TESTS=OFF -DVOSKAR_BUILD_FUZZ=OFF \
  -DVOSKAR_WINDOWS_ICON="$icon" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target voskar-cfg voskar-cli >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
name=voskar-cfg-$version-win64
stage=$build_dir/deploy/$name
mkdir -p "$stage"
cp "$build_dir/bin/voskar-cfg.exe" "$build_dir/bin/voskar-cli.exe" "$stage/"

# The plugins the window needs: the Windows platform, the native look, and the image formats
# (icons, JPEG, GIF) that file dialogs and printing may meet; the offscreen platform, which
# voskar-cli sheet asks for where it finds no display.
for plugin in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
  imageformats/qico.dll imageformats/qjpeg.dll imageformats/qgif.dll; do
  [ -f "$qt/plugins/$plugin" ] || continue
  mkdir -p "$stage/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin" "$stage/$plugin"
done
[ -f "$stage/platforms/qwindows.dll" ] || fail "Qt's windows platform plugin is missing in $qt/plugins"

# Every DLL the programs and plugins import, found among Qt's and the compiler's, and what those
# import in turn; the system's own DLLs (kernel32, user32, ...) are none of these.
search=("$qt/bin" "/usr/$triplet/lib" "$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")")
imports() { $triplet-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
queue=("$stage"/*.exe "$stage"/*/*.dll)
declare -A seen=()
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -z "${seen[$key]:-}" ] || continue
    seen[$key]=1
    for folder in "${search[@]}"; do
      if [ -f "$folder/$dll" ]; then
        cp "$folder/$dll" "$stage/$dll"
        queue+=("$stage/$dll")
        break
      fi
    done
  done < <(imports "$file")
done

# Qt finds its plugins beside the program; qt.conf points its translations (Czech for Qt's own
# dialogs) at the folder beside it.
mkdir -p "$stage/translations"
for qm in /usr/share/qt6/translations/qtbase_cs.qm; do
  [ -f "$qm" ] && cp "$qm" "$stage/translations/"
done
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$stage/qt.conf"
mkdir -p "$stage/examples"
cp examples/*.txt "$stage/examples/"

find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec $triplet-strip --strip-unneeded {} +

zip=$out_dir/$name.zip
rm -f "$zip"
(cd "$build_dir/deploy" && zip -q -r -9 -X "$root/$zip" "$name")

setup=$out_dir/$name-setup.exe
makensis -V2 -DVERSION="$version" -DSOURCE="$root/$stage" -DICON="$icon" -DOUTFILE="$root/$setup" \
  scripts/windows/installer.nsi >&2
realpath "$zip" "$setup"
