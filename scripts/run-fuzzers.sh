#!/usr/bin/env bash
# Builds the libFuzzer targets of the project core, the workbook readers, the settings file and
# the device link (parts app, exchange and comm) with clang, ASan and UBSan in build-fuzz/ and runs
# each one for FUZZ_SECONDS (default 30) on a copy of its seed corpus. Any crash, hang, leak or
# sanitizer report fails the script and leaves the input that caused it in
# build-fuzz/artifacts/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-30}
JOBS=${JOBS:-$(nproc)}
TARGETS=(fuzz_project_file fuzz_csv_import fuzz_program_image fuzz_firmware_file fuzz_comm_reply
    fuzz_workbook_xlsx fuzz_workbook_xls fuzz_settings_file)
SANITIZE="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CLANG=${CLANG:-clang}
CLANGXX=${CLANGXX:-clang++}
if ! command -v "$CLANGXX" >/dev/null 2>&1; then
    echo "run-fuzzers: $CLANGXX not found (scripts/install-deps.sh installs clang)" >&2
    exit 1
fi

# Configured every time, so a build folder made before a part was added picks up its targets.
cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" \
    -DCMAKE_C_FLAGS="$SANITIZE" -DCMAKE_CXX_FLAGS="$SANITIZE" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DZORVE_FUZZ=ON -DZORVE_BUILD_TESTS=OFF -DZORVE_BUILD_BENCH=OFF \
    -DZORVE_PARTS="comm;app;exchange"
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TARGETS[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
# The leaks of libraries outside ZORVE that the sanitizer stages suppress, and only those.
export LSAN_OPTIONS="suppressions=$PWD/cmake/sanitizers/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"

failed=()
for target in "${TARGETS[@]}"; do
    seeds="fuzz/corpus/$target"
    work="$BUILD_DIR/corpus/$target"
    artifacts="$BUILD_DIR/artifacts/$target"
    rm -rf "$work" "$artifacts"
    mkdir -p "$work" "$artifacts"
    echo "run-fuzzers: $target for ${SECONDS_PER_TARGET}s"
    # New inputs go to the work corpus, so the committed seeds stay as they are.
    if ! "$BUILD_DIR/bin/$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 \
        -rss_limit_mb=2048 -max_len=8192 -detect_leaks=1 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$work" "$seeds" >"$BUILD_DIR/$target.log" 2>&1; then
        failed+=("$target")
        echo "run-fuzzers: $target FAILED; last lines of $BUILD_DIR/$target.log:" >&2
        tail -n 60 "$BUILD_DIR/$target.log" >&2
        ls -l "$artifacts" >&2 || true
    else
        grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$BUILD_DIR/$target.log" || true
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "run-fuzzers: FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "run-fuzzers: all targets ran clean"
