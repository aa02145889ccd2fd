#!/usr/bin/env bash
# Runs the fuzz targets side by side for SECONDS (default 3600) and prints, for each, the inputs
# run, the runs per second, and the coverage reached (cov: code edges, ft: features, corp: corpus
# entries/size). The corpus is kept in build-fuzz/fuzz-corpus/, so each run starts where the last
# ended. It fails only when a target finds a crash, whose input it keeps in build-fuzz/fuzz-findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/fuzz.sh --side-by-side "${1:-3600}"
