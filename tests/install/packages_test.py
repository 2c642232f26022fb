#!/usr/bin/env python3
"""The Debian packages of this build: what each holds and needs, and that they install into an
empty root with dpkg and run from there, and leave nothing behind when removed."""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from install_support import assert_own_libraries_inside, clean_env, run

ARGS = None
WORK = None
DEBS = {}       # package name -> .deb path
ROOT = None     # the empty root the packages went into, or None with the reason in ROOT_SKIP
ROOT_SKIP = ""
ROOT_ERROR = ""

PACKAGES = ("zorve", "libdraxocomm1", "libdraxocomm-dev", "zorve-hmi-plugin")


def field(deb, name):
    return run(["dpkg-deb", "-f", deb, name]).stdout.strip()


def contents(deb):
    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    return {line.split()[5].lstrip(".") for line in listing}


def dpkg_env():
    # dpkg looks for ldconfig and friends on PATH, which a non-login shell may lack.
    return dict(PATH=os.environ.get("PATH", "") + ":/usr/local/sbin:/usr/sbin:/sbin")


def make_root():
    """An empty root with an empty dpkg database, the packages installed into it."""
    global ROOT, ROOT_SKIP, ROOT_ERROR
    if not shutil.which("dpkg"):
        ROOT_SKIP = "no dpkg on this machine"
        return
    root = os.path.join(WORK, "root")
    for folder in ("info", "updates", "triggers"):
        os.makedirs(os.path.join(root, "var", "lib", "dpkg", folder))
    for name in ("status", "available"):
        open(os.path.join(root, "var", "lib", "dpkg", name), "w").close()
    command = ["dpkg", f"--root={root}", "--log=/dev/null", "--force-depends"]
    if os.geteuid() != 0:
        command.append("--force-not-root")
    result = subprocess.run([*command, "-i", *DEBS.values()], capture_output=True, text=True,
                            env=clean_env(**dpkg_env()), timeout=120)
    if result.returncode != 0:
        if os.geteuid() == 0:
            # Root can always make such a root: a failure here is the packages' own.
            ROOT_ERROR = f"dpkg -i failed (exit {result.returncode}):\n{result.stderr}"
        else:
            ROOT_SKIP = ("dpkg cannot install into an empty root without root rights "
                         f"(exit {result.returncode}): {result.stderr.strip()[-400:]}")
        return
    ROOT = root


def setUpModule():
    global WORK
    if not shutil.which("dpkg-deb") or not shutil.which("cpack"):
        raise unittest.SkipTest("dpkg-deb or cpack is missing: the packages cannot be built here")
    WORK = tempfile.mkdtemp(prefix="zorve-packages-")
    out = os.path.join(WORK, "debs")
    run([ARGS.cpack, "-G", "DEB", "--config", os.path.join(ARGS.build, "CPackConfig.cmake"),
         "-B", out], timeout=600)
    for deb in glob.glob(os.path.join(out, "*.deb")):
        DEBS[field(deb, "Package")] = deb
    make_root()


def tearDownModule():
    if WORK:
        shutil.rmtree(WORK, ignore_errors=True)


class PackageContents(unittest.TestCase):
    def test_the_four_packages_and_their_files(self):
        self.assertEqual(sorted(DEBS), sorted(PACKAGES))
        prefix, lib = ARGS.prefix, f"{ARGS.prefix}/{ARGS.libdir}"
        cases = {
            "zorve": [f"{prefix}/{ARGS.bindir}/zorve", f"{prefix}/{ARGS.bindir}/zorve-cli",
                      f"{prefix}/{ARGS.bindir}/draxo-sim",
                      f"{prefix}/share/applications/zorve.desktop",
                      f"{prefix}/share/man/man1/zorve-cli.1.gz",
                      f"{prefix}/share/bash-completion/completions/zorve-cli",
                      f"{prefix}/share/doc/zorve/changelog.Debian.gz"],
            "libdraxocomm1": [f"{lib}/libdraxocomm.so.1", f"{lib}/libdraxocomm.so.{ARGS.version}"],
            "libdraxocomm-dev": [f"{lib}/libdraxocomm.so", f"{prefix}/include/DRAXOComm/DRAXOComm.h",
                                 f"{lib}/pkgconfig/draxocomm.pc",
                                 f"{lib}/cmake/DRAXOComm/DRAXOCommConfig.cmake"],
            "zorve-hmi-plugin": [f"{prefix}/{ARGS.plugindir}/Brelix_DRAXO.so",
                                 f"{prefix}/{ARGS.plugindir}/libVantil.so"],
        }
        owners = {}
        for package, files in cases.items():
            with self.subTest(package=package):
                held = contents(DEBS[package])
                for path in files:
                    self.assertIn(path, held)
                for path in held:
                    if not path.endswith("/"):
                        owners.setdefault(path, []).append(package)
        # Two packages shipping one file cannot both be installed.
        self.assertEqual({p: o for p, o in owners.items() if len(o) > 1}, {})

    def test_dependencies_are_computed_and_tie_the_packages_together(self):
        release = field(DEBS["libdraxocomm1"], "Version")
        cases = [
            # (package, dependency it must name)
            ("zorve", f"libdraxocomm1 (= {release})"),
            ("zorve", "libqt6widgets6"),
            ("zorve", "libc6"),
            ("libdraxocomm-dev", f"libdraxocomm1 (= {release})"),
            ("libdraxocomm1", "libstdc++6"),
            ("zorve-hmi-plugin", "libstdc++6"),
        ]
        for package, needed in cases:
            with self.subTest(package=package, needs=needed):
                self.assertIn(needed, field(DEBS[package], "Depends"))
        self.assertNotIn("libqt6", field(DEBS["libdraxocomm1"], "Depends"))
        self.assertTrue(release.startswith(ARGS.version + "-"), release)

    def test_library_package_announces_its_soname(self):
        control = os.path.join(WORK, "control")
        run(["dpkg-deb", "-e", DEBS["libdraxocomm1"], control])
        with open(os.path.join(control, "shlibs"), encoding="utf-8") as f:
            self.assertIn("libdraxocomm 1 libdraxocomm1", f.read())


class InstalledIntoEmptyRoot(unittest.TestCase):
    def setUp(self):
        if ROOT_ERROR:
            self.fail(ROOT_ERROR)
        if ROOT is None:
            self.skipTest(ROOT_SKIP)

    def rooted(self, *parts):
        return os.path.join(ROOT, ARGS.prefix.lstrip("/"), *parts)

    def test_installs_runs_and_purges_cleanly(self):
        status = run(["dpkg-query", f"--admindir={ROOT}/var/lib/dpkg", "-W",
                      "-f=${Package} ${db:Status-Abbrev}\n"]).stdout.splitlines()
        self.assertEqual(sorted(line.split()[0] for line in status if line.strip().endswith("ii")),
                         sorted(PACKAGES))

        cases = [
            ([ARGS.bindir, "zorve-cli"], ["--version"], f"zorve-cli {ARGS.version}\n"),
            ([ARGS.bindir, "draxo-sim"], ["--version"], f"draxo-sim {ARGS.version}\n"),
            ([ARGS.bindir, "zorve"], ["--version"], f"zorve {ARGS.version}\n"),
            ([ARGS.plugindir, "host-check"], [], "loaded "),
        ]
        for where, args, start in cases:
            with self.subTest(program=where[-1]):
                program = self.rooted(*where)
                assert_own_libraries_inside(self, program, ROOT)
                self.assertTrue(run([program, *args]).stdout.startswith(start))

        command = ["dpkg", f"--root={ROOT}", "--log=/dev/null", "--force-depends"]
        if os.geteuid() != 0:
            command.append("--force-not-root")
        run([*command, "--purge", *PACKAGES], timeout=120, **dpkg_env())
        left = [os.path.join(folder, name) for folder, _, names in os.walk(ROOT)
                for name in names if not folder.startswith(os.path.join(ROOT, "var"))]
        self.assertEqual(left, [], "files the packages left behind")

class Lintian(unittest.TestCase):
    """Debian's own checks find no error and no warning in any of the packages."""

    def test_no_errors_or_warnings(self):
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed (scripts/install-deps.sh installs it)")
        # lintian judges packages for /usr; a build for another prefix is packed for /usr here.
        out = os.path.join(WORK, "usr-debs")
        run([ARGS.cpack, "-G", "DEB", "--config", os.path.join(ARGS.build, "CPackConfig.cmake"),
             "-B", out, "-D", "CPACK_PACKAGING_INSTALL_PREFIX=/usr"], timeout=600)
        debs = sorted(glob.glob(os.path.join(out, "*.deb")))
        self.assertEqual(len(debs), len(PACKAGES))
        command = ["lintian", "--tag-display-limit", "0", "--fail-on", "none"]
        # A build for /usr/local keeps its libraries in lib/, not in the multiarch folder a build
        # for /usr (scripts/package.sh) uses, and pkg-config's cross-compilation search misses it.
        if "-linux-gnu" not in ARGS.libdir:
            command += ["--suppress-tags", "pkg-config-unavailable-for-cross-compilation"]
        result = subprocess.run([*command, *debs], capture_output=True, text=True, timeout=600)
        findings = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(findings, [], result.stdout + result.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("cpack", "build", "prefix", "bindir", "libdir", "plugindir", "version"):
        parser.add_argument("--" + option, default="")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
