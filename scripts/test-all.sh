#!/usr/bin/env bash
# Builds everything and runs every test suite, in stages:
#   1. the normal build (build/) and the whole suite;
#   2. the tests that skip themselves as root, again as an unprivileged user (root only);
#   3. the whole suite once more under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/);
#   4. the device-link and device-operation suites under ThreadSanitizer (build-tsan/);
#   5. the fuzz targets for a short while each (build-fuzz/);
#   6. the Windows programs, cross-built with mingw-w64 and checked under Wine (build-windows/);
#   7. the Windows desktop program and its installer under Wine, when the Windows cache holds Qt
#      (building Qt for Windows takes longer than a run on two cores allows; the stage table says
#      when the stage was left out, and why).
# Every stage runs even when an earlier one failed, so one run shows every fault; the script fails
# when any stage did. ZORVE_SKIP_SANITIZERS=1 skips stages 3 and 4, ZORVE_SKIP_FUZZ=1 stage 5,
# ZORVE_SKIP_WINDOWS=1 stage 6.
set -uo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-$(nproc)}
export JOBS
LOGS=$(mktemp -d "${TMPDIR:-/tmp}/zorve-test-all.XXXXXX")
trap 'rm -rf "$LOGS"' EXIT

stage_names=()
stage_results=()
stage_seconds=()
ctest_summaries=()

heading() {
    printf '\n========== %s ==========\n' "$*"
}

# run_stage NAME COMMAND...: runs one stage with its heading and records result and time.
run_stage() {
    local name=$1
    shift
    heading "$name"
    local start=$SECONDS status=0
    "$@" || status=$?
    stage_names+=("$name")
    stage_seconds+=($((SECONDS - start)))
    if [ "$status" -eq 0 ]; then
        stage_results+=(passed)
    else
        stage_results+=("FAILED ($status)")
    fi
    return 0
}

# leave_out NAME REASON: a stage that could not run here, listed in the table with the reason.
leave_out() {
    heading "$1: left out ($2)"
    stage_names+=("$1")
    stage_seconds+=(0)
    stage_results+=("left out: $2")
}

# ctest_logged LABEL COMMAND...: runs a ctest command, keeping its summary line for the end.
ctest_logged() {
    local label=$1 log="$LOGS/ctest-${#ctest_summaries[@]}.log" status=0
    shift
    "$@" 2>&1 | tee "$log" || status=$?
    local summary reports
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    # A sanitizer report fails the stage even when every test passed: say so beside the count.
    reports=$(grep -E '^test-sanitized: ' "$log" | tail -n 1)
    ctest_summaries+=("$label${reports:+ ($reports)}" "${summary:-no ctest summary (see above)}")
    return "$status"
}

# A build folder configured before a part was added must pick it up: configure every time.
configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" &&
        cmake --build "$dir" -j "$JOBS"
}

normal_stage() {
    ./scripts/build.sh || return
    ctest_logged "Normal build" ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 300
}

asan_stage() {
    configure_and_build build-asan -DZORVE_SANITIZE=address,undefined -DZORVE_BUILD_BENCH=OFF ||
        return
    ctest_logged "ASan+UBSan" ./scripts/test-sanitized.sh build-asan -j "$JOBS" --timeout 600
}

# The parts whose code runs threads: the device link, the simulator the suites drive, and the device
# operations over both. Every suite of these parts runs.
tsan_stage() {
    configure_and_build build-tsan -DZORVE_SANITIZE=thread -DZORVE_BUILD_BENCH=OFF \
        "-DZORVE_PARTS=comm;sim;app;device" || return
    ctest_logged "TSan" ./scripts/test-sanitized.sh build-tsan -j "$JOBS" --timeout 600
}

run_stage "Normal build and the whole suite" normal_stage
if [ "$(id -u)" -eq 0 ]; then
    run_stage "Tests that skip as root, run as user nobody" ./scripts/test-unprivileged.sh build
fi
if [ "${ZORVE_SKIP_SANITIZERS:-0}" != 1 ]; then
    run_stage "The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer" asan_stage
    run_stage "Device link and device operations under ThreadSanitizer" tsan_stage
else
    heading "Sanitizer builds skipped (ZORVE_SKIP_SANITIZERS=1)"
fi
if [ -x scripts/run-fuzzers.sh ] && [ "${ZORVE_SKIP_FUZZ:-0}" != 1 ]; then
    run_stage "Fuzz targets" ./scripts/run-fuzzers.sh
else
    heading "Fuzz targets skipped (ZORVE_SKIP_FUZZ=1)"
fi

if [ -x scripts/test-windows.sh ] && [ "${ZORVE_SKIP_WINDOWS:-0}" != 1 ]; then
    run_stage "Windows programs under Wine" ./scripts/test-windows.sh
else
    heading "Windows programs skipped (ZORVE_SKIP_WINDOWS=1)"
fi

desktop_stage="Windows desktop program and installer under Wine"
if [ ! -x scripts/windows/test-desktop.sh ]; then
    :
elif [ "${ZORVE_SKIP_WINDOWS:-0}" = 1 ]; then
    leave_out "$desktop_stage" "ZORVE_SKIP_WINDOWS=1"
elif ! scripts/windows/build-qt.sh --cached >/dev/null 2>&1; then
    leave_out "$desktop_stage" "no Qt for Windows in the cache; scripts/windows/build-qt.sh makes it"
else
    run_stage "$desktop_stage" ./scripts/windows/test-desktop.sh
fi

heading "Summary"
failed=0
for i in "${!stage_names[@]}"; do
    printf '%-72s %6ss  %s\n' "${stage_names[$i]}" "${stage_seconds[$i]}" "${stage_results[$i]}"
    case ${stage_results[$i]} in
    passed | "left out: "*) ;;
    *) failed=1 ;;
    esac
done
printf '%-72s %6ss\n' "Total" "$SECONDS"
# The ctest summaries close the output, the whole normal suite last.
for ((i = ${#ctest_summaries[@]} - 2; i >= 0; i -= 2)); do
    printf '\n%s:\n%s\n' "${ctest_summaries[$i]}" "${ctest_summaries[$((i + 1))]}"
done
exit "$failed"
