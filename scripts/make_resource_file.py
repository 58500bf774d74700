#!/usr/bin/env python3
"""Writes the resource data file "veltra.dat" from a manifest of (record index, asset file) lines.

Each record is the byte 0xFF, the length as a signed 32-bit little-endian value, then the bytes. Records
that the manifest does not name are empty. The file holds at least --count records. Asset names are
relative to the manifest's folder and must stay inside it; names that begin with "generated/" name files that
the build made, relative to the --generated folder.

    make_resource_file.py --manifest resources/records.txt --generated build/resources/generated \
        --count 190 --output build/ui/app/veltra.dat
"""
import argparse
import os
import struct
import sys
import tempfile


def read_manifest(path, generated):
    source = os.path.dirname(os.path.abspath(path))
    entries = {}
    with open(path, encoding="utf-8") as manifest:
        for number, line in enumerate(manifest, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split(None, 1)
            if len(fields) != 2 or not fields[0].isdigit():
                sys.exit(f"{path}:{number}: expected '<index> <file>'")
            index, name = int(fields[0]), fields[1].strip()
            parts = name.replace("\\", "/").split("/")
            if os.path.isabs(name) or any(p in ("", ".", "..") for p in parts):
                sys.exit(f"{path}:{number}: the asset name '{name}' must stay inside {source}")
            if index in entries:
                sys.exit(f"{path}:{number}: record {index} is given twice")
            base = source
            if parts[0] == "generated" and len(parts) > 1:
                if generated is None:
                    sys.exit(f"{path}:{number}: '{name}' is made by the build: give --generated")
                base, parts = os.path.abspath(generated), parts[1:]
            entries[index] = os.path.join(base, *parts)
    return entries


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--generated", help="the folder of the files the build made")
    parser.add_argument("--count", type=int, default=190)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    entries = read_manifest(args.manifest, args.generated)
    count = max([args.count] + [i + 1 for i in entries])
    blob = bytearray()
    for index in range(count):
        data = b""
        if index in entries:
            with open(entries[index], "rb") as asset:
                data = asset.read()
        if len(data) > 0x7FFFFFFF:
            sys.exit(f"record {index} ({entries[index]}) is larger than 2 GiB")
        blob += b"\xff" + struct.pack("<i", len(data)) + data

    folder = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix=".veltra.dat.", dir=folder)
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(blob)
            out.flush()
            os.fsync(out.fileno())
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(temporary, 0o666 & ~umask)
        os.replace(temporary, args.output)
    except BaseException:
        os.unlink(temporary)
        raise


if __name__ == "__main__":
    main()
