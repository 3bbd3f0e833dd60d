#!/usr/bin/env bash
# Races the same levels and seed with two builds of the game and fails when their results tables
# differ. Races must not depend on the build type, the sanitizers or the processor level.
#
#   scripts/compare_builds.sh BUILD_A BUILD_B [level ...]     (default levels: 0 10 29, seed 1)
set -euo pipefail
cd "$(dirname "$0")/.."
a=$1 b=$2
shift 2
levels=("$@")
[ ${#levels[@]} -eq 0 ] && levels=(0 10 29)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for level in "${levels[@]}"; do
    for build in "$a" "$b"; do
        name=$(echo "$build" | tr '/' '_')
        "$build/src/redline" --headless --level "$level" --seed 1 --autoplay --until-race-end \
            --data-dir "$work/$name-$level.data" >"$work/$name-$level.txt" 2>/dev/null
    done
    if cmp -s "$work/$(echo "$a" | tr '/' '_')-$level.txt" "$work/$(echo "$b" | tr '/' '_')-$level.txt"; then
        echo "same table: level $level seed 1 ($a, $b)"
    else
        echo "DIFFERENT table: level $level seed 1 ($a, $b)"
        diff "$work/$(echo "$a" | tr '/' '_')-$level.txt" "$work/$(echo "$b" | tr '/' '_')-$level.txt" || true
        status=1
    fi
done
exit $status
