#!/usr/bin/env bash
# Cross-builds the configuration core and the transfer engine with their unit tests for 64-bit
# Windows (mingw-w64, GoogleTest from Debian's googletest sources) into ./build-windows-tests (or
# $VOSKAR_WINDOWS_TEST_DIR) and runs the test programs under wine, in a wine prefix made for this
# run and removed after it. No Qt is needed.
#   scripts/test-windows.sh [--werror]
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
if [ "${1:-}" = "--werror" ]; then
  werror=ON
fi
scripts/install-deps.sh
build_dir=${VOSKAR_WINDOWS_TEST_DIR:-build-windows-tests}
gtest_source=/usr/src/googletest
[ -f "$gtest_source/CMakeLists.txt" ] || {
  echo "test-windows.sh: $gtest_source is missing (Debian package googletest)" >&2
  exit 1
}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
generator=()
if command -v ninja >/dev/null && [ ! -f "$build_dir/Makefile" ]; then
  generator=(-G Ninja)
fi
# Linked statically, the test programs need no DLLs of the compiler beside them. Debug: the
# quickest to compile, and assertions stay on.
cmake -S . -B "$build_dir" "${generator[@]}" "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXE_LINKER_FLAGS=-static \
  -DVOSKAR_WITH_QT=OFF -DVOSKAR_GTEST_SOURCE="$gtest_source" -DVOSKAR_WERROR="$werror" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

# A wine prefix of its own: nothing of the user's, nothing left behind. Without a display wine
# still runs console programs; Mono and Gecko are not wanted.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/voskar-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineboot --init >/dev/null 2>&1 || true
echo "Windows tests under $(wine --version):"
ctest --test-dir "$build_dir" --output-on-failure
