"""What the staged-install and package suites share: running an installed program with nothing of
the build in reach, and reading where its libraries resolve."""
import os
import re
import subprocess

# Variables through which a program could still reach the build tree's libraries.
_LOADER_VARIABLES = ("LD_LIBRARY_PATH", "LD_PRELOAD")


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items() if k not in _LOADER_VARIABLES}
    env.update(QT_QPA_PLATFORM="offscreen", **extra)
    return env


def run(command, timeout=60, check=True, **env):
    result = subprocess.run(command, capture_output=True, text=True, env=clean_env(**env),
                            timeout=timeout)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} exited {result.returncode}\n"
                             f"stdout: {result.stdout}\nstderr: {result.stderr}")
    return result


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def resolved_libraries(path):
    """{library name: resolved path or None} as the dynamic loader sees the file."""
    out = run(["ldd", path]).stdout
    found = {}
    for line in out.splitlines():
        m = re.match(r"\s*(\S+) => (not found|(\S+))", line)
        if m:
            found[m.group(1)] = m.group(3)
    return found


def soname(path):
    out = run(["readelf", "-d", path]).stdout
    m = re.search(r"\(SONAME\)\s+Library soname: \[(.+)\]", out)
    return m.group(1) if m else None


# The libraries this project ships: an installed binary must find these inside its own install.
OWN_LIBRARIES = re.compile(r"^(libdraxocomm\.so|libVantil\.so)")


def assert_own_libraries_inside(test, binary, root):
    """Every library of ours that binary needs resolves to a file under root, none is missing."""
    libraries = resolved_libraries(binary)
    for name, where in libraries.items():
        test.assertIsNotNone(where, f"{binary}: {name} not found")
        if OWN_LIBRARIES.match(name):
            test.assertTrue(os.path.realpath(where).startswith(os.path.realpath(root) + os.sep),
                            f"{binary}: {name} resolves to {where}, outside {root}")
    return libraries
