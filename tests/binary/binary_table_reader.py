#!/usr/bin/env python3
"""Reads a binary table container file on its own, with struct only, and prints the plain listing that
the C++ tests print of the same tree: one line per element, "<indent><id> <type> <values>"."""
import struct
import sys

NUMERIC = {10: ('INT8', 'b'), 11: ('UINT8', 'B'), 12: ('INT16', 'h'), 13: ('UINT16', 'H'),
           14: ('INT32', 'i'), 15: ('UINT32', 'I'), 16: ('INT64', 'q'), 17: ('UINT64', 'Q'),
           18: ('FLOAT', 'f'), 19: ('DOUBLE', 'd')}


class Reader:
    def __init__(self, data):
        self.data, self.pos, self.lines = data, 0, []

    def take(self, fmt):
        size = struct.calcsize('<' + fmt)
        if self.pos + size > len(self.data):
            raise ValueError('short read')
        values = struct.unpack_from('<' + fmt, self.data, self.pos)
        self.pos += size
        return values

    def raw(self, size):
        if self.pos + size > len(self.data):
            raise ValueError('short read')
        bytes_ = self.data[self.pos:self.pos + size]
        self.pos += size
        return bytes_

    def string(self):
        (length,) = self.take('I')
        return self.raw(length)

    def body(self, indent):
        (count,) = self.take('Q')
        for _ in range(count):
            self.element(indent)

    def element(self, indent):
        element_id, code = self.take('iB')
        pad = ' ' * indent
        if code == 1:
            compress, size = self.take('BQ')
            self.lines.append(f"{pad}{element_id} BLOB {compress} {size} '{self.raw(size).hex()}'")
        elif code in (2, 3):
            self.lines.append(f"{pad}{element_id} {'GROUP' if code == 2 else 'TABLE'}")
            self.body(indent + 2)
        elif code == 20:
            (flag,) = self.take('B')
            self.lines.append(f"{pad}{element_id} BOOL {1 if flag else 0}")
        elif code == 21:
            self.lines.append(f"{pad}{element_id} STRING '{self.string().hex()}'")
        elif code // 10 in NUMERIC and code % 10 < 4:
            name, fmt = NUMERIC[code // 10]
            count = code % 10 + 1
            values = self.take(fmt * count)
            if fmt == 'f':
                text = ' '.join('%.9g' % v for v in values)
            elif fmt == 'd':
                text = ' '.join('%.17g' % v for v in values)
            else:
                text = ' '.join(str(v) for v in values)
            suffix = '' if count == 1 else f'_{count}'
            self.lines.append(f"{pad}{element_id} {name}{suffix} {text}")
        else:
            raise ValueError(f'unknown type code {code}')


def main():
    with open(sys.argv[1], 'rb') as f:
        reader = Reader(f.read())
    magic_number, container_version = reader.take('II')
    if magic_number != 0x0C1AB10F or container_version != 1:
        raise SystemExit('not a binary table file')
    magic = reader.string().decode()
    (content_version,) = reader.take('I')
    print(f'header {magic} {content_version}')
    reader.body(0)
    if reader.pos != len(reader.data):
        raise SystemExit('trailing bytes')
    for line in reader.lines:
        print(line)


if __name__ == '__main__':
    main()
