#!/usr/bin/env bash
# The whole headless level-29 race (8 racers, 4 laps, seed 1) as a process, exec to exit, for
# one or more builds side by side: runs alternate between the builds (the host's speed drifts
# from minute to minute) and each build's best wall time counts. Prints the race's game time
# over that best: times real time. Then the same for exec to the end of the first simulated
# frame of that race (`--frames 1`; tear-down included, so an upper bound).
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
declare -A best first
timed() {
    rm -rf "$work/data"
    local start
    start=$(date +%s%N)
    "$@" --data-dir "$work/data" >/dev/null 2>&1
    echo $((($(date +%s%N) - start) / 1000))
}
for ((i = 0; i < runs; i++)); do
    for build in "$@"; do
        took=$(timed "$build/src/redline" "${args[@]}")
        if [ -z "${best[$build]:-}" ] || [ "$took" -lt "${best[$build]}" ]; then best[$build]=$took; fi
        took=$(timed "$build/src/redline" --headless --level 29 --frames 1)
        if [ -z "${first[$build]:-}" ] || [ "$took" -lt "${first[$build]}" ]; then first[$build]=$took; fi
    done
done
for build in "$@"; do
    awk -v b="$build" -v us="${best[$build]}" -v f="${first[$build]}" -v sim="$sim" -v n="$runs" 'BEGIN {
        printf "%s: best of %d %.3f s for %.1f s of game time: %.0fx real time; exec to first frame %.1f ms\n",
            b, n, us / 1e6, sim, sim / (us / 1e6), f / 1e3 }'
done
