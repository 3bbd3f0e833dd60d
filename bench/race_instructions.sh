#!/usr/bin/env bash
# Instructions per racer per frame of the headless level-29 race (8 racers), counted by
# callgrind, which the host's load does not move. Start-up and the countdown are taken out by
# difference: the race to frame 3,000 less the race to frame 1,000, over 2,000 frames x 8 racers
# (a frame is 1/60 s of game time; a fixed physics step is 1/50 s).
#
#   bench/race_instructions.sh [BUILD ...]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 0 ] && set -- build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/out" "$1/src/redline" --headless \
        --level 29 --autoplay --seed 1 --frames "$2" --data-dir "$work/data" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
    rm -rf "$work/data" "$work/out"
}
for build in "$@"; do
    one=$(count "$build" 1)
    short=$(count "$build" 1000)
    long=$(count "$build" 3000)
    awk -v b="$build" -v one="$one" -v s="$short" -v l="$long" 'BEGIN {
        printf "%s: %.1fk instructions per racer-frame; first frame %.1f M; 3,000 frames %.3f G\n",
            b, (l - s) / (2000 * 8) / 1000, one / 1e6, l / 1e9 }'
done
