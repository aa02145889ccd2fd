#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then makes the Debian package from the
# same build and checks it unpacked (VOSKAR_PACKAGE=0 leaves that out), runs the core's and the
# engine's tests as Windows programs under wine (VOSKAR_WINDOWS=0 leaves that out), and runs each
# fuzz target for a short while ($VOSKAR_FUZZ_SECONDS each, 25 unless set; 0 leaves them out).
# --werror turns compiler warnings into errors. Prints its wall time at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
wall_time() {
  local status=$? seconds=$(($(date +%s) - started))
  echo "test.sh: wall time $((seconds / 60)) min $((seconds % 60)) s (exit $status)"
}
trap wall_time EXIT
werror=OFF
if [ "${1:-}" = "--werror" ]; then
  werror=ON
fi
scripts/install-deps.sh
# The tests run on the package's own Release build, which the package is then made from: one
# build serves both.
# shellcheck source=scripts/release-flags.sh
. scripts/release-flags.sh
scripts/build.sh "${release_flags[@]}" -DVOSKAR_WERROR="$werror"
build_dir=${VOSKAR_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
if [ "${VOSKAR_PACKAGE:-1}" != 0 ]; then
  deb=$(scripts/package.sh --from "$build_dir")
  scripts/check-package.sh "$deb"
fi
if [ "${VOSKAR_WINDOWS:-1}" != 0 ]; then
  scripts/test-windows.sh "$@"
fi
fuzz_seconds=${VOSKAR_FUZZ_SECONDS:-25}
if [ "$fuzz_seconds" != 0 ]; then
  # Both targets at once, one per core: the same runs each, in half the time.
  VOSKAR_WERROR="$werror" scripts/fuzz.sh --side-by-side "$fuzz_seconds"
fi
