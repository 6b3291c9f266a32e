#!/usr/bin/env bash
# usage: run_content_fuzz.sh <cmake> <repo root> <work folder> <seconds>
# Builds the content fuzzer with clang in its own build folder and runs it for <seconds>.
# Exit 77 (skipped) where clang's libFuzzer runtime is missing.
set -euo pipefail
cmake_cmd="$1" root="$2" work="$3" seconds="$4"
clangxx="${CLANGXX:-clang++}"

if ! command -v "$clangxx" >/dev/null 2>&1; then
  echo "content_fuzz skipped: $clangxx not found (Debian packages clang, libclang-rt-14-dev)"
  exit 77
fi
mkdir -p "$work"
probe="$work/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! "$clangxx" -fsanitize=fuzzer,address,undefined "$probe" -o "$work/probe" >/dev/null 2>&1; then
  echo "content_fuzz skipped: $clangxx has no libFuzzer runtime (Debian package libclang-rt-14-dev)"
  exit 77
fi

"$cmake_cmd" -S "$root/fuzz/content" -B "$work/build" -DCMAKE_CXX_COMPILER="$clangxx" \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
"$cmake_cmd" --build "$work/build" --target content_fuzzer -j "$(nproc)" >/dev/null

# A dictionary of the words content is made of, taken from the sources on every run so it
# never lags behind the registered types and fields.
dict="$work/content.dict"
{
  for word in name tag active position rotation scale components children template type \
              enabled objects comment Templates/Enemy Templates/Smasher Fuzz/Input ../ /; do
    printf '"\\"%s\\""\n' "$word"
  done
  printf '"%s"\n' "{" "}" "[" "]" ":" "," "null" "true" "false" "-1" "1e39" "0.5"
  grep -rhoE 'ENG_REGISTER_(COMPONENT|RECORD)\( *[A-Za-z0-9_:]+' "$root/engine" "$root/game" \
    | sed -E 's/.*\( *//; s/.*:://; s/.*/"\\"&\\""/'
  grep -rhoE '\.(Field|Enum|Method)\("[A-Za-z0-9_]+"' "$root/engine" "$root/game" \
    | sed -E 's/.*\("//; s/"$//; s/.*/"\\"&\\""/'
} | sort -u >"$dict"

# New inputs go to a scratch corpus; the seeds in the repository are only read.
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
cd "$work"
"$work/build/content_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict="$dict" -print_final_stats=1 "$work/corpus" "$root/fuzz/content/corpus"
