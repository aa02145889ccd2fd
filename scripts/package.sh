#!/usr/bin/env bash
# Builds the Debian package build/packages/voskar-cfg_<version>_<arch>.deb and prints its path.
# The Release build happens in build/package-release, made afresh every time, so that nothing an
# earlier build or a hand-made change left there can reach the package; ccache, where installed,
# keeps that rebuild short. Compiler and linker get Debian's hardening flags from dpkg-buildflags;
# CPack's DEB generator names the dependencies that dpkg-shlibdeps finds in the binaries.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "package.sh: $*" >&2
  exit 1
}

if ! scripts/install-deps.sh; then
  fail "the build and packaging tools could not be installed; run scripts/install-deps.sh as root or with sudo, or install dpkg-dev, file and cmake yourself"
fi
for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps dpkg-deb file gzip; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian packages cmake, dpkg-dev, file, gzip); scripts/install-deps.sh installs them"
done

build_dir=build/package-release
out_dir=build/packages
rm -rf "$build_dir"
mkdir -p "$out_dir"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
launcher=()
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVOSKAR_BUILD_TESTS=OFF -DVOSKAR_BUILD_FUZZ=OFF -DVOSKAR_WERROR=OFF "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
deb="voskar-cfg_${version}_$(dpkg --print-architecture).deb"
(cd "$build_dir" && cpack -G DEB >&2)
[ -f "$build_dir/$deb" ] || fail "cpack did not write $deb"
mv -f "$build_dir/$deb" "$out_dir/$deb"
realpath "$out_dir/$deb"
