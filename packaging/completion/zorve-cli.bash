# bash completion for zorve-cli and draxo-sim: commands, their options, files by the kind each
# command reads or writes, and serial ports after --port.

# Serial devices of this machine, the COM names and the start of a TCP address.
_zorve_cli_ports()
{
    local port
    for port in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/serial/by-id/*; do
        [[ -e $port ]] && printf '%s\n' "$port"
    done
    printf '%s\n' COM1 COM2 COM3 COM4 tcp:
}

_zorve_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    local commands="new show size dump build export-csv import-csv payload ports info clear
        transfer read compare backups diff autozero io firmware teach export-xlsx import-xlsx
        print"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands -h --help -V --version" -- "$cur"))
        return
    fi

    local command=${words[1]}
    local connection="--port --group --unit -q --quiet -v --verbose --trace"
    local options="" files="" i
    case $command in
        new | show | size | dump | payload) files=zrv ;;
        build) files='@(json|zrv)' ;;
        export-csv | import-csv) files='@(zrv|csv)' ;;
        export-xlsx) files='@(zrv|xlsx)' ;;
        import-xlsx) files='@(xlsx|xls|zrv)' ;;
        print) options="--pdf --program --no-system --no-graphics" files=zrv ;;
        diff) options="--stored" files=zrv ;;
        ports) options="--json" ;;
        backups) options="--backup" ;;
        info) options="--json $connection" ;;
        clear) options="--yes $connection" ;;
        transfer) options="--verify --backup --no-backup $connection" files=zrv ;;
        read | compare) options="$connection" files=zrv ;;
        autozero) options="--yes $connection" ;;
        teach) options="--program --index --on --off --dry-run $connection" files=zrv ;;
        io) options="--json --watch --interval $connection" ;;
        firmware) options="$connection" files=hex ;;
        *) return ;;
    esac

    case $prev in
        --port)
            COMPREPLY=($(compgen -W "$(_zorve_cli_ports)" -- "$cur"))
            return
            ;;
        --pdf)
            _filedir pdf
            return
            ;;
        --backup)
            _filedir -d
            return
            ;;
        --group | --unit | --interval | --program | --index)
            return
            ;;
    esac
    $split && return

    # After "--" every word is a file.
    for ((i = 2; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            [[ -n $files ]] && _filedir "$files"
            return
        fi
    done
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options -h --help -V --version --" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    [[ -n $files ]] && _filedir "$files"
}
complete -F _zorve_cli zorve-cli

_draxo_sim()
{
    local cur prev words cword split
    _init_completion -s || return
    case $prev in
        --state | --log | --firmware-out | --pty)
            _filedir
            return
            ;;
        --checksum)
            COMPREPLY=($(compgen -W "crc16 none xor or sum" -- "$cur"))
            return
            ;;
        --running-from)
            COMPREPLY=($(compgen -W "boot exec" -- "$cur"))
            return
            ;;
        --tcp | --address | --station | --baud | --fault | --type | --boot-rev | --exec-rev | \
            --exec-memory | --user-memory | --hardware | --io-*)
            return
            ;;
    esac
    $split && return
    COMPREPLY=($(compgen -W "--tcp --pty --address --master --station --checksum --type
        --boot-rev --exec-rev --exec-memory --user-memory --running-from --hardware --io-mode
        --io-rpm --io-position --io-inputs --io-outputs --io-zero --io-step --state
        --firmware-out --log --baud --fault --exit-with-stdin -h --help -V --version" -- "$cur"))
}
complete -F _draxo_sim draxo-sim
