#!/usr/bin/env python3
"""cmake --install into a temporary DESTDIR, then everything a user or an integrator does with the
result: run the programs from there, build an outside program against the installed library with
CMake and with pkg-config, and validate the desktop files."""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from install_support import assert_own_libraries_inside, is_elf, run, soname

ARGS = None
STAGE = None    # the DESTDIR
PREFIX = None   # STAGE + the configured install prefix
WORK = None     # scratch space for the tests' own files


def setUpModule():
    global STAGE, PREFIX, WORK
    WORK = tempfile.mkdtemp(prefix="zorve-install-")
    STAGE = os.path.join(WORK, "stage")
    run([ARGS.cmake, "--install", ARGS.build], DESTDIR=STAGE)
    PREFIX = STAGE + ARGS.prefix


def tearDownModule():
    if WORK:
        shutil.rmtree(WORK, ignore_errors=True)


def installed(*parts):
    return os.path.join(PREFIX, *parts)


def require(test, path):
    if not os.path.exists(path):
        test.skipTest(f"{os.path.relpath(path, PREFIX)} is not part of this build")
    return path


class InstalledPrograms(unittest.TestCase):
    """The programs run from the staged install, their libraries found through their run path."""

    def test_programs_answer_from_the_install(self):
        project = os.path.join(WORK, "fresh.zrv")
        cases = [
            # (program, arguments, text the output starts with)
            ([ARGS.bindir, "zorve-cli"], ["--version"], f"zorve-cli {ARGS.version}\n"),
            ([ARGS.bindir, "draxo-sim"], ["--version"], f"draxo-sim {ARGS.version}\n"),
            ([ARGS.bindir, "draxo-sim"], ["--help"], "Usage: draxo-sim"),
            ([ARGS.bindir, "zorve"], ["--version"], f"zorve {ARGS.version}\n"),
            ([ARGS.bindir, "zorve-cli"], ["new", project], ""),
            ([ARGS.plugindir, "host-check"], [], "loaded "),
        ]
        for where, args, start in cases:
            with self.subTest(program=where[-1], args=args):
                program = installed(*where)
                if not os.path.exists(program):
                    continue
                result = run([program, *args])
                self.assertTrue(result.stdout.startswith(start), result.stdout)
        if os.path.exists(installed(ARGS.bindir, "zorve-cli")):
            # The new project is a real one: the installed program reads it back.
            shown = run([installed(ARGS.bindir, "zorve-cli"), "size", project]).stdout
            self.assertEqual(shown, "108\n")

    def test_every_installed_binary_finds_our_libraries_inside_the_install(self):
        binaries = [path for folder in (ARGS.bindir, ARGS.libdir, ARGS.plugindir)
                    for path in sorted(glob.glob(installed(folder, "*")))
                    if os.path.isfile(path) and not os.path.islink(path) and is_elf(path)]
        self.assertTrue(binaries)
        for binary in binaries:
            with self.subTest(binary=os.path.relpath(binary, PREFIX)):
                assert_own_libraries_inside(self, binary, STAGE)

    def test_library_carries_its_soname_and_link_names(self):
        library = require(self, installed(ARGS.libdir, "libdraxocomm.so"))
        self.assertEqual(os.readlink(library), "libdraxocomm.so.1")
        self.assertEqual(soname(installed(ARGS.libdir, "libdraxocomm.so.1")), "libdraxocomm.so.1")
        self.assertTrue(os.path.isfile(installed(ARGS.libdir, f"libdraxocomm.so.{ARGS.version}")))

    def test_plugin_folder_holds_the_plugin_its_texts_and_vantil(self):
        folder = require(self, installed(ARGS.plugindir))
        self.assertEqual(sorted(os.listdir(folder)),
                         ["Brelix_DRAXO.so", "Brelix_DRAXO_Res.so", "host-check", "libVantil.so"])


class OutsideProgram(unittest.TestCase):
    """A program of someone else's builds against the installed DRAXOComm and runs."""

    def setUp(self):
        require(self, installed(ARGS.libdir, "libdraxocomm.so"))

    def test_cmake_package_gives_an_imported_target(self):
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "outside")
        build = os.path.join(WORK, "outside-cmake")
        configure = [ARGS.cmake, "-S", source, "-B", build, f"-DCMAKE_PREFIX_PATH={PREFIX}",
                     f"-DCMAKE_CXX_COMPILER={ARGS.cxx}"]
        if ARGS.make_program:
            configure += ["-G", ARGS.generator, f"-DCMAKE_MAKE_PROGRAM={ARGS.make_program}"]
        run(configure)
        run([ARGS.cmake, "--build", build])
        self.assertEqual(run([os.path.join(build, "draxocomm-user")]).stdout, "draxocomm ok\n")

    def test_cmake_package_names_nothing_of_the_build(self):
        # A package that still points at the source or build tree works here and nowhere else.
        for path in glob.glob(installed(ARGS.libdir, "cmake", "DRAXOComm", "*.cmake")):
            with self.subTest(file=os.path.basename(path)):
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                self.assertNotIn(ARGS.source, text)
                self.assertNotIn(ARGS.build, text)

    def test_pkg_config_file(self):
        # The staged tree is not where the prefix says: the file finds its prefix from where it
        # lies, so no sysroot is needed.
        build_with_pkg_config(self, installed(ARGS.libdir), "outside-pkg-config")


def build_with_pkg_config(test, libdir, name):
    """Builds and runs the outside program with the flags pkg-config gives for the .pc file in
    `libdir`/pkgconfig, and checks that they name that install."""
    if not shutil.which("pkg-config"):
        test.skipTest("no pkg-config")
    env = dict(PKG_CONFIG_PATH=os.path.join(libdir, "pkgconfig"), PKG_CONFIG_LIBDIR="")
    test.assertEqual(run(["pkg-config", "--modversion", "draxocomm"], **env).stdout.strip(),
                     ARGS.version)
    flags = run(["pkg-config", "--cflags", "--libs", "draxocomm"], **env).stdout.split()
    test.assertIn("-L" + os.path.realpath(libdir),
                  ["-L" + os.path.realpath(f[2:]) for f in flags if f.startswith("-L")])
    program = os.path.join(WORK, name)
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "outside", "main.cpp")
    run([ARGS.cxx, "-std=c++17", source, *flags, "-o", program])
    # Linked by name only: the loader is told where the library went.
    result = run([program], LD_LIBRARY_PATH=libdir)
    test.assertEqual(result.stdout, "draxocomm ok\n")


class InstallToAnyPrefix(unittest.TestCase):
    """cmake --install --prefix DIR, as the README has it, to a folder the build never heard of:
    an outside program builds against DIR with pkg-config and with the CMake package."""

    @classmethod
    def setUpClass(cls):
        cls.prefix = os.path.join(WORK, "any", "prefix")
        for component in ("Library", "Development"):
            run([ARGS.cmake, "--install", ARGS.build, "--prefix", cls.prefix,
                 "--component", component])
        cls.libdir = os.path.join(cls.prefix, ARGS.libdir)

    def setUp(self):
        if not os.path.exists(os.path.join(self.libdir, "libdraxocomm.so")):
            self.skipTest("DRAXOComm is not part of this build")

    def test_pkg_config(self):
        build_with_pkg_config(self, self.libdir, "any-prefix-pkg-config")

    def test_cmake_package(self):
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "outside")
        build = os.path.join(WORK, "any-prefix-cmake")
        configure = [ARGS.cmake, "-S", source, "-B", build, f"-DCMAKE_PREFIX_PATH={self.prefix}",
                     f"-DCMAKE_CXX_COMPILER={ARGS.cxx}"]
        if ARGS.make_program:
            configure += ["-G", ARGS.generator, f"-DCMAKE_MAKE_PROGRAM={ARGS.make_program}"]
        run(configure)
        run([ARGS.cmake, "--build", build])
        self.assertEqual(run([os.path.join(build, "draxocomm-user")]).stdout, "draxocomm ok\n")


class DesktopFiles(unittest.TestCase):
    """The menu entry, the software-centre entry and the file type as the desktop reads them."""

    def test_validators_accept_the_installed_files(self):
        cases = [
            ("desktop-file-validate", [], installed("share", "applications", "zorve.desktop")),
            ("appstreamcli", ["validate", "--no-net"],
             installed("share", "metainfo", "org.draxo.zorve.metainfo.xml")),
        ]
        for tool, args, path in cases:
            with self.subTest(tool=tool):
                require(self, path)
                if not shutil.which(tool):
                    self.skipTest(f"{tool} is not installed")
                result = run([tool, *args, path], check=False)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_file_type_and_icons_are_found_by_their_names(self):
        mime = require(self, installed("share", "mime"))
        if not shutil.which("update-mime-database"):
            self.skipTest("update-mime-database is not installed")
        copy = os.path.join(WORK, "mime")
        shutil.copytree(mime, copy)
        run(["update-mime-database", copy])
        with open(os.path.join(copy, "globs2"), encoding="utf-8") as f:
            self.assertIn("application/x-draxo-document:*.zrv", f.read())
        # The names the desktop file and the file type ask for, in every size installed.
        for name, kind in (("zorve", "apps"), ("application-x-draxo-document", "mimetypes")):
            with self.subTest(icon=name):
                self.assertTrue(os.path.isfile(
                    installed("share", "icons", "hicolor", "scalable", kind, name + ".svg")))
                self.assertGreaterEqual(len(glob.glob(installed(
                    "share", "icons", "hicolor", "*x*", kind, name + ".png"))), 6)

    def test_man_pages_and_manual(self):
        for program, extra in (("zorve", [installed(ARGS.docdir, "manual.html")]),
                               ("zorve-cli", []), ("draxo-sim", [])):
            if not os.path.exists(installed(ARGS.bindir, program)):
                continue
            for path in [installed("share", "man", "man1", program + ".1.gz"), *extra]:
                with self.subTest(path=os.path.relpath(path, PREFIX)):
                    self.assertTrue(os.path.isfile(path))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("cmake", "build", "source", "prefix", "bindir", "libdir", "plugindir", "docdir",
                   "version", "cxx", "generator", "make-program"):
        parser.add_argument("--" + option, default="")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
