#!/usr/bin/env bash
# Real play, an older commit against this tree, side by side in one run: the older commit is
# exported to a folder of its own, given this tree's bench/common and bench/game (so both sides
# are measured by the same method and play the same game), built optimised, and then the two
# binaries run by turns on the same play. Both read the older commit's content, so the play is
# the same unless game logic changed. Prints each round, the medians and new/old, and with
# --callgrind the instructions per measured frame of each (valgrind; not disturbed by the
# machine's load): one run per crowd row of the bench arguments' --crowds, both sides, the
# second play's measured frames (bench::StepMeasuredFrame), and the last row over the one before.
#
#   bash bench/game/compare.sh [--base COMMIT] [--rounds N] [--callgrind] [-- bench arguments]
#
# Default: --base 5cf7c3e, 5 rounds, bench arguments --levels 0 --crowds 200 --plays 3 --saves off.
# The figures before and after the crowd work: --callgrind -- --levels 0 --crowds largest,200,400,800 ...
set -euo pipefail

base=5cf7c3e
rounds=5
callgrind=0
bench_args=(--levels 0 --crowds 200 --plays 3 --saves off)
while [ $# -gt 0 ]; do
  case "$1" in
    --base) base="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --callgrind) callgrind=1; shift ;;
    --) shift; bench_args=("$@"); break ;;
    *) echo "usage: compare.sh [--base COMMIT] [--rounds N] [--callgrind] [-- bench arguments]" >&2; exit 2 ;;
  esac
done

here="$(cd "$(dirname "$0")/../.." && pwd)"
new_bin="$here/build/release/bench/game/bench_game_play"
# One folder per clone and base: two clones comparing against the same base at once must not
# share the older build, the run log or the callgrind files.
old_tree="${TMPDIR:-/tmp}/bench-base-$(basename "$here")-$(printf '%s' "$here" | cksum | cut -d' ' -f1)-$(git -C "$here" rev-parse --short "$base")"

cmake --preset release -G Ninja -S "$here" >/dev/null
cmake --build --preset release --target bench_game_play -j5 >/dev/null

if [ ! -d "$old_tree/src" ]; then
  mkdir -p "$old_tree/src"
  git -C "$here" archive "$base" | tar -x -C "$old_tree/src"
fi
rm -rf "$old_tree/src/bench/common" "$old_tree/src/bench/game"
cp -r "$here/bench/common" "$here/bench/game" "$old_tree/src/bench/"
# The benches read and write content with the engine's JSON; a base whose content loader does
# not read with it yet (so nothing of the base's play uses it) is given this tree's files.
if ! grep -q 'engine/core/Json.h' "$old_tree/src/engine/content/Reflect.h"; then
  for f in Json.h Json.cpp JsonRead.h JsonRead.cpp JsonWrite.h JsonWrite.cpp Utf8.h Utf8.cpp; do
    cp "$here/engine/core/$f" "$old_tree/src/engine/core/$f"
  done
fi
cmake -S "$old_tree/src" -B "$old_tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build "$old_tree/build" --target bench_game_play -j5 >/dev/null
old_bin="$old_tree/build/bench/game/bench_game_play"
export GAME_CONTENT_DIR="$old_tree/src/content"

measured() {  # mean and median of the measured frames of one run
  "$1" "${bench_args[@]}" | tee -a "$old_tree/last-run.txt" |
    awk '/measured/ { for (i = 1; i <= NF; i++) { if ($i == "median") med = $(i+1); if ($i == "mean") mean = $(i+1) } }
         END { gsub(/[;,]/, "", med); gsub(/[;,]/, "", mean); print mean, med }'
}

: >"$old_tree/last-run.txt"
echo "compare: load average $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
echo "compare: base $base ($old_bin) against this tree ($new_bin); bench arguments: ${bench_args[*]}"
old_means=(); new_means=(); old_meds=(); new_meds=()
for ((r = 1; r <= rounds; r++)); do
  if ((r % 2)); then o=$(measured "$old_bin"); n=$(measured "$new_bin")
  else n=$(measured "$new_bin"); o=$(measured "$old_bin"); fi
  read -r om omed <<<"$o"; read -r nm nmed <<<"$n"
  old_means+=("$om"); new_means+=("$nm"); old_meds+=("$omed"); new_meds+=("$nmed")
  echo "round $r: base mean $om us (median $omed), this tree mean $nm us (median $nmed)"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
om=$(median "${old_means[@]}"); nm=$(median "${new_means[@]}")
omed=$(median "${old_meds[@]}"); nmed=$(median "${new_meds[@]}")
echo "compare: median of rounds: base mean $om us, this tree $nm us, new/old $(awk "BEGIN { printf \"%.3f\", $nm / $om }");" \
  "frame medians $omed and $nmed us, new/old $(awk "BEGIN { printf \"%.3f\", $nmed / $omed }")"
plays() { grep -e "play:" -e "live enemies" "$1" | grep -v "game play" | sort | uniq -c; }
echo "compare: plays (must match for the same play; each line counted over both sides' rounds):"
plays "$old_tree/last-run.txt"
if plays "$old_tree/last-run.txt" | awk -v r=$((2 * rounds)) '$1 != r { bad = 1 } END { exit !bad }'; then
  echo "compare: the plays differ: the game's logic changed since $base, so the ratios compare different plays"
fi
echo "compare: load average $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"

if ((callgrind)); then
  # The crowd rows of the bench arguments, each run alone on both sides, in parallel.
  crowds=200
  for ((i = 0; i < ${#bench_args[@]}; i++)); do
    [ "${bench_args[$i]}" = --crowds ] && crowds="${bench_args[$((i + 1))]}"
  done
  IFS=, read -r -a rows <<<"$crowds"
  for row in "${rows[@]}"; do
    for side in base new; do
      bin=$old_bin; [ "$side" = new ] && bin=$new_bin
      out="$old_tree/callgrind.$side.$row"
      valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='bench::StepMeasuredFrame*' \
        "$bin" --levels 0 --crowds "$row" --plays 2 --saves off >"$out.txt" 2>"$out.log" &
    done
  done
  wait
  per_frame() {  # instructions per measured frame of the second play
    local ir frames
    ir=$(callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    frames=$(awk '/^  measured/ { print $2 }' "$1.txt")
    awk -v ir="$ir" -v f="$frames" 'BEGIN { printf "%.0f %d", ir / f, f }'
  }
  echo "callgrind: instructions per measured frame (the second play of each row; load average $(cut -d' ' -f1-3 /proc/loadavg))"
  last_base=0; last_new=0; prev_row=""
  for row in "${rows[@]}"; do
    read -r b bf <<<"$(per_frame "$old_tree/callgrind.base.$row")"
    read -r n nf <<<"$(per_frame "$old_tree/callgrind.new.$row")"
    live_b=$(awk '/^  measured/ { m = 1; next } m && /live enemies/ { print $4; exit }' "$old_tree/callgrind.base.$row.txt")
    live_n=$(awk '/^  measured/ { m = 1; next } m && /live enemies/ { print $4; exit }' "$old_tree/callgrind.new.$row.txt")
    printf 'callgrind crowd %-8s base %9d (%d frames, live %s)  this tree %9d (%d frames, live %s)  new/base %.3f\n' \
      "$row" "$b" "$bf" "${live_b%,}" "$n" "$nf" "${live_n%,}" "$(awk "BEGIN { print $n / $b }")"
    if [ -n "$prev_row" ]; then
      printf 'callgrind %s/%s: base %.2f, this tree %.2f\n' "$row" "$prev_row" \
        "$(awk "BEGIN { print $b / $last_base }")" "$(awk "BEGIN { print $n / $last_new }")"
    fi
    last_base=$b; last_new=$n; prev_row=$row
  done
fi
