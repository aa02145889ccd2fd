#!/usr/bin/env bash
# Installs, from Debian packages and only when missing, everything the build, the tests and the
# package (scripts/package.sh) need.
#   scripts/install-deps.sh [--package-windows] [--qt-source]
# --package-windows adds what scripts/package-windows.sh and its trial under wine need beyond the
# test command (NSIS, zip, xdotool, openbox);
# --qt-source adds Debian's source entries, from which scripts/windows/build-qt.sh takes Qt.
set -euo pipefail

packages=(
  g++ cmake make
  qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n
  libgtest-dev libgmock-dev
  xvfb xauth openbox fonts-dejavu-core fonts-dejavu-extra imagemagick
  poppler-utils
  clang libclang-rt-dev clang-format
  dpkg-dev file lintian desktop-file-utils appstream man-db bash-completion poppler-utils
  ccache
  # The Windows build of the core and the engine, with its tests run under wine.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev googletest wine wine64 ninja-build
)
qt_source=no
for argument in "$@"; do
  case $argument in
    --package-windows) packages+=(nsis zip xdotool openbox) ;;
    --qt-source) qt_source=yes packages+=(dpkg-dev xz-utils) ;;
    *)
      echo "unknown option: $argument" >&2
      exit 2
      ;;
  esac
done

# One question to dpkg for all of them; apt is asked only when something is missing.
installed=" $(dpkg-query -W -f='${Package}:${Status} ' "${packages[@]}" 2>/dev/null || true)"
missing=()
for p in "${packages[@]}"; do
  if [[ "$installed" != *" $p:install ok installed "* ]]; then
    missing+=("$p")
  fi
done

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another install on the same machine holds dpkg's lock for a while: wait for it.
apt=(apt-get -o DPkg::Lock::Timeout=900)

updated=no
if [ $qt_source = yes ] && [ -z "$(apt-cache showsrc qt6-base 2>/dev/null | head -n1)" ]; then
  . /etc/os-release
  "${sudo[@]}" tee /etc/apt/sources.list.d/voskar-deb-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  "${sudo[@]}" "${apt[@]}" update -qq
  updated=yes
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
if [ $updated = no ]; then
  "${sudo[@]}" "${apt[@]}" update -qq
fi
"${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
