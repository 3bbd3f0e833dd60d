#!/usr/bin/env bash
# The whole headless level-29 race (8 racers, 4 laps, seed 1) as a process, exec to exit, for
# one or more builds side by side: runs alternate between the builds (the host's speed drifts
# from minute to minute) and each build's best wall time counts. Prints the race's game time
# over that best: times real time. Then the same for exec to the end of the first simulated
# frame of that race (`--frames 1`; tear-down included, so an upper bound): with the data folder
# of an earlier run, as a player starts the game, and with a fresh one (the store is created
# and its first writes synced to disk, which takes the disk's time).
#
#   bench/race_speed.sh [-n RUNS] BUILD [BUILD ...]     (default 10 runs each)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=10
if [ "${1:-}" = "-n" ]; then
    runs=$2
    shift 2
fi
[ $# -eq 0 ] && set -- build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--headless --level 29 --autoplay --seed 1 --until-race-end)
# The race's game time, as the game counts it.
sim=$("$1/src/redline" "${args[@]}" --benchmark --data-dir "$work/sim" 2>/dev/null |
    sed -n 's/^benchmark: [0-9]* frames, \([0-9.]*\) s simulated.*/\1/p')
# Each build's best wall time (µs) over the runs: the race in best, the first frame in first.
declare -A best first fresh
timed() {
    local dir=$1 start
    shift
    [ "$dir" = "$work/data" ] && rm -rf "$dir"
    start=$(date +%s%N)
    "$@" --data-dir "$dir" >/dev/null 2>&1
    echo $((($(date +%s%N) - start) / 1000))
}
for build in "$@"; do
    mkdir -p "$work/kept-${build//\//_}"
    "$build/src/redline" --headless --level 29 --frames 1 --data-dir "$work/kept-${build//\//_}" >/dev/null 2>&1
done
for ((i = 0; i < runs; i++)); do
    for build in "$@"; do
        took=$(timed "$work/data" "$build/src/redline" "${args[@]}")
        if [ -z "${best[$build]:-}" ] || [ "$took" -lt "${best[$build]}" ]; then best[$build]=$took; fi
        took=$(timed "$work/kept-${build//\//_}" "$build/src/redline" --headless --level 29 --frames 1)
        if [ -z "${first[$build]:-}" ] || [ "$took" -lt "${first[$build]}" ]; then first[$build]=$took; fi
        took=$(timed "$work/data" "$build/src/redline" --headless --level 29 --frames 1)
        if [ -z "${fresh[$build]:-}" ] || [ "$took" -lt "${fresh[$build]}" ]; then fresh[$build]=$took; fi
    done
done
for build in "$@"; do
    awk -v b="$build" -v us="${best[$build]}" -v f="${first[$build]}" -v g="${fresh[$build]}" \
        -v sim="$sim" -v n="$runs" 'BEGIN {
        printf "%s: best of %d %.3f s for %.1f s of game time: %.0fx real time; exec to first frame %.1f ms (fresh data folder %.1f ms)\n",
            b, n, us / 1e6, sim, sim / (us / 1e6), f / 1e3, g / 1e3 }'
done
