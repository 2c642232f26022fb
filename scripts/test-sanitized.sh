#!/usr/bin/env bash
# Runs ctest in a sanitizer build folder (configured with -DZORVE_SANITIZE=...) and fails on any
# sanitizer report, also from a process whose exit status no test looks at (the simulator a device
# test starts, a tool a test runs). Reports go to files in BUILD_DIR/sanitizer-reports/ and are
# printed at the end.
#   scripts/test-sanitized.sh BUILD_DIR [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

if [ $# -lt 1 ] || [ ! -f "$1/CTestTestfile.cmake" ]; then
    echo "usage: scripts/test-sanitized.sh BUILD_DIR [ctest arguments...] (BUILD_DIR must be built)" >&2
    exit 2
fi
BUILD_DIR=$(cd "$1" && pwd)
shift

REPORTS="$BUILD_DIR/sanitizer-reports"
rm -rf "$REPORTS"
mkdir -p "$REPORTS"
SUPP="$ROOT/cmake/sanitizers"

# log_path sends every report of every process to REPORTS/<tool>.<pid>; the tests' own output stays
# as it is. Options a caller set already come first and win.
common="log_path=$REPORTS/report:print_stacktrace=1:handle_abort=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}$common:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}$common:halt_on_error=1"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$SUPP/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}$common:second_deadlock_stack=1:suppressions=$SUPP/tsan.supp"

# ThreadSanitizer of this toolchain cannot map its shadow memory when the kernel spreads mappings
# over more than 28 random bits; without address randomisation it always can.
launcher=()
if grep -qE '^ZORVE_SANITIZE:STRING=.*thread' "$BUILD_DIR/CMakeCache.txt" &&
    [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ]; then
    launcher=(setarch "$(uname -m)" --addr-no-randomize)
fi

status=0
"${launcher[@]}" ctest --test-dir "$BUILD_DIR" --output-on-failure "$@" || status=$?

shopt -s nullglob
reports=("$REPORTS"/report.*)
if [ ${#reports[@]} -ne 0 ]; then
    echo "test-sanitized: ${#reports[@]} sanitizer report(s) in $REPORTS:" >&2
    for r in "${reports[@]}"; do
        echo "----- $r" >&2
        head -n 80 "$r" >&2
    done
    echo "test-sanitized: FAILED: sanitizer reports" >&2
    [ "$status" -ne 0 ] || status=1
else
    echo "test-sanitized: no sanitizer reports"
fi
exit "$status"
