# Checks identifiers written one per line in hex: each must be a version-4 RFC 4122 UUID, all distinct.
import sys
import uuid

lines = [line.strip() for line in open(sys.argv[1]) if line.strip()]
seen = set()
for line in lines:
    raw = bytes.fromhex(line)
    if len(raw) != 16:
        sys.exit("not 16 bytes: " + line)
    value = uuid.UUID(bytes=raw)
    if value.version != 4 or value.variant != uuid.RFC_4122:
        sys.exit("not a version-4 RFC 4122 UUID: %s (version %s, variant %s)" % (value, value.version, value.variant))
    seen.add(raw)
if len(seen) != len(lines) or not lines:
    sys.exit("%d identifiers, %d distinct" % (len(lines), len(seen)))
