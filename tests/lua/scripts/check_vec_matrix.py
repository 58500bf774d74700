# Recomputes the results that vec_matrix_cases.lua wrote with NumPy in double precision, through 4x4
# homogeneous matrices, and compares them with the single-precision results within a relative tolerance.
import math
import sys

try:
    import numpy as np
except ImportError:
    print("NumPy (python3-numpy) is missing: the vec and matrix check is skipped")
    sys.exit(77)


def decode(field):
    tag, numbers = field.split(":", 1)
    values = [float(x) for x in numbers.split()]
    if tag == "v":
        return np.array(values)
    if tag == "m":
        m = np.identity(4)
        m[:3, :] = np.array(values).reshape(3, 4)
        return m
    if tag == "i":
        return int(values[0])
    if tag == "b":
        return values[0] != 0
    return values[0]


def rot(axis, angle):
    c, s = math.cos(angle), math.sin(angle)
    i, j = (axis + 1) % 3, (axis + 2) % 3
    r = np.identity(4)
    r[i, i], r[i, j], r[j, i], r[j, j] = c, -s, s, c
    return r


# ROT_XYZ .. ROT_ZYX: the factors from left to right.
ORDERS = [(0, 1, 2), (0, 2, 1), (1, 0, 2), (1, 2, 0), (2, 0, 1), (2, 1, 0)]


def rotation(angles, order):
    result = np.identity(4)
    for axis in ORDERS[order]:
        result = result @ rot(axis, angles[axis])
    return result


def translation(t):
    m = np.identity(4)
    m[:3, 3] = t
    return m


def scaling(s):
    return np.diag([s[0], s[1], s[2], 1.0])


def rodrigues(axis, angle):
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    return np.identity(3) + math.sin(angle) * k + (1 - math.cos(angle)) * (k @ k)


def singular(m):
    mean = sum(np.linalg.norm(m[:3, c]) for c in range(3)) / 3
    return 2.0 ** -14 * mean ** 3 >= abs(np.linalg.det(m[:3, :3]))


def expected(name, a):
    if name == "vec.add":
        return [a[0] + a[1]]
    if name == "vec.sub":
        return [a[0] - a[1]]
    if name == "vec.scale":
        return [a[0] * a[1]]
    if name == "vec.dot":
        return [float(np.dot(a[0], a[1]))]
    if name == "vec.cross":
        return [np.cross(a[0], a[1])]
    if name == "vec.length":
        return [float(np.linalg.norm(a[0]))]
    if name == "vec.normalized":
        return [a[0] / np.linalg.norm(a[0])]
    if name == "vec.rotate":
        return [rodrigues(a[1], a[2]) @ a[0]]
    if name == "vec.lerp":
        return [a[0] + a[2] * (a[1] - a[0])]
    if name == "matrix.add":
        return [a[0] + a[1] - np.diag([0, 0, 0, 1.0])]
    if name == "matrix.sub":
        return [a[0] - a[1] + np.diag([0, 0, 0, 1.0])]
    if name == "matrix.mul":
        return [a[0] @ a[1]]
    if name == "matrix.mulP":
        return [(a[0] @ np.append(a[1], 1.0))[:3]]
    if name == "matrix.mulV":
        return [(a[0] @ np.append(a[1], 0.0))[:3]]
    if name in ("matrix.mulScalar", "matrix.divScalar"):
        factor = a[1] if name == "matrix.mulScalar" else 1.0 / a[1]
        m = a[0] * factor
        m[3, 3] = 1.0
        return [m]
    if name == "matrix.lerp":
        return [a[0] + a[2] * (a[1] - a[0])]
    if name == "matrix.getIdentity":
        return [np.identity(4)]
    if name == "matrix.makeTranslation":
        return [translation(a[0])]
    if name == "matrix.makeScale":
        return [scaling(a[0])]
    if name in ("matrix.makeRotX", "matrix.makeRotY", "matrix.makeRotZ"):
        return [rot("XYZ".index(name[-1]), a[0])]
    if name == "matrix.makeRotation":
        return [rotation(a[0], a[1])]
    if name == "matrix.make3dTransformation":
        return [translation(a[2]) @ rotation(a[0], a[3]) @ scaling(a[1])]
    if name == "matrix.make2dTransformation":
        return [translation([a[2][0], a[2][1], 0]) @ rot(2, a[0]) @ scaling([a[1][0], a[1][1], 1])]
    if name == "matrix.translate":
        return [translation(a[1]) @ a[0]]
    if name == "matrix.scale":
        return [scaling(a[1]) @ a[0]]
    if name == "matrix.transpose":
        m = np.identity(4)
        m[:3, :3] = a[0][:3, :3].T
        return [m]
    if name == "matrix.inverse":
        return [np.linalg.inv(a[0])]
    if name == "matrix.isSingular":
        return [singular(a[0])]
    raise ValueError("no reference for " + name)


def close(got, want, scale):
    if isinstance(want, bool):
        return got == want
    return np.allclose(got, want, rtol=2e-5, atol=2e-5 * scale)


failures = []
lines = 0
for line in open(sys.argv[1]):
    fields = line.rstrip("\n").split(";")
    if len(fields) < 3:
        continue
    lines += 1
    name = fields[0]
    marker = fields.index("=>")
    arguments = [decode(f) for f in fields[1:marker]]
    results = [decode(f) for f in fields[marker + 1:]]
    if name == "matrix.split":
        rotation_angles, scale, move = results
        rebuilt = translation(move) @ rotation(rotation_angles, arguments[1]) @ scaling(scale)
        if not close(rebuilt, arguments[0], 10.0):
            failures.append("%s: %s rebuilds %s" % (line.strip(), arguments[0], rebuilt))
        continue
    scale = max([1.0] + [float(np.max(np.abs(x))) for x in arguments if isinstance(x, np.ndarray)])
    for got, want in zip(results, expected(name, arguments)):
        if not close(got, want, scale):
            failures.append("%s\n  got %s\n  NumPy gives %s" % (line.strip(), got, want))

if lines == 0:
    sys.exit("no results to check")
if failures:
    print("\n".join(failures[:10]))
    print("%d of %d results differ from NumPy" % (len(failures), lines))
    sys.exit(1)
print("%d results agree with NumPy" % lines)
