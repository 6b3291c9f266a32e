#!/usr/bin/env bash
# usage: run_save_fuzz.sh <cmake> <repo root> <work folder> <seconds>
set -euo pipefail
cmake_cmd="$1" root="$2" work="$3" seconds="$4"
clangxx="${CLANGXX:-clang++}"

if ! command -v "$clangxx" >/dev/null 2>&1; then
  echo "save_fuzz skipped: $clangxx not found (Debian packages clang, libclang-rt-14-dev)"
  exit 77
fi
mkdir -p "$work"
probe="$work/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! "$clangxx" -fsanitize=fuzzer,address,undefined "$probe" -o "$work/probe" >/dev/null 2>&1; then
  echo "save_fuzz skipped: $clangxx has no libFuzzer runtime (Debian package libclang-rt-14-dev)"
  exit 77
fi

"$cmake_cmd" -S "$root/fuzz/save" -B "$work/build" -DCMAKE_CXX_COMPILER="$clangxx" \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
"$cmake_cmd" --build "$work/build" --target save_fuzzer >/dev/null

# New inputs go to a scratch corpus; the seeds in the repository are only read.
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
cd "$work"
"$work/build/save_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$work/corpus" "$root/fuzz/save/corpus"
