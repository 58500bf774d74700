#!/usr/bin/env python3
"""Writes Lua scripts that carry other scripts as long strings.

In each named script, a long string whose whole content is "@embed NAME@" (for example [=[@embed job.lua@]=])
is replaced by a long string holding the text of the script NAME from the same folder, with a bracket level
that the embedded text cannot close. The embedded header lines ("-- @key value") get a third dash, so that the
header reader takes only the outer script's own; the outer script turns every "--- @" back into "-- @" (the
embedded text must hold no "--- @" of its own). The results go to the output folder under the same names.

    embed_lua_scripts.py --source resources/scripts --output build/resources/generated/scripts batch_rendering.lua
"""
import argparse
import os
import re
import sys
import tempfile

EMBED = re.compile(r"\[(=*)\[@embed ([\w.-]+)@\]\1\]")
HEADER_LINE = re.compile(r"^(\s*--)(?= @)", re.MULTILINE)
MARKED = "--- @"


def long_string(text):
    level = 0
    while ("]" + "=" * level + "]") in text or text.endswith("]" + "=" * level):
        level += 1
    # A newline right after the opening bracket is dropped by Lua, so the text starts on the next line.
    return "[" + "=" * level + "[\n" + text + "]" + "=" * level + "]"


def expand(source_folder, name):
    with open(os.path.join(source_folder, name), encoding="utf-8") as script:
        text = script.read()

    def embedded(match):
        path = os.path.join(source_folder, match.group(2))
        if not os.path.isfile(path):
            sys.exit(f"{name}: the embedded script {match.group(2)} does not exist")
        with open(path, encoding="utf-8") as inner:
            text = inner.read()
        if MARKED in text:
            sys.exit(f"{match.group(2)}: the text '{MARKED}' is reserved for the embedded header lines")
        return long_string(HEADER_LINE.sub(r"\1-", text))

    result, count = EMBED.subn(embedded, text)
    if count == 0:
        sys.exit(f"{name}: no [=[@embed NAME@]=] string to fill")
    return result


def write(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix=".embed.", dir=folder)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            out.write(text)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("scripts", nargs="+")
    args = parser.parse_args()
    for name in args.scripts:
        write(os.path.join(args.output, name), expand(args.source, name))


if __name__ == "__main__":
    main()
