#!/usr/bin/env python3
"""Refuses a toolkit GUI module header in a headless library.

The headless libraries (every source folder except ui/, lua/gui/, the window's pasteboard in platform/clipboard/x11/, the
icon drawing tool, the scriptable bitmap's benchmark, the window targets' precompiled header (cmake/pch/) and the GUI tests'
own folders) may
use only juce_core, juce_events and juce_data_structures. Usage: check_headless_includes.py <source root>. Prints every offending
include as file:line and exits with 1 when there is one.
"""
import pathlib
import re
import sys

# Toolkit modules a headless library may include; any other juce_ module is a GUI (or audio) module.
HEADLESS_MODULES = {"juce_core", "juce_events", "juce_data_structures"}
# Folders (and single files), relative to the root, whose code is allowed the GUI modules.
GUI_FOLDERS = ("ui", "api/gui", "api/windows", "platform/clipboard/x11", "tools/icons", "cmake/pch", "tests/ui", "tests/support/gui", "tests/api/gui", "tests/api/windows", "lua/gui",
               "tests/lua_gui", "tests/lua_catalogue", "benchmarks/lua_bitmap_benchmark.cpp")
SKIPPED_FOLDERS = ("build", ".git", ".cache", "Testing")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc", ".mm"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](juce_\w+)/')


def is_under(relative: pathlib.PurePosixPath, folders) -> bool:
    return any(relative == pathlib.PurePosixPath(f) or pathlib.PurePosixPath(f) in relative.parents for f in folders)


def offending_includes(root: pathlib.Path):
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = pathlib.PurePosixPath(path.relative_to(root).as_posix())
        if is_under(relative, SKIPPED_FOLDERS) or is_under(relative, GUI_FOLDERS):
            continue
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if match and match.group(1) not in HEADLESS_MODULES:
                    yield f"{relative}:{number}: {match.group(1)} is a GUI module; headless libraries use only " \
                          f"{', '.join(sorted(HEADLESS_MODULES))}"


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = list(offending_includes(pathlib.Path(sys.argv[1])))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
