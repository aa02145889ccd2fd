#!/usr/bin/env bash
# Builds Qt Base for 64-bit Windows from Debian's qt6-base source package with the mingw-w64
# cross compilers, once, into ${XDG_CACHE_HOME:-~/.cache}/voskar-cfg/qt6-win-<version>.
# A later run finds it there and returns at once. Prints the install folder on its last line.
#   scripts/windows/build-qt.sh
# The version is the one of the build machine's own Qt: its moc, rcc and uic serve the cross build.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if ! host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || [ -z "$host_version" ]; then
  "$root/scripts/install-deps.sh"
  host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
fi
upstream=${host_version#*:}
upstream=${upstream%%+*}
upstream=${upstream%%-*}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/voskar-cfg
prefix=$cache/qt6-win-$upstream
stamp=$prefix/.voskar-built

if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

"$root/scripts/install-deps.sh" --qt-source

work=$cache/qt6-win-$upstream-work
mkdir -p "$work"
cd "$work"
src=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
if [ -z "$src" ] || [ ! -f "$src/CMakeLists.txt" ]; then
  echo "Fetching the qt6-base source package ($host_version)..." >&2
  apt-get source -qq "qt6-base=$host_version" >/dev/null 2>&1 || apt-get source -qq qt6-base >/dev/null
  src=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
fi
src=$(cd "$src" && pwd)

options=(
  -release -prefix "$prefix"
  -xplatform win32-g++ -qt-host-path /usr
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu
  -no-feature-vulkan -no-feature-network -no-feature-sql -no-feature-testlib
  # The source package lacks the tablet sources.
  -no-feature-tabletevent
  -qt-zlib -qt-pcre -qt-libpng -qt-harfbuzz
)
# The image format plugins use the bundled libjpeg where the source package still has it.
if [ -d "$src/src/3rdparty/libjpeg" ]; then
  options+=(-qt-libjpeg)
else
  options+=(-no-libjpeg)
fi

cores=$(nproc)
echo "Building Qt Base $upstream for Windows into $prefix." >&2
echo "The first build takes about 50 min of CPU: some 30 min on 2 idle cores, up to an hour on a busy machine." >&2
echo "Progress shows as [done/all] build steps; the build's own log is $work/build.log." >&2
started=$(date +%s)

rm -rf "$work/build"
mkdir -p "$work/build"
cd "$work/build"
"$src/configure" "${options[@]}" -- \
  -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  >"$work/configure.log" 2>&1 || {
  tail -n 40 "$work/configure.log" >&2
  echo "Configuring Qt failed; see $work/configure.log" >&2
  exit 1
}
echo "Configured in $(($(date +%s) - started)) s; building with $cores jobs." >&2

# Ninja prints one [n/N] line per step: keep every 50th on the terminal, everything in the log.
set +e
cmake --build . --parallel "$cores" 2>&1 | tee "$work/build.log" |
  awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2), a, "/"); if (a[1] % 50 == 0 || a[1] == a[2]) { printf "  %s %d%%\n", $1, 100 * a[1] / a[2]; fflush() } }'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  grep -E -B2 -A10 'FAILED|error:' "$work/build.log" | tail -n 60 >&2
  echo "Building Qt failed; see $work/build.log" >&2
  exit 1
fi
cmake --install . >"$work/install.log" 2>&1
touch "$stamp"
minutes=$((($(date +%s) - started + 59) / 60))
echo "Qt Base $upstream for Windows built in $minutes min." >&2
# The sources and objects are not needed any more; the install is what the package build uses.
cd "$cache"
rm -rf "$work"
echo "$prefix"
