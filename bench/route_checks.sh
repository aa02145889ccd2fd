#!/usr/bin/env bash
# Prints the time of the route checks on the worst configuration they can be given: 64 routes that
# all collide, every field at its extreme. Goal: one check under 10 ms. It prints the figures and
# fails on none of them.
#
#   bench/route_checks.sh [ROUNDS]      (default 2000 rounds)
#
# It builds nothing: build the program first,
#   cmake --build build --target voskar-route-checks-bench
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VOSKAR_BUILD_DIR:-build}
bench="$build_dir/bin/voskar-route-checks-bench"
bench_name=route_checks.sh
. bench/bench_setup.sh
bench_programs "$bench"

# The check writes nothing; the folders are thrown away all the same.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
bench_folders "$home"

"$bench" "${1:-2000}"
