#!/usr/bin/env bash
# usage: run_save_fuzz.sh <cmake> <repo root> <work folder> <seconds>
set -euo pipefail
cmake_cmd="$1" root="$2" work="$3" seconds="$4"
source "$root/fuzz/fuzz_common.sh"
fuzz_build save "$cmake_cmd" "$root" "$work"
fuzz_run save "$root" "$work" "$seconds"
