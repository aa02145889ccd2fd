# shellcheck shell=bash
# Sourced by scripts/package.sh and scripts/test.sh: the configure arguments of the package's
# Release build, so that the test command's build is the one the package is made from. Compiler and
# linker get Debian's hardening flags from dpkg-buildflags. Sets the array release_flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
release_flags=(
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
)
