#!/usr/bin/env bash
# Installs what is missing, builds the game (release) and runs it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target redline
exec build/release/src/redline "$@"
