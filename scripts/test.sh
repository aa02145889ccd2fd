#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds the Debian package and checks
# it unpacked (VOSKAR_PACKAGE=0 leaves that out), and runs each fuzz target for a short while
# ($VOSKAR_FUZZ_SECONDS each, 25 unless set; 0 leaves them out). --werror turns compiler warnings
# into errors.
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
if [ "${VOSKAR_PACKAGE:-1}" != 0 ]; then
  deb=$(scripts/package.sh)
  scripts/check-package.sh "$deb"
fi
fuzz_seconds=${VOSKAR_FUZZ_SECONDS:-25}
if [ "$fuzz_seconds" != 0 ]; then
  VOSKAR_WERROR="$werror" scripts/fuzz.sh "$fuzz_seconds"
fi
