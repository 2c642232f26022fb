#!/usr/bin/env python3
"""The bash completion offers what the programs take: every command of zorve-cli, the options
each command's --help names, files of the kind a command reads, ports after --port, only files
after "--", and the options of draxo-sim."""
import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile
import unittest

OPTION = re.compile(r"(?<![\w-])--?[a-zA-Z][a-z0-9-]*")
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
ARGS = None


def run(program, *args):
    result = subprocess.run([os.path.join(ARGS.bin, program), *args], capture_output=True,
                            text=True, timeout=60, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return result.stdout


def complete(words, folder=None):
    """What bash offers for the last word of `words` (the line typed so far)."""
    function = "_draxo_sim" if words[0] == "draxo-sim" else "_zorve_cli"
    script = "\n".join([
        f"source {shlex.quote(BASH_COMPLETION)}",
        f"source {shlex.quote(ARGS.script)}",
        "COMP_WORDS=(" + " ".join(shlex.quote(w) for w in words) + ")",
        f"COMP_CWORD={len(words) - 1}",
        "COMP_LINE=" + shlex.quote(" ".join(words)),
        "COMP_POINT=${#COMP_LINE}",
        f"{function} {shlex.quote(words[0])} {shlex.quote(words[-1])} "
        f"{shlex.quote(words[-2] if len(words) > 1 else '')}",
        'printf "%s\\n" "${COMPREPLY[@]}"',
    ])
    result = subprocess.run(["bash", "-c", script], capture_output=True, text=True, timeout=30,
                            cwd=folder)
    if result.returncode != 0 or result.stderr:
        raise AssertionError(f"bash failed: {result.stderr}")
    return set(line for line in result.stdout.splitlines() if line)


def help_options(text):
    """The options a help text lists: in its usage lines, and in the first column of its option
    lines (the explanations mention options of other commands)."""
    found = set()
    for line in text.splitlines():
        if line.startswith("Usage:") or line.startswith("       "):
            found |= set(OPTION.findall(line))
        elif re.match(r"^\s+-", line):
            found |= set(OPTION.findall(re.split(r"\s{2,}", line.strip())[0]))
    return found


def help_commands():
    usage = run("zorve-cli", "--help")
    listing = usage.split("Commands:\n", 1)[1].split("\n\n", 1)[0]
    return [line.split()[0] for line in listing.splitlines() if line.startswith("  ")]


def help_options_of(command):
    return help_options(run("zorve-cli", command, "--help"))


class Completion(unittest.TestCase):
    def setUp(self):
        if not os.path.exists(BASH_COMPLETION):
            self.skipTest("bash-completion is not installed (scripts/install-deps.sh installs it)")
        if not os.path.exists(os.path.join(ARGS.bin, "zorve-cli")):
            self.skipTest("zorve-cli is not part of this build")

    def test_every_command_and_nothing_else(self):
        offered = complete(["zorve-cli", ""])
        self.assertEqual(set(help_commands()), offered - {"-h", "--help", "-V", "--version"})

    def test_every_command_offers_the_options_of_its_help(self):
        for command in help_commands():
            with self.subTest(command=command):
                help_options = help_options_of(command)
                offered = complete(["zorve-cli", command, "-"])
                self.assertEqual(help_options - {"--help", "-h", "--version", "-V"},
                                 offered - {"--help", "-h", "--version", "-V", "--"})

    def test_files_by_the_kind_a_command_reads(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in ["a.zrv", "b.json", "c.csv", "d.hex", "e.xlsx", "f.txt"]:
                open(os.path.join(folder, name), "w").close()
            os.mkdir(os.path.join(folder, "sub"))
            cases = [
                (["show", ""], {"a.zrv", "sub"}),
                (["build", ""], {"a.zrv", "b.json", "sub"}),
                (["import-csv", ""], {"a.zrv", "c.csv", "sub"}),
                (["firmware", ""], {"d.hex", "sub"}),
                (["export-xlsx", "a.zrv", ""], {"a.zrv", "e.xlsx", "sub"}),
                (["show", "--", ""], {"a.zrv", "sub"}),
                (["ports", ""], set()),
            ]
            for words, expected in cases:
                with self.subTest(words=words):
                    self.assertEqual(expected, complete(["zorve-cli", *words], folder))

    def test_values_after_options(self):
        ports = complete(["zorve-cli", "info", "--port", ""])
        self.assertTrue({"COM1", "COM4", "tcp:"} <= ports, ports)
        self.assertEqual(set(), complete(["zorve-cli", "info", "--group", ""]))
        with tempfile.TemporaryDirectory() as folder:
            open(os.path.join(folder, "r.pdf"), "w").close()
            open(os.path.join(folder, "a.zrv"), "w").close()
            self.assertEqual({"r.pdf"}, complete(["zorve-cli", "print", "a.zrv", "--pdf", ""],
                                                 folder))

    def test_draxo_sim_offers_the_options_of_its_help(self):
        if not os.path.exists(os.path.join(ARGS.bin, "draxo-sim")):
            self.skipTest("draxo-sim is not part of this build")
        self.assertEqual(help_options(run("draxo-sim", "--help")), complete(["draxo-sim", "-"]))
        self.assertEqual({"crc16", "none", "xor", "or", "sum"},
                         complete(["draxo-sim", "--checksum", ""]))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--script", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.bin = os.path.abspath(ARGS.bin)
    ARGS.script = os.path.abspath(ARGS.script)
    unittest.main(argv=[sys.argv[0], *rest])
