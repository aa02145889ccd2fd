#!/usr/bin/env bash
# Prints the time of a whole proposal of routes from the largest plan the module serves (8 points,
# 14 push-buttons, 2 crossings: bench/largest.plan), and of the check of the proposed routes
# against it. Goal: under 10 ms each. It prints the figures and fails on none of them.
#
#   bench/plan_proposal.sh [PLAN] [ROUNDS]      (default bench/largest.plan, 200 rounds)
#
# It builds nothing: build the program first,
#   cmake --build build --target voskar-plan-proposal-bench
set -euo pipefail
cd "$(dirname "$0")/.."
plan=${1:-bench/largest.plan}
rounds=${2:-200}
build_dir=${VOSKAR_BUILD_DIR:-build}
bench="$build_dir/bin/voskar-plan-proposal-bench"
bench_name=plan_proposal.sh
. bench/bench_setup.sh
bench_programs "$bench"

# The program writes nothing; the throwaway folders keep it so should that change.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
bench_folders "$home"

"$bench" "$plan" "$rounds"
