#!/usr/bin/env bash
# The Windows desktop program and its installer under Wine, used the way a person would, on an
# Xvfb display of its own:
#   - every DLL the programs import lies beside them or is part of Windows;
#   - zorve.exe opens the example project with the settings of the registry pointing at a
#     draxo-sim over TCP; the Communication Setup and the Transfer dialog open from the menus by
#     keyboard, the transfer runs, and zorve-cli.exe finds the example on the simulator;
#   - zorve.exe --demo starts draxo-sim.exe, which answers over TCP, and ends it on exit;
#   - the installer installs silently (/S): program files, Start menu entry, the .zrv file type;
#     the installed zorve-cli.exe runs; the silent uninstall removes all of that and leaves the
#     user's settings, backups and projects.
# Uses what scripts/build-windows.sh made in build-windows/, and the Linux draxo-sim of build/
# (BUILD_DIR to change). ZORVE_WINDOWS_SHOTS=FOLDER keeps
# pictures of the main window, the Communication Setup and the Transfer dialog there.
# Ends with "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
OUT=${ZORVE_WINDOWS_OUT:-$ROOT/build-windows}
SHOTS=${ZORVE_WINDOWS_SHOTS:-}
case $SHOTS in /*|"") ;; *) SHOTS=$ROOT/$SHOTS ;; esac

DIST=$(find "$OUT" -maxdepth 1 -type d -name 'ZORVE-*-windows' | head -n 1)
INSTALLER=$(find "$OUT" -maxdepth 1 -type f -name 'ZORVE-*-installer.exe' | head -n 1)
[ -n "$DIST" ] && [ -f "$DIST/bin/zorve.exe" ] || { echo "test-desktop: no zorve.exe in $OUT" >&2; exit 1; }
[ -n "$INSTALLER" ] || { echo "test-desktop: no installer in $OUT" >&2; exit 1; }
# The display, the window manager, Wine's own fonts, the keyboard, the pictures, the socket list.
PACKAGES=(xvfb openbox fonts-wine xdotool x11-utils imagemagick iproute2)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${missing[@]}" >&2 || exit 1
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zorve-desktop.XXXXXX")
XVFB_PID=""
WM_PID=""
ZORVE_PID=""
cleanup() {
    [ -n "$ZORVE_PID" ] && kill "$ZORVE_PID" 2>/dev/null
    [ -n "${SIM_PID:-}" ] && kill "$SIM_PID" 2>/dev/null
    WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# No .NET or HTML engine in the prefix: Wine would offer to download them.
# File names on disk follow the locale's character set under Wine; a fresh shell may have none.
export LANG=C.UTF-8
unset LC_ALL
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
BUILD_DIR=${BUILD_DIR:-build}
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=wine64

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$WORK/display")
openbox >/dev/null 2>&1 &
WM_PID=$!
"$WINE" wineboot -i >/dev/null 2>&1
wineserver -w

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

winpath() { "$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
reg_value() { # reg_value KEY VALUE -> the data, empty when absent
    "$WINE" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
reg_default() { "$WINE" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_[A-Z_]* *//p'; }
reg_exists() { "$WINE" reg query "$1" >/dev/null 2>&1; }

# window NAME_PATTERN [SECONDS]: the id of a visible window whose title matches, waiting for it
window() {
    local pattern=$1 seconds=${2:-30} id=""
    for _ in $(seq $((seconds * 4))); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.25
    done
    echo "no window named like \"$pattern\" within ${seconds}s" >&2
    return 1
}
gone() { # gone WINDOW_ID [SECONDS]
    for _ in $(seq $((${2:-30} * 4))); do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.25
    done
    echo "window $1 is still open" >&2
    return 1
}
shot() { # shot WINDOW_ID NAME
    [ -n "$SHOTS" ] || return 0
    mkdir -p "$SHOTS"
    sleep 1
    import -frame -window "$1" "$SHOTS/$2.png"
}
keys() { # keys WINDOW_ID KEY...: typed into that window, as a person at the keyboard would
    local id=$1
    shift
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
    xdotool key --delay 150 "$@"
}

# ours PATTERN: the processes of this Wine prefix whose command line matches (other Wine prefixes
# on the machine may run the same programs)
ours() {
    local pid
    for pid in $(pgrep -f "$1"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$pid"
    done
}

# --- what the programs import --------------------------------------------------------------------
imports_resolved() {
    local system=$WINEPREFIX/drive_c/windows/system32 missing=0 file name
    while IFS= read -r -d '' file; do
        while IFS= read -r name; do
            # API sets (api-ms-win-*, ext-ms-*) are names the Windows loader maps itself.
            case ${name,,} in api-ms-win-* | ext-ms-*) continue ;; esac
            if [ -z "$(find "$DIST/bin" -maxdepth 1 -iname "$name" -print -quit)" ] &&
               [ -z "$(find "$system" -maxdepth 1 -iname "$name" -print -quit)" ]; then
                echo "${file#"$DIST/"} imports $name, which is neither beside it nor part of Windows"
                missing=1
            fi
        done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    done < <(find "$DIST/bin" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
    [ "$missing" = 0 ]
}
check "every DLL the programs and plug-ins import is beside them or part of Windows" imports_resolved

# --- the desktop program -------------------------------------------------------------------------
cp "$ROOT/resources/examples/example.zrv" "$WORK/example.zrv"
EXAMPLE=$(winpath "$WORK/example.zrv")
CLI=$DIST/bin/zorve-cli.exe

# A simulated DRAXO (the Linux draxo-sim) on a free port of the device's Ethernet range, and the
# settings the program finds in the registry pointing at it, as a saved project leaves them.
SIM=$BUILD_DIR/bin/draxo-sim
[ -x "$SIM" ] || cmake --build "$BUILD_DIR" --target draxo-sim >/dev/null 2>&1 || true
SIM_PID=""
SIM_PORT=""
simulator_up() {
    [ -x "$SIM" ] || { echo "draxo-sim is not built in $BUILD_DIR"; return 1; }
    local port
    for port in $(shuf -i 10000-10999 -n 20); do
        "$SIM" --tcp "127.0.0.1:$port" >"$WORK/sim.out" 2>&1 &
        SIM_PID=$!
        for _ in $(seq 40); do
            grep -qx ready "$WORK/sim.out" && { SIM_PORT=$port; return 0; }
            kill -0 "$SIM_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$SIM_PID" 2>/dev/null
        wait "$SIM_PID" 2>/dev/null
        SIM_PID=""
    done
    cat "$WORK/sim.out"
    return 1
}
check "draxo-sim serves TCP on a port of the device range" simulator_up
SETTINGS='HKCU\Software\DRAXO\1.0'
"$WINE" reg add "$SETTINGS\LastUsedDateTime" /v DateTime /t REG_SZ /d "$(date +%m-%d-%Y,%H:%M)" /f >/dev/null 2>&1
for value in GroupNumber=1 UnitNumber=1 CIPort=5 IsComModeEthernet=1 IPAddressByte0=127 \
             IPAddressByte1=0 IPAddressByte2=0 IPAddressByte3=1 "IPAddressPort=${SIM_PORT:-10000}"; do
    "$WINE" reg add "$SETTINGS\COM Settings" /v "${value%%=*}" /t REG_DWORD /d "${value#*=}" /f >/dev/null 2>&1
done

"$WINE" "$DIST/bin/zorve.exe" "$EXAMPLE" >"$WORK/zorve.log" 2>&1 &
ZORVE_PID=$!
MAIN=""
main_window_opens() {
    MAIN=$(window 'example' 60) || return 1
    shot "$MAIN" main-window
}
check "zorve.exe opens the example project" main_window_opens

comm_setup_opens() {
    [ -n "$MAIN" ] || return 1
    keys "$MAIN" alt+u c
    local id
    id=$(window 'Communication Setup') || return 1
    shot "$id" comm-setup
    keys "$id" Escape
    gone "$id"
}
check "Setup > Communication Setup opens and closes by keyboard" comm_setup_opens

transfer_runs() {
    [ -n "$MAIN" ] || return 1
    keys "$MAIN" alt+f t
    local id
    id=$(window 'Transfer') || return 1
    shot "$id" transfer
    # Start has the focus. A message box naming the backup follows a successful transfer.
    keys "$id" space
    for _ in $(seq 120); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || return 0
        local active
        active=$(xdotool getactivewindow 2>/dev/null)
        if [ -n "$active" ] && [ "$active" != "$id" ] && [ "$active" != "$MAIN" ]; then
            xdotool getwindowname "$active"
            [ -n "$SHOTS" ] && [ ! -f "$SHOTS/transfer-done.png" ] && shot "$active" transfer-done
            keys "$active" Return
        fi
        sleep 0.5
    done
    echo "the Transfer dialog did not close"
    return 1
}
check "File > Transfer Project to DRAXO runs to its end" transfer_runs

device_holds_example() {
    [ -n "$SIM_PORT" ] || return 1
    "$WINE" "$CLI" compare "$EXAMPLE" --port "tcp:127.0.0.1:$SIM_PORT"
}
check "zorve-cli.exe compare finds the example on the simulator" device_holds_example

# exits PID WHAT: the program's File > Exit ends it (and what it started)
exits() {
    local pid=$1
    for _ in $(seq 80); do
        if ! kill -0 "$pid" 2>/dev/null && [ -z "$(ours 'draxo-sim\.exe')" ]; then
            wait "$pid" 2>/dev/null
            return 0
        fi
        sleep 0.25
    done
    echo "still running:"
    ours 'zorve\.exe|draxo-sim\.exe' | xargs -r ps -o pid,args -p
    return 1
}
program_ends() {
    [ -n "$MAIN" ] || return 1
    keys "$MAIN" alt+f x
    exits "$ZORVE_PID" && ZORVE_PID=""
}
check "File > Exit ends zorve.exe" program_ends
[ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null

# zorve --demo: its own draxo-sim.exe over TCP, its own settings.
"$WINE" "$DIST/bin/zorve.exe" --demo >"$WORK/demo.log" 2>&1 &
ZORVE_PID=$!
DEMO=""
demo_runs() {
    DEMO=$(window 'demo' 60) || return 1
    local pid port=""
    for _ in $(seq 40); do
        # Wine keeps a program's sockets in its wineserver.
        for pid in $(ours 'draxo-sim\.exe') $(ours wineserver); do
            port=$(ss -ltnpH 2>/dev/null | grep "pid=$pid," |
                grep -o '127\.0\.0\.1:1[0-9]\{4\}' | head -n 1 | cut -d: -f2)
            [ -n "$port" ] && break 2
        done
        sleep 0.25
    done
    [ -n "$port" ] || { echo "no draxo-sim.exe listening on 127.0.0.1"; ss -ltnp; return 1; }
    echo "draxo-sim.exe listens on port $port"
    "$WINE" "$CLI" info --port "tcp:127.0.0.1:$port"
}
check "zorve.exe --demo starts draxo-sim.exe and it answers over TCP" demo_runs
demo_ends() {
    [ -n "$DEMO" ] || return 1
    keys "$DEMO" alt+f x
    exits "$ZORVE_PID" && ZORVE_PID=""
}
check "File > Exit ends the demo and its draxo-sim.exe" demo_ends
# Whatever still runs would hold the prefix; the installer starts afresh.
[ -z "$ZORVE_PID" ] || wineserver -k
wineserver -w

# --- the installer -------------------------------------------------------------------------------
PROGRAMS="$WINEPREFIX/drive_c/Program Files/ZORVE"
MENU="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZORVE.lnk"
CLASSES='HKLM\Software\Classes'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZORVE'

installs_silently() {
    "$WINE" "$INSTALLER" /S || return 1
    wineserver -w
    local f
    for f in bin/zorve.exe bin/zorve-cli.exe bin/DRAXOComm.dll bin/platforms/qwindows.dll \
             bin/manual/index.html Uninstall.exe; do
        [ -f "$PROGRAMS/$f" ] || { echo "not installed: $f"; return 1; }
    done
    [ -f "$MENU" ] || { echo "no Start menu entry"; return 1; }
}
check "the installer installs silently: program files and Start menu entry" installs_silently

file_type_registered() {
    local progid open
    progid=$(reg_default "$CLASSES\\.zrv")
    [ "$progid" = DRAXO.ZorveProject ] || { echo ".zrv is \"$progid\""; return 1; }
    open=$(reg_default "$CLASSES\\$progid\\shell\\open\\command")
    [ "$open" = '"C:\Program Files\ZORVE\bin\zorve.exe" "%1"' ] || { echo "open: $open"; return 1; }
    [ "$(reg_default "$CLASSES\\$progid\\shell\\open")" = "Open with ZORVE" ] || return 1
    [ "$(reg_default "$CLASSES\\$progid\\DefaultIcon")" = 'C:\Program Files\ZORVE\bin\zorve.exe,0' ] ||
        { echo "icon: $(reg_default "$CLASSES\\$progid\\DefaultIcon")"; return 1; }
    [ -n "$(reg_value "$UNINSTALL_KEY" UninstallString)" ] || { echo "no uninstall entry"; return 1; }
}
check "the installer registers .zrv with its icon and \"Open with ZORVE\"" file_type_registered

installed_cli_runs() {
    "$WINE" 'C:\Program Files\ZORVE\bin\zorve-cli.exe' show "$EXAMPLE" >"$WORK/show.txt" || return 1
    grep -qi 'program' "$WORK/show.txt" || { cat "$WORK/show.txt"; return 1; }
}
check "the installed zorve-cli.exe runs" installed_cli_runs

# What belongs to the user: settings, a backup, a project of their own.
"$WINE" reg add 'HKCU\Software\DRAXO\1.0\COM Settings' /v CIPort /t REG_DWORD /d 3 /f >/dev/null 2>&1
USER_DIR=$WINEPREFIX/drive_c/users/$(id -un)
[ -d "$USER_DIR" ] || USER_DIR=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
mkdir -p "$USER_DIR/AppData/Local/DRAXO/1.0/backups" "$USER_DIR/Documents"
cp "$WORK/example.zrv" "$USER_DIR/AppData/Local/DRAXO/1.0/backups/kept.zrv"
cp "$WORK/example.zrv" "$USER_DIR/Documents/mine.zrv"

uninstalls_silently() {
    "$WINE" 'C:\Program Files\ZORVE\Uninstall.exe' /S || return 1
    # The uninstaller runs on from a copy of itself; wait for it.
    wineserver -w
    [ ! -e "$PROGRAMS" ] || { echo "left behind:"; find "$PROGRAMS"; return 1; }
    [ ! -e "$MENU" ] || { echo "the Start menu entry is still there"; return 1; }
    ! reg_exists "$CLASSES\\.zrv" || { echo ".zrv is still registered"; return 1; }
    ! reg_exists "$CLASSES\\DRAXO.ZorveProject" || { echo "the file type is still there"; return 1; }
    ! reg_exists "$UNINSTALL_KEY" || { echo "the uninstall entry is still there"; return 1; }
}
check "the silent uninstall removes the program, its menu entry and file type" uninstalls_silently

user_data_kept() {
    [ "$(reg_value 'HKCU\Software\DRAXO\1.0\COM Settings' CIPort)" = 0x3 ] || { echo "settings gone"; return 1; }
    [ -f "$USER_DIR/AppData/Local/DRAXO/1.0/backups/kept.zrv" ] || { echo "backup gone"; return 1; }
    [ -f "$USER_DIR/Documents/mine.zrv" ] || { echo "project gone"; return 1; }
}
check "the uninstall leaves the user's settings, backups and projects" user_data_kept

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
