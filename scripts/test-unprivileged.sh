#!/usr/bin/env bash
# Runs the tests that skip themselves as root (root writes whatever the permissions say) as the
# unprivileged user nobody, so a run as root still covers them. Each test binary is copied, with the
# project's shared libraries beside it, into a private folder first: the build tree may sit where
# nobody cannot read (root's home in CI).
#   scripts/test-unprivileged.sh [BUILD_DIR]     (default build; needs root and setpriv)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${1:-build}
RUN_AS=${ZORVE_UNPRIVILEGED_USER:-nobody}
# binary in BUILD_DIR/bin | gtest filter
TESTS=(
    "app_file_tests|AtomicSave.WriteProtectionIsRespected"
    "device_tests|Link.APortThatCannotOpenSaysWhy"
)

if [ "$(id -u)" -ne 0 ]; then
    echo "test-unprivileged: not root; the normal run covers these tests"
    exit 0
fi
if ! command -v setpriv >/dev/null 2>&1; then
    echo "test-unprivileged: setpriv not found (package util-linux)" >&2
    exit 1
fi
if ! id "$RUN_AS" >/dev/null 2>&1; then
    echo "test-unprivileged: no user $RUN_AS on this machine" >&2
    exit 1
fi
group=$(id -gn "$RUN_AS")

work=$(mktemp -d "${TMPDIR:-/tmp}/zorve-unprivileged.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/tmp"
chown "$RUN_AS:$group" "$work/tmp"
# The binaries find these through their RUNPATH $ORIGIN.
cp -a "$BUILD_DIR"/bin/lib*.so* "$work/" 2>/dev/null || true

failed=0
for entry in "${TESTS[@]}"; do
    binary=${entry%%|*}
    filter=${entry#*|}
    if [ ! -x "$BUILD_DIR/bin/$binary" ]; then
        echo "test-unprivileged: $BUILD_DIR/bin/$binary not built" >&2
        failed=1
        continue
    fi
    install -m 755 "$BUILD_DIR/bin/$binary" "$work/$binary"
    echo "test-unprivileged: $binary --gtest_filter=$filter as $RUN_AS"
    status=0
    output=$(cd "$work" && setpriv --reuid="$RUN_AS" --regid="$group" --clear-groups \
        env HOME="$work/tmp" TMPDIR="$work/tmp" "$work/$binary" --gtest_filter="$filter" 2>&1) ||
        status=$?
    echo "$output"
    # A run that skipped or found no test proves nothing.
    if [ "$status" -ne 0 ]; then
        echo "test-unprivileged: $filter FAILED (exit $status)" >&2
        failed=1
    elif grep -q '^\[  SKIPPED \]' <<<"$output" || ! grep -q '^\[  PASSED  \] [1-9]' <<<"$output"; then
        echo "test-unprivileged: $filter did not run as $RUN_AS" >&2
        failed=1
    fi
done

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "test-unprivileged: ${#TESTS[@]} passed, 0 failed"
