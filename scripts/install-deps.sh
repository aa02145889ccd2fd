#!/usr/bin/env bash
# Installs, from Debian packages and only when missing, everything the build, the tests and the
# package (scripts/package.sh) need.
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
)

# One question to dpkg for all of them; apt is asked only when something is missing.
installed=" $(dpkg-query -W -f='${Package}:${Status} ' "${packages[@]}" 2>/dev/null || true)"
missing=()
for p in "${packages[@]}"; do
  if [[ "$installed" != *" $p:install ok installed "* ]]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
