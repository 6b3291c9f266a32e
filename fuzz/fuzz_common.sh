# Shared by the fuzz runners (sourced, not run):
#   fuzz_build <name> <cmake> <repo root> <work folder>
#     exits 77 (ctest: skipped) where clang or its libFuzzer runtime is missing, else builds
#     fuzz/<name> with clang into <work>/build
#   fuzz_run <name> <repo root> <work folder> <seconds> [libFuzzer flags or seed folders...]
#     runs <name>_fuzzer on a scratch corpus plus the seeds in fuzz/<name>/corpus and in any
#     folders given (all read only: new inputs go to the scratch corpus alone)
fuzz_build() {
  local name="$1" cmake_cmd="$2" root="$3" work="$4"
  local clangxx="${CLANGXX:-clang++}"
  if ! command -v "$clangxx" >/dev/null 2>&1; then
    echo "${name}_fuzz skipped: $clangxx not found (Debian packages clang, libclang-rt-14-dev)"
    exit 77
  fi
  mkdir -p "$work"
  local probe="$work/probe.cpp"
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
  if ! "$clangxx" -fsanitize=fuzzer,address,undefined "$probe" -o "$work/probe" >/dev/null 2>&1; then
    echo "${name}_fuzz skipped: $clangxx has no libFuzzer runtime (Debian package libclang-rt-14-dev)"
    exit 77
  fi
  "$cmake_cmd" -S "$root/fuzz/$name" -B "$work/build" -DCMAKE_CXX_COMPILER="$clangxx" \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
  "$cmake_cmd" --build "$work/build" --target "${name}_fuzzer" -j "$(nproc)" >/dev/null
}

fuzz_run() {
  local name="$1" root="$2" work="$3" seconds="$4"
  shift 4
  # libFuzzer writes what it finds into the first folder it is given, so seed folders go after.
  local flags=() seeds=()
  for arg in "$@"; do
    if [[ "$arg" == -* ]]; then flags+=("$arg"); else seeds+=("$arg"); fi
  done
  rm -rf "$work/corpus"
  mkdir -p "$work/corpus"
  cd "$work"
  "$work/build/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    "${flags[@]}" -print_final_stats=1 "$work/corpus" "$root/fuzz/$name/corpus" "${seeds[@]}"
}
