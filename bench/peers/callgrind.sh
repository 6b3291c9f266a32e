#!/usr/bin/env bash
# The physics peers under callgrind: instructions of our physics step and of Box2D v3's step
# (with the moves that drive each and the reading of its events), on the same steps, one run
# per crowd; not disturbed by the machine's load. Builds the release bench_peers first.
#
#   bash bench/peers/callgrind.sh [crowds, default largest,200,400]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
crowds="${1:-largest,200,400}"
cmake --preset release -G Ninja -S "$here" >/dev/null
cmake --build --preset release --target bench_peers -j5 >/dev/null
bin="$here/build/release/bench/peers/bench_peers"
out="$(mktemp -d "${TMPDIR:-/tmp}/peers-callgrind-XXXXXX")"
echo "peers callgrind: load average $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
IFS=, read -r -a rows <<<"$crowds"
for row in "${rows[@]}"; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$row" \
    --toggle-collect='peers::(anonymous namespace)::OurSide::Step*' \
    --toggle-collect='peers::(anonymous namespace)::Box2DSide::Step*' \
    "$bin" --crowds "$row" --rounds 3 --steps 50 --no-tweens >"$out/$row.txt" 2>"$out/$row.log" &
done
wait
for row in "${rows[@]}"; do
  inclusive() { callgrind_annotate --inclusive=yes "$out/$row" 2>/dev/null | awk -v f="$1" 'index($0, f) { gsub(",", "", $1); print $1; exit }'; }
  ours=$(inclusive "OurSide::Step")
  theirs=$(inclusive "Box2DSide::Step")
  pairs=$(awk '/pairs=/ { for (i = 1; i <= NF; i++) if ($i ~ /^pairs=/) print substr($i, 7); exit }' "$out/$row.txt")
  name=$(awk '/pairs=/ { print $3; exit }' "$out/$row.txt")
  printf 'peer box2d-v3 %s pairs=%s instructions ours/theirs=%.3f (%s against %s over the same steps)\n' \
    "$name" "$pairs" "$(awk "BEGIN { print $ours / $theirs }")" "$ours" "$theirs"
done
rm -rf "$out"
