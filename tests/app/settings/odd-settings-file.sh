#!/bin/bash
# zorve-cli and zorve, each started on a settings file that is a pipe, a folder or a link to a
# pipe: both must get past it with a warning that names it, and leave it as it was. A program
# that opened the pipe would wait for a writer for good; `timeout` ends it then, and the exit
# status tells the two apart.
# Usage: odd-settings-file.sh ZORVE-CLI ZORVE
set -u
cli=$1
gui=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

make_odd() { # kind path
    case $1 in
    pipe) mkfifo "$2" ;;
    folder) mkdir "$2" ;;
    link) mkfifo "$2.target" && ln -s "$2.target" "$2" ;;
    esac
}

expect_left_alone() { # kind path
    case $1 in
    pipe) [ -p "$2" ] && [ ! -L "$2" ] ;;
    folder) [ -d "$2" ] && [ -z "$(ls -A "$2")" ] ;;
    link) [ -L "$2" ] && [ -p "$2" ] ;;
    esac
}

for kind in pipe folder link; do
    # zorve-cli with the file named by ZORVE_SETTINGS; the port does not exist, so the command
    # ends right after it has read the settings.
    home=$work/cli-$kind
    mkdir -p "$home"
    settings=$home/settings.conf
    make_odd "$kind" "$settings"
    HOME=$home XDG_CONFIG_HOME=$home ZORVE_SETTINGS=$settings \
        timeout -k 2 20 "$cli" info --port "$home/no-such-tty" >"$home/out" 2>"$home/err" </dev/null
    status=$?
    [ "$status" -eq 1 ] || fail "zorve-cli, settings file $kind: exit status $status, not 1"
    grep -qF "settings file $settings is not a regular file" "$home/err" ||
        fail "zorve-cli, settings file $kind: no warning naming it: $(cat "$home/err")"
    expect_left_alone "$kind" "$settings" || fail "zorve-cli changed the settings $kind"

    # zorve with its own file below XDG_CONFIG_HOME. It runs until SIGTERM from timeout (exit
    # status 124); one stuck in the pipe's open() would need the SIGKILL that follows (137).
    home=$work/gui-$kind
    mkdir -p "$home/DRAXO"
    settings=$home/DRAXO/1.0.conf
    make_odd "$kind" "$settings"
    HOME=$home XDG_CONFIG_HOME=$home ZORVE_SETTINGS= QT_QPA_PLATFORM=offscreen \
        timeout -k 10 4 "$gui" >"$home/out" 2>"$home/err" </dev/null
    status=$?
    [ "$status" -eq 124 ] || fail "zorve, settings file $kind: exit status $status, not 124"
    grep -qF "settings file $settings is not a regular file" "$home/err" ||
        fail "zorve, settings file $kind: no warning naming it: $(cat "$home/err")"
    expect_left_alone "$kind" "$settings" || fail "zorve changed the settings $kind"
done

[ "$failures" -eq 0 ] && echo "both programs passed over every settings file that is no regular file"
exit $((failures > 0))
