#!/usr/bin/env python3
"""Draws the world map of the sun direction editor (resource record 155, resources/worldmap.png).

The map is an equirectangular projection of the whole globe, 1024 x 512 pixels: longitude -180 at the left
edge to 180 at the right, latitude 90 at the top to -90 at the bottom, land and sea in two tones, no labels.
The land outlines are the public-domain Natural Earth 1:110m land polygons as the npm package world-atlas 2.0.2
ships them in TopoJSON ("land-110m.json"). The PNG is committed; the build never runs this tool.

To draw it again:
    cd "$(mktemp -d)" && npm pack world-atlas@2.0.2 && tar xzf world-atlas-2.0.2.tgz package/land-110m.json
    python3 <repo>/tools/worldmap/make_world_map.py package/land-110m.json <repo>/resources/worldmap.png

Only the Python standard library is used.
"""

import argparse
import json
import os
import struct
import sys
import zlib

WIDTH = 1024
HEIGHT = 512
SUBROWS = 4  # vertical samples per pixel row; horizontal coverage is exact per span end
SEA = (38, 52, 66)
LAND = (122, 128, 104)


def decode_arcs(topology):
    """The arcs as lists of (longitude, latitude), undoing the quantisation's delta coding."""
    transform = topology.get("transform")
    arcs = []
    for arc in topology["arcs"]:
        points = []
        if transform:
            (sx, sy), (tx, ty) = transform["scale"], transform["translate"]
            x = y = 0
            for dx, dy in arc:
                x += dx
                y += dy
                points.append((x * sx + tx, y * sy + ty))
        else:
            points = [(float(p[0]), float(p[1])) for p in arc]
        arcs.append(points)
    return arcs


def ring_points(arcs, indices):
    """One ring from its arc indices (a negative index ~i is arc i reversed); shared end points once."""
    ring = []
    for index in indices:
        arc = arcs[index] if index >= 0 else list(reversed(arcs[~index]))
        ring.extend(arc if not ring else arc[1:])
    return ring


def rings_of(topology, arcs):
    rings = []

    def polygon(p):
        rings.extend(ring_points(arcs, r) for r in p)

    def geometry(g):
        kind = g["type"]
        if kind == "Polygon":
            polygon(g["arcs"])
        elif kind == "MultiPolygon":
            for p in g["arcs"]:
                polygon(p)
        elif kind == "GeometryCollection":
            for child in g["geometries"]:
                geometry(child)

    for obj in topology["objects"].values():
        geometry(obj)
    return rings


def planar_rings(ring):
    """The ring as closed planar rings in map degrees: longitudes unwrapped so that no edge jumps across the
    antimeridian, a ring that winds once around a pole closed along that pole's edge of the map, and copies
    shifted by a full turn so that parts beyond +-180 show on the other side."""
    if len(ring) < 3:
        return []
    unwrapped = [ring[0]]
    for lon, lat in ring[1:]:
        previous = unwrapped[-1][0]
        while lon - previous > 180:
            lon -= 360
        while lon - previous < -180:
            lon += 360
        unwrapped.append((lon, lat))
    if unwrapped[-1][1] == unwrapped[0][1] and (unwrapped[-1][0] - unwrapped[0][0]) % 360 == 0:
        closing_point = unwrapped.pop()
    else:
        closing_point = None
    # The longitude travelled once round the ring, the closing edge included: a multiple of 360.
    last_lon = closing_point[0] if closing_point else unwrapped[-1][0]
    if closing_point is None:
        step = ring[0][0] - unwrapped[-1][0]
        last_lon = unwrapped[-1][0] + ((step + 180) % 360 - 180)
    winding = round((last_lon - unwrapped[0][0]) / 360)
    if winding != 0:
        mean_lat = sum(p[1] for p in unwrapped) / len(unwrapped)
        pole = -90.0 if mean_lat < 0 else 90.0
        first_lon, first_lat = unwrapped[0]
        # On to the first point one full turn further, then along the pole's edge back to the start.
        end_lon = first_lon + 360 * winding
        unwrapped += [(end_lon, first_lat), (end_lon, pole), (first_lon, pole)]
    shifted = []
    for shift in (-360, 0, 360):
        shifted.append([(lon + shift, lat) for lon, lat in unwrapped])
    return shifted


def to_pixels(ring):
    return [((lon + 180.0) / 360.0 * WIDTH, (90.0 - lat) / 180.0 * HEIGHT) for lon, lat in ring]


def rasterise(rings):
    """Land coverage per pixel, 0..1, by even-odd scanline filling at SUBROWS rows per pixel."""
    edges = []
    for ring in rings:
        n = len(ring)
        for i in range(n):
            x0, y0 = ring[i]
            x1, y1 = ring[(i + 1) % n]
            if y0 == y1:
                continue
            if y0 > y1:
                x0, y0, x1, y1 = x1, y1, x0, y0
            edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0)))
    edges.sort()
    coverage = [[0.0] * WIDTH for _ in range(HEIGHT)]
    weight = 1.0 / SUBROWS
    start = 0
    active = []
    for sub in range(HEIGHT * SUBROWS):
        y = (sub + 0.5) / SUBROWS
        while start < len(edges) and edges[start][0] <= y:
            active.append(edges[start])
            start += 1
        active = [e for e in active if e[1] > y]
        xs = sorted(x0 + (y - y0) * slope for y0, y1, x0, slope in active if y0 <= y < y1)
        row = coverage[sub // SUBROWS]
        for a, b in zip(xs[0::2], xs[1::2]):
            a = max(a, 0.0)
            b = min(b, float(WIDTH))
            if b <= a:
                continue
            ia, ib = int(a), int(b)
            if ia == ib:
                row[ia] += (b - a) * weight
                continue
            row[ia] += (ia + 1 - a) * weight
            for x in range(ia + 1, min(ib, WIDTH)):
                row[x] += weight
            if ib < WIDTH:
                row[ib] += (b - ib) * weight
    return coverage


def write_png(path, coverage):
    raw = bytearray()
    for row in coverage:
        raw.append(0)
        for c in row:
            c = min(max(c, 0.0), 1.0)
            raw.extend(int(s + (l - s) * c + 0.5) for s, l in zip(SEA, LAND))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("land", help="land-110m.json of world-atlas 2.0.2")
    parser.add_argument("output", help="the PNG to write")
    args = parser.parse_args()
    try:
        with open(args.land, encoding="utf-8") as f:
            topology = json.load(f)
        if topology.get("type") != "Topology" or "land" not in topology.get("objects", {}):
            raise ValueError("not a TopoJSON topology with a 'land' object")
        arcs = decode_arcs(topology)
        rings = []
        for ring in rings_of(topology, arcs):
            rings.extend(to_pixels(r) for r in planar_rings(ring))
    except (OSError, ValueError, KeyError, TypeError, IndexError) as error:
        print(f"make_world_map: cannot read {args.land}: {error}", file=sys.stderr)
        return 1
    coverage = rasterise(rings)
    temporary = args.output + ".part"
    try:
        write_png(temporary, coverage)
        os.replace(temporary, args.output)
    except OSError as error:
        print(f"make_world_map: cannot write {args.output}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
