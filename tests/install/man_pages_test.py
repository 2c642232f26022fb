#!/usr/bin/env python3
"""The man pages say what --help says: the same commands of zorve-cli with the same options each,
the same options of draxo-sim and zorve, and the release number the programs print."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import unittest

OPTION = re.compile(r"--[a-z][a-z0-9-]*")
ARGS = None


def run(program, *args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([os.path.join(ARGS.bin, program), *args], capture_output=True,
                            text=True, env=env, timeout=60)
    if result.returncode != 0:
        raise AssertionError(f"{program} {' '.join(args)} exited {result.returncode}: {result.stderr}")
    return result.stdout


def man_source(program):
    with open(os.path.join(ARGS.man, program + ".1"), encoding="utf-8") as f:
        return f.read()


def plain(roff):
    """The words of roff source without font changes and with its escaped hyphens as hyphens."""
    text = re.sub(r"\\f[BIRP]", "", roff)
    return text.replace("\\-", "-").replace("\\&", "")


def options(text):
    return set(OPTION.findall(text)) - {"--"}


def sections(roff, macro):
    """{heading: body} for every .SH or .SS heading of the page."""
    parts = {}
    heading = None
    for line in roff.splitlines():
        if line.startswith(macro + " "):
            heading = plain(line[len(macro) + 1:]).strip().strip('"')
            parts[heading] = []
        elif heading is not None:
            if macro == ".SS" and line.startswith(".SH "):
                heading = None
            else:
                parts[heading].append(line)
    return {name: plain("\n".join(body)) for name, body in parts.items()}


def help_commands(usage):
    listing = usage.split("Commands:\n", 1)[1].split("\n\n", 1)[0]
    return [line.split()[0] for line in listing.splitlines() if line.startswith("  ")]


def connection_options(help_text):
    """The options of the Connection: block of a command's help."""
    if "\nConnection:\n" not in help_text:
        return set()
    block = help_text.split("\nConnection:\n", 1)[1]
    lines = []
    for line in block.splitlines():
        if not line.startswith(" "):
            break
        lines.append(line)
    # "  --port PORT ..." and "  -q, --quiet ...": the option names of the first column.
    return {m for line in lines if line.startswith("  -")
            for m in OPTION.findall(re.split(r"\s{2,}", line.strip())[0])}


def have(program):
    return os.path.exists(os.path.join(ARGS.bin, program)) and \
        os.path.exists(os.path.join(ARGS.man, program + ".1"))


class ZorveCliPage(unittest.TestCase):
    def setUp(self):
        if not have("zorve-cli"):
            self.skipTest("zorve-cli is not part of this build")
        self.roff = man_source("zorve-cli")
        self.commands = sections(self.roff, ".SS")

    def test_every_command_has_a_section_and_no_other(self):
        listed = help_commands(run("zorve-cli", "--help"))
        self.assertTrue(listed)
        self.assertEqual(sorted(listed), sorted(self.commands),
                         "commands of zorve-cli --help against the .SS sections of zorve-cli.1")

    def test_every_command_documents_the_options_of_its_help(self):
        connection = None
        for command in help_commands(run("zorve-cli", "--help")):
            with self.subTest(command=command):
                help_text = run("zorve-cli", command, "--help")
                expected = options(help_text) - {"--help"}
                own = connection_options(help_text)
                if own:
                    connection = own
                    self.assertIn("CONNECTION", self.commands.get(command, ""),
                                  "the section names the CONNECTION options")
                    expected -= own
                documented = options(self.commands.get(command, ""))
                if own:
                    documented -= own
                self.assertEqual(expected, documented)
        if connection:
            self.assertEqual(connection, options(sections(self.roff, ".SH")["CONNECTION"]))

    def test_general_options(self):
        synopsis = options(sections(self.roff, ".SH")["SYNOPSIS"])
        self.assertEqual({"--help", "--version"}, synopsis)
        self.assertIn("--version", run("zorve-cli", "--help"))


class ProgramOptions(unittest.TestCase):
    """Programs whose whole --help is one list of options."""
    CASES = [
        ("draxo-sim", ["--help"]),
        ("zorve", ["--help"]),
    ]

    def test_the_page_names_every_option_of_the_help_and_no_other(self):
        for program, args in self.CASES:
            with self.subTest(program=program):
                if not have(program):
                    self.skipTest(f"{program} is not part of this build")
                self.assertEqual(options(run(program, *args)), options(plain(man_source(program))))


class PageHeader(unittest.TestCase):
    def test_release_number_and_clean_roff(self):
        for program in ("zorve", "zorve-cli", "draxo-sim"):
            with self.subTest(program=program):
                if not have(program):
                    continue
                roff = man_source(program)
                version = run(program, "--version").split()[-1]
                header = roff.splitlines()[0]
                self.assertTrue(header.startswith(".TH "), header)
                self.assertIn(f'"ZORVE {version}"', header)
                if shutil.which("groff"):
                    check = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8"], input=roff,
                                           capture_output=True, text=True)
                    self.assertEqual(check.stderr, "", "groff warnings")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of the built programs")
    parser.add_argument("--man", required=True, help="folder of the man pages")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
