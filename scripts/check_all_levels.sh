#!/usr/bin/env bash
# Races every career level (as `redline --list-levels` gives them) with seeds 1-5 headless, the
# player's bike under computer control, and checks that every racer finishes within a game-time bound: the countdown, then
# each lap at the slowest top speed of the career (60 km/h) with half as long again for corners
# and bumps, plus room for a respawn or two.
#
#   scripts/check_all_levels.sh [build-dir]     (default build/release; builds `redline` there)
#
# Prints one line per race and a summary; exits 1 if any race fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -d "$build" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target redline >/dev/null
binary="$build/src/redline"

# Laps and race scene of each level, as the game reads them (assets/config/levels.json).
levels=$("$binary" --list-levels)
count=$(echo "$levels" | awk 'NR > 1' | wc -l)
laps=($(echo "$levels" | awk 'NR > 1 { print $4 }'))
scenes=($(echo "$levels" | awk 'NR > 1 { print $2 }'))
scene_of() {
    echo "${SCENES[$1]}"
}
lap_length() {
    sed -n 's/^ *"lapLength": *\([0-9.]*\).*/\1/p' "assets/tracks/$1.json"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

race() {
    local level=$1 seed=$2 lap bound frames out status
    lap=$(lap_length "$(scene_of "$level")")
    bound=$(awk -v n="${laps[$level]}" -v lap="$lap" 'BEGIN { printf "%d", 7 + n * lap / (60 / 3.6) * 1.5 + 25 }')
    frames=$((bound * 60))
    out="$work/$level-$seed"
    status=0
    "$binary" --headless --level "$level" --seed "$seed" --autoplay --until-race-end --frames "$frames" \
        --data-dir "$out.data" >"$out.txt" 2>/dev/null || status=$?
    if [ "$status" -eq 0 ] && ! grep -q -e "Running..." -e "Knocked Out" "$out.txt"; then
        echo "ok   level $level seed $seed (bound ${bound} s)"
    else
        echo "FAIL level $level seed $seed (exit $status, bound ${bound} s)"
        sed 's/^/     /' "$out.txt"
    fi
}
export -f race scene_of lap_length
export binary work
export LAPS="${laps[*]}" SCENE_LIST="${scenes[*]}"

results=$(for level in $(seq 0 $((count - 1))); do for seed in 1 2 3 4 5; do echo "$level $seed"; done; done |
    xargs -P "$(nproc)" -n 2 bash -c 'laps=($LAPS); SCENES=($SCENE_LIST); race "$0" "$1"')
echo "$results" | sort -k3,3n -k5,5n
failed=$(echo "$results" | grep -c '^FAIL' || true)
echo "$((count * 5 - failed)) of $((count * 5)) races: every racer finished within its bound"
[ "$failed" -eq 0 ]
