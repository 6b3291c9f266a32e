#!/usr/bin/env bash
# Builds the optimised build and prints every benchmark figure: the engine frame, particles
# and springs, tweens, real play (the game as a bot plays it), the frozen scene, the peers
# (Box2D v3's world, tweeny) and the start-up times. Figures only; nothing here passes or
# fails on a target. What each one measures: README.md, "Benchmarks".
#   bash scripts/bench.sh            # all of them
#   bash scripts/bench.sh game peers # only some: engine fx tween game frozen peers startup
# The build goes to build/release (the release preset's folder), or to $BENCH_BUILD_DIR.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && wanted=(engine fx tween game frozen peers startup)
declare -A target=(
  [engine]=bench_engine_frame [fx]=bench_fx [tween]=bench_tween [game]=bench_game_play
  [frozen]=bench_game_frame [peers]=bench_peers [startup]=bench_startup)
declare -A binary=(
  [engine]=bench/engine/bench_engine_frame [fx]=bench/fx/bench_fx [tween]=bench/tween/bench_tween
  [game]=bench/game/bench_game_play [frozen]=bench/game/bench_game_frame [peers]=bench/peers/bench_peers
  [startup]=bench/startup/bench_startup)

targets=()
for name in "${wanted[@]}"; do
  if [ -z "${target[$name]:-}" ]; then
    echo "bench: unknown benchmark \"$name\" (engine fx tween game frozen peers startup)" >&2
    exit 2
  fi
  targets+=("${target[$name]}")
done

build="${BENCH_BUILD_DIR:-build/release}"
# The release preset's settings, in whichever folder was asked for.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-6}" --target "${targets[@]}" >/dev/null

for name in "${wanted[@]}"; do
  echo "== $name"
  "$build/${binary[$name]}"
done
