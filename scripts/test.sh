#!/usr/bin/env bash
# Installs what is missing, builds from a clean tree and runs every test: once in release and once
# under AddressSanitizer + UndefinedBehaviorSanitizer. Windowed tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Every #include follows the layer order of src/CMakeLists.txt (quick; before any build).
scripts/check_layering.py
# Every C++ file is laid out as .clang-format says (scripts/check_format.sh --fix rewrites them).
scripts/check_format.sh

jobs=$(nproc)
rm -rf build/release build/asan build/tsan build/fuzz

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

# clang-tidy (.clang-tidy: bug-prone constructs, needless copies) over the files changed against
# origin/main and a fixed sample; a whole run is half an hour of processor time, so it is
# `scripts/check_tidy.sh --all`, outside this command (docs/static-checks.md).
scripts/check_tidy.sh

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The system's GL driver and D-Bus keep memory for the life of the process; only their leaks are
# let through (each suppression names a system library).
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-drivers.supp:print_suppressions=0"
run_ctest --preset asan -j "$jobs" -LE window
# The windowed tests run without the leak check: with the software GL driver's worker threads
# alive at exit, LeakSanitizer's stop-the-world step sometimes fails outright ("LeakSanitizer has
# encountered a fatal error"), depending on the build's memory layout. Address and undefined-
# behaviour checks stay on; the same code paths run headless with the leak check above.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 run_ctest --preset asan -j "$jobs" -L window

# The same seed must give the same race in every build: compare the release and sanitizer builds.
scripts/compare_builds.sh build/release build/asan 0 10 29

# ThreadSanitizer: only the code that runs threads (the analytics worker, the link launcher's
# child watcher) and its tests, so the step stays short.
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target test_threads
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --preset tsan -j "$jobs" -L threads

# libFuzzer targets of every loader (Debian's clang, ASan + UBSan): the kept crash inputs, then
# a few seconds of fuzzing each. scripts/fuzz.sh SECONDS runs longer.
FUZZ_JOBS=$jobs scripts/fuzz.sh 2
