#!/usr/bin/env python3
"""Writes the installer's file lists from the staged folder: install-files.nsh (File commands,
folder by folder, and the installed size) and uninstall-files.nsh (a Delete for each of those files,
then RMDir of each folder, deepest first, so folders the user put something into stay).

Usage: file-lists.py STAGE OUTDIR
"""
import os
import sys


def nsis(text):
    # Inside a quoted NSIS string only "$" is special here ('"' cannot be in a Windows file name).
    return text.replace("$", "$$")


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__.strip().splitlines()[-1])
    stage, outdir = os.path.abspath(argv[1]), argv[2]
    if not os.path.isdir(stage):
        raise SystemExit(f"file-lists: {stage} is not a folder")
    install, uninstall, folders = [], [], []
    total = 0
    for root, dirs, files in os.walk(stage):
        dirs.sort()
        rel = os.path.relpath(root, stage)
        win = "" if rel == "." else "\\" + rel.replace("/", "\\")
        if win:
            folders.append(win)
        files = sorted(f for f in files if os.path.isfile(os.path.join(root, f)))
        if not files:
            continue
        install.append(f'SetOutPath "$INSTDIR{nsis(win)}"')
        for name in files:
            path = os.path.join(root, name)
            total += os.path.getsize(path)
            install.append(f'File "{nsis(path)}"')
            uninstall.append(f'Delete "$INSTDIR{nsis(win)}\\{nsis(name)}"')
    if not install:
        raise SystemExit(f"file-lists: {stage} holds no files")
    for win in sorted(folders, key=lambda w: w.count("\\"), reverse=True):
        uninstall.append(f'RMDir "$INSTDIR{nsis(win)}"')
    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, "install-files.nsh"), "w", encoding="utf-8") as f:
        f.write(f"!define SIZE_KB {(total + 1023) // 1024}\n")
        f.write("\n".join(install) + "\n")
    with open(os.path.join(outdir, "uninstall-files.nsh"), "w", encoding="utf-8") as f:
        f.write("\n".join(uninstall) + "\n")


if __name__ == "__main__":
    main(sys.argv)
