# Checks lines "<checksum> <path>": each checksum must be zlib's CRC-32 of the file's bytes.
import sys
import zlib

count = 0
for line in open(sys.argv[1]):
    if not line.strip():
        continue
    value, path = line.rstrip("\n").split(" ", 1)
    with open(path, "rb") as f:
        expected = zlib.crc32(f.read())
    if int(value) != expected:
        sys.exit("%s: %s, zlib gives %d" % (path, value, expected))
    count += 1
if count == 0:
    sys.exit("no checksums")
