#!/usr/bin/env bash
# Installs what is missing, builds, and shows the sample configuration's route overview.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build_dir=${VOSKAR_BUILD_DIR:-build}
"$build_dir/bin/voskar-cli" show examples/stanice-zapad.txt
