#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each one for SECONDS (default 4), after replaying the crash inputs kept under fuzz/regressions.
# Seeds are the real files: the shipped tracks and config files plus fuzz/corpus/<target>.
# A working corpus grows under build/fuzz/corpus; findings go to build/fuzz/findings.
#
#   scripts/fuzz.sh            short run (the test command's)
#   scripts/fuzz.sh 3600       an hour per target
#   FUZZ_TARGETS="track store" scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-4}
jobs=${FUZZ_JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
mkdir -p build/fuzz/findings
if ! cmake --build --preset fuzz -j "$jobs" >build/fuzz/findings/build.log 2>&1; then
    cat build/fuzz/findings/build.log
    exit 1
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

seeds_for() {
    case "$1" in
        track) echo assets/tracks/*.json ;;
        content) echo assets/config/bikes.json assets/config/riders.json assets/config/links.json ;;
        kit_content) echo assets/config/kit.json ;;
        free_ride) echo assets/freeride/*.json ;;
        settings) echo assets/config/ads.json assets/config/analytics.json ;;
        racer_names) echo assets/text/RacerNames.txt ;;
    esac
}

bin=build/fuzz/fuzz
mkdir -p build/fuzz/findings
status=0
for target in ${FUZZ_TARGETS:-track content kit_content free_ride ghost settings script link store racer_names}; do
    work=build/fuzz/corpus/$target
    mkdir -p "$work"
    for seed in $(seeds_for "$target") fuzz/corpus/$target/*; do
        [ -f "$seed" ] && cp -n "$seed" "$work/" 2>/dev/null || true
    done
    if compgen -G "fuzz/regressions/$target/*" >/dev/null; then
        if ! "$bin/fuzz_$target" fuzz/regressions/$target/* >build/fuzz/findings/$target-regressions.log 2>&1; then
            echo "fuzz_$target: a regression input fails again (build/fuzz/findings/$target-regressions.log)"
            status=1
        fi
    fi
    log=build/fuzz/findings/$target.log
    if "$bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
        -print_final_stats=1 -artifact_prefix=build/fuzz/findings/$target- "$work" >"$log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
        echo "fuzz_$target: $runs executions in ${seconds}s, no crash"
    else
        echo "fuzz_$target: CRASH, see $log and build/fuzz/findings/$target-*"
        status=1
    fi
done
exit $status
