#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh, which installs the toolchain and Wine) and
# checks them under Wine:
#   - the suites of the model, the project file, the registry settings, CSV, workbooks and
#     DRAXOComm (frames, Winsock),
#     cross-built with googletest;
#   - the plug-in DLL exports exactly the names the panel editor looks up, undecorated;
#   - the 32-bit host-check loads the plug-in under 32-bit Wine and every step passes;
#   - zorve-cli.exe works on project files: show, CSV and workbook round trips, diff;
#   - zorve-cli.exe transfers the example project over a Wine COM port (a link in the Wine
#     prefix's dosdevices to the pseudo-terminal of the Linux draxo-sim), reads it back and
#     compares, and reaches the same simulator over TCP;
#   - draxo-sim.exe serves TCP to both builds of zorve-cli.
# Needs the Linux build in build/ for draxo-sim (BUILD_DIR to change). Ends with "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD_DIR=${BUILD_DIR:-build}

# Qt for Windows takes longer to build than a test run may: the desktop program comes along only
# when the cache holds Qt already (scripts/windows/test-desktop.sh tries it).
ZORVE_WINDOWS_DESKTOP=${ZORVE_WINDOWS_DESKTOP:-auto} ./scripts/build-windows.sh --tests || exit 1
DIST=$(find build-windows -maxdepth 1 -type d -name 'ZORVE-*-windows' | head -n 1)
[ -n "$DIST" ] || { echo "test-windows: no Windows folder" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zorve-wine.XXXXXX")
SIM_PID=""
cleanup() {
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
    WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Wine keeps file names on disk in the locale's character set: without a UTF-8 locale (a fresh
# machine's shell may have none) a name outside ASCII cannot be saved at all.
export LANG=C.UTF-8
unset LC_ALL
# A prefix of our own, made by the 64-bit loader, so that 64-bit and 32-bit programs both run.
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
WINE64=/usr/lib/wine/wine64
WINE32=wine

passed=0
failed=0
check() { # check NAME COMMAND...
    local name=$1
    shift
    if "$@" >"$WORK/out.txt" 2>&1; then
        passed=$((passed + 1))
        echo "ok    $name"
    else
        failed=$((failed + 1))
        echo "FAIL  $name"
        sed 's/^/      /' "$WORK/out.txt"
    fi
}

# --- the Qt-free suites, cross-built ------------------------------------------------------------------
# Each binary's own count is added to ours; the toolchain's run-time DLLs come from its folders.
SUITES=(app_tests app_file_tests app_registry_tests exchange_tests exchange_workbook_tests test_comm)
gtest_suites() {
    local gcc_dir
    gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
    local suite log n
    for suite in "${SUITES[@]}"; do
        log=$WORK/$suite.log
        echo "----- $suite"
        (cd build-windows/x86_64/bin &&
            WINEPATH="$gcc_dir;/usr/x86_64-w64-mingw32/lib" $WINE64 "$suite.exe" 2>&1 | tr -d '\r' >"$log")
        n=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log" | tail -n 1)
        passed=$((passed + ${n:-0}))
        n=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:$/\1/p' "$log" | tail -n 1)
        if [ -n "$n" ] || ! grep -q '^\[  PASSED  \]' "$log"; then
            failed=$((failed + ${n:-1}))
            grep -E '^\[  FAILED  \]|Failure|error' "$log" | sed 's/^/      /'
        fi
        grep -E '^\[==========\] [0-9]+ tests? from' "$log" | tail -n 1
    done
}

# --- the plug-in -----------------------------------------------------------------------------------
# The names the panel editor asks GetProcAddress for; nothing more may be exported.
EXPECTED_EXPORTS="CompareMapStrings CreateAtrFileWithDefaultAttributes InitializeGlobalAttributeValues
IsAtrFileExist IsAtrFileMatchingWithPLCDll LaunchObject LaunchObjectQvText LoadResourceDll PlcDetails
Plc_Mfg_Code Plc_Model_Code Plc_Name Plc_Protocol_code ReBuildAddress ReBuildAddressWithOutMsg
RemoveTempPLCAttributeFile SetApplicationType UnloadResourceDll ValidatePlc ValidatePlcWithOutMsg"
exports_are_exact() {
    local dll=$1 headers found expected
    headers=$(i686-w64-mingw32-objdump -p "$dll") || return 1
    grep -q 'file format pei-i386' <<<"$headers" || { echo "not a 32-bit DLL"; return 1; }
    found=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
        sed -n 's/^\s*\[ *[0-9]*\] //p' | sort)
    expected=$(tr ' ' '\n' <<<"$EXPECTED_EXPORTS" | sed '/^$/d' | sort)
    if [ "$found" != "$expected" ]; then
        diff <(echo "$expected") <(echo "$found")
        return 1
    fi
}
check "the plug-in exports exactly the host's names, undecorated" \
    exports_are_exact "$DIST/hmi-plugin/Brelix_DRAXO.dll"
check "32-bit host-check loads the plug-in and every step passes" \
    $WINE32 "$DIST/hmi-plugin/host-check.exe"

gtest_suites

# --- zorve-cli.exe on files --------------------------------------------------------------------------
CLI="$DIST/bin/zorve-cli.exe"
EXAMPLE=$ROOT/resources/examples/example.zrv
cp "$EXAMPLE" "$WORK/example.zrv"
cli() { (cd "$WORK" && $WINE64 "$ROOT/$CLI" "$@"); }
check "show prints the example's system attributes" \
    sh -c "cd '$WORK' && $WINE64 '$ROOT/$CLI' show example.zrv | grep -q 'Scale factor'"
LINUX_CLI=$BUILD_DIR/bin/zorve-cli
# What the Windows build writes and reads must be what the Linux build does with the same files.
same_csv_as_linux() {
    cli export-csv example.zrv back.csv && "$LINUX_CLI" export-csv "$EXAMPLE" "$WORK/linux.csv" &&
        cmp "$WORK/back.csv" "$WORK/linux.csv" &&
        cli import-csv back.csv back.zrv && "$LINUX_CLI" import-csv "$WORK/linux.csv" "$WORK/linux.zrv" &&
        "$LINUX_CLI" diff "$WORK/back.zrv" "$WORK/linux.zrv"
}
check "CSV export and import match the Linux build's" same_csv_as_linux
same_xlsx_as_linux() {
    cli export-xlsx example.zrv back.xlsx && cli import-xlsx back.xlsx backx.zrv &&
        "$LINUX_CLI" import-xlsx "$WORK/back.xlsx" "$WORK/linuxx.zrv" &&
        "$LINUX_CLI" diff "$WORK/backx.zrv" "$WORK/linuxx.zrv" && "$LINUX_CLI" diff "$WORK/back.zrv" "$WORK/backx.zrv"
}
check "workbook export and import match the Linux build's" same_xlsx_as_linux
refuses_damage() {
    head -c 100 "$EXAMPLE" >"$WORK/cut.zrv"
    cli show cut.zrv
    [ $? -eq 1 ]
}
check "a damaged project file is refused with exit 1" refuses_damage
saves_over() {
    cli new over.zrv && cli import-csv back.csv over.zrv && cli diff back.zrv over.zrv &&
        [ -z "$(find "$WORK" -maxdepth 1 -name '.over.zrv.*')" ]
}
check "saving over a file replaces it and leaves no temporary file" saves_over

# --- zorve-cli.exe against draxo-sim ----------------------------------------------------------------
SIM=$BUILD_DIR/bin/draxo-sim
if [ ! -x "$SIM" ]; then
    cmake --build "$BUILD_DIR" --target draxo-sim >/dev/null || true
fi
if [ -x "$SIM" ]; then
    port=$((20000 + RANDOM % 20000))
    "$SIM" --tcp "127.0.0.1:$port" --pty "$WORK/draxo-tty" --state "$WORK/sim.state" >"$WORK/sim.log" 2>&1 &
    SIM_PID=$!
    for _ in $(seq 100); do grep -q '^ready' "$WORK/sim.log" && break; sleep 0.1; done
    # COM5 of the Wine prefix is the simulator's pseudo-terminal.
    ln -sf "$(readlink -f "$WORK/draxo-tty")" "$WINEPREFIX/dosdevices/com5"
    export ZORVE_SETTINGS='C:\zorve-test.conf'
    check "transfer over COM5 (Wine serial port to draxo-sim)" cli transfer example.zrv --port COM5 --no-backup
    check "read over COM5 gives the project back" \
        sh -c "cd '$WORK' && $WINE64 '$ROOT/$CLI' read read.zrv --port COM5 && $WINE64 '$ROOT/$CLI' diff example.zrv read.zrv --stored"
    check "compare over COM5 finds the device equal" cli compare example.zrv --port COM5
    check "info over TCP (Winsock) to the same simulator" cli info --port "tcp:127.0.0.1:$port"
    no_port() {
        cli info --port COM200
        [ $? -eq 1 ]
    }
    check "a COM port that does not exist fails with exit 1" no_port
else
    failed=$((failed + 1))
    echo "FAIL  draxo-sim is not built in $BUILD_DIR"
fi

# --- draxo-sim.exe (TCP) -------------------------------------------------------------------------------
WIN_SIM_PID=""
win_sim() {
    local port=$((20000 + RANDOM % 20000))
    (cd "$WORK" && exec $WINE64 "$ROOT/$DIST/bin/draxo-sim.exe" --tcp "127.0.0.1:$port" --state winsim.state \
        >"$WORK/winsim.log" 2>&1) &
    WIN_SIM_PID=$!
    for _ in $(seq 150); do grep -q '^ready' "$WORK/winsim.log" && break; sleep 0.1; done
    grep -q '^ready' "$WORK/winsim.log" || { cat "$WORK/winsim.log"; return 1; }
    # Both builds of the command line against the Windows simulator.
    cli transfer example.zrv --port "tcp:127.0.0.1:$port" --no-backup &&
        "$LINUX_CLI" compare "$EXAMPLE" --port "tcp:127.0.0.1:$port"
}
check "draxo-sim.exe serves TCP: transfer from zorve-cli.exe, compare from Linux" win_sim
[ -n "$WIN_SIM_PID" ] && kill "$WIN_SIM_PID" 2>/dev/null

echo
echo "Wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
