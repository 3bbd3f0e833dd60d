#!/usr/bin/env bash
# Installs what is missing, builds from a clean tree and runs every test: once in release and once
# under AddressSanitizer + UndefinedBehaviorSanitizer. Windowed tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Every #include follows the layer order of src/CMakeLists.txt (quick; before any build).
scripts/check_layering.py

jobs=$(nproc)
rm -rf build/release build/asan

# ctest with an X server for the windowed tests (the ones labelled "window").
run_ctest() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1920x1080x24" ctest "$@"
    else
        ctest "$@"
    fi
}

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
run_ctest --preset release -j "$jobs"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The system's GL driver and D-Bus keep memory for the life of the process; only their leaks are
# let through (each suppression names a system library).
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-drivers.supp:print_suppressions=0"
run_ctest --preset asan -j "$jobs"

# The same seed must give the same race in every build: compare the release and sanitizer builds.
scripts/compare_builds.sh build/release build/asan 0 10 29
