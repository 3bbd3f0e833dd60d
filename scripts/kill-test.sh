#!/usr/bin/env bash
# The kill test as a tool: SIGKILL at random moments of store writes and of the player's own
# actions (race ends, garage upgrades, settings changes), ROUNDS rounds each (default 1,000),
# against the release build. CI runs the same tests with their shorter default.
#
#   scripts/kill-test.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-1000}
cmake --build build/release --target test_platform_store test_race_flow >/dev/null
export REDLINE_KILL_ROUNDS=$rounds
build/release/tests/test_platform_store --gtest_filter='KillTest.*' 2>/dev/null | grep -E "kill rounds|PASSED|FAILED|Failure|lost"
build/release/tests/test_race_flow --gtest_filter='KillActionsTest.*' 2>/dev/null | grep -E "kill rounds|PASSED|FAILED|Failure|after"
