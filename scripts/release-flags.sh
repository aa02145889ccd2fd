# shellcheck shell=bash
# Sourced by scripts/package.sh and scripts/test.sh: the configure arguments of the package's
# Release build, so that the test command's build is the one the package is made from. Compiler and
# linker get Debian's flags from dpkg-buildflags (hardening, and -O2 as every Debian package: the
# Release type adds only -DNDEBUG, not CMake's -O3). Sets the array release_flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
release_flags=(
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_INSTALL_PREFIX=/usr
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
)
