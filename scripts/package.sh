#!/usr/bin/env bash
# Builds the Debian package build/packages/voskar-cfg_<version>_<arch>.deb and prints its path.
#   scripts/package.sh [--from BUILD_DIR]
# The Release build happens in build/package-release, made afresh every time, so that nothing an
# earlier build or a hand-made change left there can reach the package; ccache, where installed,
# keeps that rebuild short. --from packages a build that was configured with the same arguments
# (scripts/release-flags.sh) instead, as the test command does with the build it has just tested.
# CPack's DEB generator names the dependencies that dpkg-shlibdeps finds in the binaries.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "package.sh: $*" >&2
  exit 1
}

from=
if [ "${1:-}" = "--from" ] && [ -n "${2:-}" ]; then
  from=$2
elif [ $# -gt 0 ]; then
  echo "usage: scripts/package.sh [--from BUILD_DIR]" >&2
  exit 2
fi

if ! scripts/install-deps.sh; then
  fail "the build and packaging tools could not be installed; run scripts/install-deps.sh as root or with sudo, or install dpkg-dev, file and cmake yourself"
fi
for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps dpkg-deb file gzip; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian packages cmake, dpkg-dev, file, gzip); scripts/install-deps.sh installs them"
done

out_dir=build/packages
mkdir -p "$out_dir"
if [ -n "$from" ]; then
  build_dir=$from
  [ -f "$build_dir/CMakeCache.txt" ] || fail "$build_dir holds no configured build"
  grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build_dir/CMakeCache.txt" ||
    fail "$build_dir is no Release build configured with scripts/release-flags.sh"
else
  build_dir=build/package-release
  rm -rf "$build_dir"
  # shellcheck source=scripts/release-flags.sh
  . scripts/release-flags.sh
  launcher=()
  if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$build_dir" "${release_flags[@]}" \
    -DVOSKAR_BUILD_TESTS=OFF -DVOSKAR_BUILD_FUZZ=OFF -DVOSKAR_WERROR=OFF "${launcher[@]}" >/dev/null
fi
# With --from this only checks that everything is built.
cmake --build "$build_dir" -j"$(nproc)" >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
deb="voskar-cfg_${version}_$(dpkg --print-architecture).deb"
(cd "$build_dir" && cpack -G DEB >&2)
[ -f "$build_dir/$deb" ] || fail "cpack did not write $deb"
mv -f "$build_dir/$deb" "$out_dir/$deb"
realpath "$out_dir/$deb"
