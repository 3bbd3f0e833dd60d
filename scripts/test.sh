#!/usr/bin/env bash
# Installs what is missing, builds from a clean tree and runs every test: once in release and once
# under AddressSanitizer + UndefinedBehaviorSanitizer. Windowed tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
rm -rf build/release build/asan

run_ctest() {
    local preset=$1
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset "$preset" -j "$jobs"
    else
        ctest --preset "$preset" -j "$jobs"
    fi
}

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
run_ctest release

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_ctest asan
