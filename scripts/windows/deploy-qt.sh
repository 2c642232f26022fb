#!/usr/bin/env bash
# Gathers beside the Windows programs in FOLDER what Qt's deployment tool would: the Qt DLLs they
# import (following the imports of those in turn), the windows platform plug-in, the Windows style,
# the print support and image format plug-ins, each in the plug-in folder Qt looks in beside the
# program. The toolchain's own run-time DLLs are gathered by the caller.
#
# Usage: deploy-qt.sh QT_PREFIX FOLDER
set -euo pipefail

QT=$1
FOLDER=$2
OBJDUMP=x86_64-w64-mingw32-objdump

[ -d "$QT/bin" ] && [ -d "$QT/plugins" ] || { echo "deploy-qt: no Qt in $QT" >&2; exit 1; }
[ -d "$FOLDER" ] || { echo "deploy-qt: no folder $FOLDER" >&2; exit 1; }

# Plug-in folders taken whole: a program finds what it needs there at run time, never by import.
for dir in platforms styles imageformats printsupport; do
    [ -d "$QT/plugins/$dir" ] || continue
    mkdir -p "$FOLDER/$dir"
    for dll in "$QT/plugins/$dir"/*.dll; do
        [ -e "$dll" ] || continue
        # Only the windows platform: the others (offscreen, minimal, direct2d) are for other uses.
        if [ "$dir" = platforms ] && [ "$(basename "$dll")" != qwindows.dll ]; then
            continue
        fi
        cp "$dll" "$FOLDER/$dir/"
    done
done
[ -f "$FOLDER/platforms/qwindows.dll" ] || { echo "deploy-qt: $QT has no qwindows.dll" >&2; exit 1; }

# Follow the imports until no new Qt DLL turns up.
queue=()
while IFS= read -r -d '' f; do queue+=("$f"); done < <(find "$FOLDER" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
declare -A seen=()
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while IFS= read -r name; do
        lower=${name,,}
        [ -n "${seen[$lower]:-}" ] && continue
        seen[$lower]=1
        [ -n "$(find "$FOLDER" -maxdepth 1 -iname "$name" -print -quit)" ] && continue
        source=$(find "$QT/bin" -maxdepth 1 -iname "$name" -print -quit)
        [ -n "$source" ] || continue
        cp "$source" "$FOLDER/"
        queue+=("$FOLDER/$(basename "$source")")
    done < <("$OBJDUMP" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
