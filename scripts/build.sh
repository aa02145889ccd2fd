#!/usr/bin/env bash
# Configures and builds into ./build (or $VOSKAR_BUILD_DIR).
#   scripts/build.sh [--target NAME]... [CONFIGURE-ARGUMENTS...]
# Without --target everything is built, the tests included.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VOSKAR_BUILD_DIR:-build}
targets=()
configure=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ] && [ $# -ge 2 ]; then
    targets+=(--target "$2")
    shift 2
  else
    configure+=("$1")
    shift
  fi
done
# ccache, where installed, makes a rebuild of unchanged sources (another checkout too) a lookup.
launcher=()
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" "${launcher[@]}" "${configure[@]}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
