#!/usr/bin/env bash
# usage: run_content_fuzz.sh <cmake> <repo root> <work folder> <seconds>
# Builds the content fuzzer with clang in its own build folder and runs it for <seconds>.
# Exit 77 (skipped) where clang's libFuzzer runtime is missing.
set -euo pipefail
cmake_cmd="$1" root="$2" work="$3" seconds="$4"
source "$root/fuzz/fuzz_common.sh"
fuzz_build content "$cmake_cmd" "$root" "$work"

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

# The shipped content itself (scene, templates, animations, levels) seeds every run, so the
# fuzzer starts from what the game really loads, never from an old copy of it.
fuzz_run content "$root" "$work" "$seconds" -dict="$dict" "$root/content"
