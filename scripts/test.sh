#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. --werror turns compiler warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
if [ "${1:-}" = "--werror" ]; then
  werror=ON
fi
scripts/install-deps.sh
scripts/build.sh -DVOSKAR_WERROR="$werror"
build_dir=${VOSKAR_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
