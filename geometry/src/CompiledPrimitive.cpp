// The box and plane-split operations of the compiled primitives.
#include "geometry/CompiledPrimitive.h"

#include <immintrin.h>

#include <limits>

#include "Vec3Ops.h"

namespace geometry {
namespace {

using vec3ops::kNaN;

// The axis is not checked: a k above 1 reads z here, and one above 0 reads y in the
// two-dimensional form.
inline float coord(const Vec3f& v, unsigned k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }
inline float coord(const Vec2f& v, unsigned k) { return k == 0 ? v.x : v.y; }

inline void addPoint(Box3& box, const Vec3f& v) {
    const float p[3] = {v.x, v.y, v.z};
    growByPoint<3>(box, p);
}
inline void addPoint(Box2& box, const Vec2f& v) {
    const float p[2] = {v.x, v.y};
    growByPoint<2>(box, p);
}

// A point goes right when position <= point[k], else left.
template <typename V, typename B>
inline void sendToSide(const V& v, unsigned k, float position, B& left, B& right) {
    if (position <= coord(v, k))
        addPoint(right, v);
    else
        addPoint(left, v);
}

// The crossing point of edge (a, b) with the plane, to both boxes, when the edge crosses it.
template <typename V, typename B>
inline void addCrossing(const V& a, const V& b, unsigned k, float position, B& left, B& right) {
    // Uses the same strict comparison as sendToSide, so an edge counts as crossing exactly when
    // its ends went to different sides. The ends then differ along k and the division cannot be by
    // zero. With ak = 1, bk = 5 and position = 2, t is 0.25. An end lying on the plane went right
    // only; if the other end is left of it, the crossing adds that point to the left box too.
    const float ak = coord(a, k);
    const float bk = coord(b, k);
    if ((ak < position) == (bk < position)) return;
    const float t = (position - ak) / (bk - ak);
    const V crossing = a + (b - a) * t;
    addPoint(left, crossing);
    addPoint(right, crossing);
}

// Only grows the boxes, so the caller must pass them empty. Vertices alone would leave both boxes
// short of the plane where an edge passes through it; the three crossings close that gap.
template <typename V, typename B>
inline void splitTriangle(const V (&v)[3], unsigned k, float position, B& left, B& right) {
    for (const V& vertex : v) sendToSide(vertex, k, position, left, right);
    addCrossing(v[0], v[1], k, position, left, right);
    addCrossing(v[1], v[2], k, position, left, right);
    addCrossing(v[2], v[0], k, position, left, right);
}

inline void growBy(Box3& box, float m) {
    for (unsigned a = 0; a < 3; ++a) {
        box.min[a] = box.min[a] - m;
        box.max[a] = box.max[a] + m;
    }
}

// The triangle split of the builders' inner loop, with the boxes in SSE registers: the same points in the
// same order as splitTriangle, each lane computed by the same single-precision operations.
struct SimdSplit {
    // The corners of both boxes, with x, y, z in the lower three lanes. The fourth lane takes part
    // in the arithmetic but is dropped by store().
    __m128 leftLo, leftHi, rightLo, rightHi;

    // Starts both sides empty, so the first point sets all their bounds. The right registers copy
    // the left ones, which depends on the members being declared in this order.
    SimdSplit()
        : leftLo(_mm_set1_ps(devicedata::kBoxEmptyValue)),
          leftHi(_mm_set1_ps(-devicedata::kBoxEmptyValue)),
          rightLo(leftLo),
          rightHi(leftHi) {}

    static __m128 load(const Vec3f& v) { return _mm_setr_ps(v.x, v.y, v.z, 0.0f); }

    void toLeft(__m128 v) {
        leftLo = _mm_min_ps(leftLo, v);
        leftHi = _mm_max_ps(leftHi, v);
    }
    void toRight(__m128 v) {
        rightLo = _mm_min_ps(rightLo, v);
        rightHi = _mm_max_ps(rightHi, v);
    }
    void toSide(__m128 v, float vk, float position) {
        if (position <= vk)
            toRight(v);
        else
            toLeft(v);
    }
    // The counterpart of addCrossing. The coordinates along the axis come in as scalars beside the
    // registers, so no lane has to be extracted for the comparison.
    void crossing(__m128 a, float ak, __m128 b, float bk, float position) {
        if ((ak < position) == (bk < position)) return;
        const float t = (position - ak) / (bk - ak);
        const __m128 point = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_set1_ps(t)));
        toLeft(point);
        toRight(point);
    }
    // Can be called repeatedly on one object: the points add to what the boxes already hold, which
    // is how a moving triangle merges its two positions.
    void triangle(const Vec3f (&v)[3], unsigned k, float position) {
        const __m128 a = load(v[0]), b = load(v[1]), c = load(v[2]);
        const float ak = coord(v[0], k), bk = coord(v[1], k), ck = coord(v[2], k);
        toSide(a, ak, position);
        toSide(b, bk, position);
        toSide(c, ck, position);
        crossing(a, ak, b, bk, position);
        crossing(b, bk, c, ck, position);
        crossing(c, ck, a, ak, position);
    }
    // A side that received no point keeps its starting values and comes out as an empty box.
    void store(Box3& left, Box3& right) const {
        alignas(16) float values[4][4];
        _mm_store_ps(values[0], leftLo);
        _mm_store_ps(values[1], leftHi);
        _mm_store_ps(values[2], rightLo);
        _mm_store_ps(values[3], rightHi);
        for (int a = 0; a < 3; ++a) {
            left.min[a] = values[0][a];
            left.max[a] = values[1][a];
            right.min[a] = values[2][a];
            right.max[a] = values[3][a];
        }
    }
};

}  // namespace

// ---- triangle

CompiledTriangle::CompiledTriangle(uint32_t reference, const Vec3f& a, const Vec3f& b, const Vec3f& c)
    : CompiledPrimitive<3u>(reference), p{a, b, c}, q{{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}} {}

// The moving form: open and close are the vertices at the two ends of the motion, matched by
// index. The still form fills q with NaN instead.
CompiledTriangle::CompiledTriangle(uint32_t reference, const Vec3f (&open)[3], const Vec3f (&close)[3])
    : CompiledPrimitive<3u>(reference), p{open[0], open[1], open[2]}, q{close[0], close[1], close[2]} {}

void CompiledTriangle::bounds(Box3& out) const {
    out = Box3::empty();
    for (const Vec3f& v : p) addPoint(out, v);
    // q holds NaN in a still triangle and must not reach the box, so it is read only behind this
    // test.
    if (isMoving())
        for (const Vec3f& v : q) addPoint(out, v);
}

void CompiledTriangle::splitBounds(unsigned axis, float position, Box3& left, Box3& right) const {
    SimdSplit split;
    split.triangle(p, axis, position);
    if (isMoving()) {
        split.triangle(q, axis, position);
        // The path of each vertex from p to q is an edge as well. A vertex moving from 0 to 4
        // along the axis meets a plane at 1 a quarter of the way; without that point neither box
        // would reach the place where it passes.
        for (int i = 0; i < 3; ++i)
            split.crossing(SimdSplit::load(p[i]), coord(p[i], axis), SimdSplit::load(q[i]), coord(q[i], axis),
                           position);
    }
    split.store(left, right);
}

CompiledStillTriangle::CompiledStillTriangle(uint32_t reference, const Vec3f (&points)[3])
    : CompiledPrimitive<3u>(reference), p{points[0], points[1], points[2]} {}

void CompiledStillTriangle::bounds(Box3& out) const {
    out = Box3::empty();
    for (const Vec3f& v : p) addPoint(out, v);
}

// The split of the moving triangle without its second position and vertex paths.
void CompiledStillTriangle::splitBounds(unsigned axis, float position, Box3& left, Box3& right) const {
    SimdSplit split;
    split.triangle(p, axis, position);
    split.store(left, right);
}

// ---- displacement prism

CompiledDisplacementTriangle::CompiledDisplacementTriangle(uint32_t reference, const Vec3f (&lower)[3],
                                                           const Vec3f (&upper)[3])
    : CompiledPrimitive<3u>(reference), l{lower[0], lower[1], lower[2]}, u{upper[0], upper[1], upper[2]} {}

// The six corners suffice, since a box around them also holds everything between the lower and the
// upper triangle.
void CompiledDisplacementTriangle::bounds(Box3& out) const {
    out = Box3::empty();
    for (const Vec3f& v : l) addPoint(out, v);
    for (const Vec3f& v : u) addPoint(out, v);
}

void CompiledDisplacementTriangle::splitBounds(unsigned axis, float position, Box3& left, Box3& right) const {
    left = Box3::empty();
    right = Box3::empty();
    for (const Vec3f& v : l) sendToSide(v, axis, position, left, right);
    for (const Vec3f& v : u) sendToSide(v, axis, position, left, right);
    // The nine edges of the prism: three of the lower triangle, three of the upper, and three
    // joining matching corners.
    const Vec3f* edges[9][2] = {{&l[0], &l[1]}, {&l[1], &l[2]}, {&l[2], &l[0]}, {&u[0], &u[1]}, {&u[1], &u[2]},
                                {&u[2], &u[0]}, {&l[0], &u[0]}, {&l[1], &u[1]}, {&l[2], &u[2]}};
    for (const auto& edge : edges) {
        sendToSide(*edge[0], axis, position, left, right);
        addCrossing(*edge[0], *edge[1], axis, position, left, right);
    }
}

// ---- hair segment

CompiledHairSegment::CompiledHairSegment(uint32_t reference, float radius0, float radius1, const Key& key0)
    : CompiledPrimitive<3u>(reference), r0(radius0), r1(radius1), keys{key0, {{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}}} {}

CompiledHairSegment::CompiledHairSegment(uint32_t reference, float radius0, float radius1, const Key& key0,
                                         const Key& key1)
    : CompiledPrimitive<3u>(reference), r0(radius0), r1(radius1), keys{key0, key1} {}

// Boxes the axis points first and widens the result once by margin(), which gives the same box as
// widening each point. The second key holds NaN in a still segment, hence keyCount.
void CompiledHairSegment::bounds(Box3& out) const {
    out = Box3::empty();
    const int keyCount = isMoving() ? 2 : 1;
    for (int i = 0; i < keyCount; ++i) {
        addPoint(out, keys[i].start);
        addPoint(out, keys[i].end);
    }
    growBy(out, margin());
}

// Splits the segment's axis line and then widens each side by the margin, so an end can matter to
// a side its axis point does not lie on.
void CompiledHairSegment::splitBounds(unsigned axis, float position, Box3& left, Box3& right) const {
    left = Box3::empty();
    right = Box3::empty();
    const float m = margin();
    const int keyCount = isMoving() ? 2 : 1;
    for (int i = 0; i < keyCount; ++i) {
        for (const Vec3f* e : {&keys[i].start, &keys[i].end}) {
            const float ek = coord(*e, axis);
            // An end within the margin of the plane goes to both sides. With m = 0.5 and position
            // = 2, an end at 2.3 passes both tests (2 > 1.8 and 2 <= 2.8), while one at 3 goes
            // right only.
            if (position > ek - m) addPoint(left, *e);
            if (position <= ek + m) addPoint(right, *e);
        }
        const float sk = coord(keys[i].start, axis);
        const float ek = coord(keys[i].end, axis);
        // True only when the ends lie on different sides, so ek - sk is not zero. With sk = 0, ek
        // = 4 and position = 1, t is 0.25.
        if ((position > sk) != (position > ek)) {
            const float t = (position - sk) / (ek - sk);
            const Vec3f crossing = keys[i].start + (keys[i].end - keys[i].start) * t;
            addPoint(left, crossing);
            addPoint(right, crossing);
        }
    }
    // The paths of the two ends between the keys can cross the plane even when neither key's
    // segment does.
    if (isMoving()) {
        addCrossing(keys[0].start, keys[1].start, axis, position, left, right);
        addCrossing(keys[0].end, keys[1].end, axis, position, left, right);
    }
    // The order matters: widening pushes the box past the plane, and setting the bound afterwards
    // brings it back. A left box ending at 2 on a plane at 2 grows to 2.5 with m = 0.5 and is then
    // cut to 2. An empty or single-point side is left as it is, so that it can still be recognised
    // as such.
    if (!isEmptyBox(left) && !isPointBox(left)) {
        growBy(left, m);
        left.max[axis] = position;
    }
    if (!isEmptyBox(right) && !isPointBox(right)) {
        growBy(right, m);
        right.min[axis] = position;
    }
}

// ---- sphere

CompiledSphere::CompiledSphere(uint32_t reference, const Vec3f& c, float r, uint32_t material, uint32_t object,
                               const Vec2f& texture)
    : CompiledSphere(reference, c, r, material, object, texture, {kNaN, kNaN, kNaN}) {}

// The still constructor delegates here with a NaN close centre.
CompiledSphere::CompiledSphere(uint32_t reference, const Vec3f& c, float r, uint32_t material, uint32_t object,
                               const Vec2f& texture, const Vec3f& close)
    : CompiledPrimitive<3u>(reference),
      centre(c),
      radius(r),
      materialIndex(material),
      objectIndex(object),
      uv(texture),
      closeCentre(close) {}

// The surface at one moment; motion does not enter. A radius of 0.5 gives about 3.14.
float CompiledSphere::area() const { return 4.0f * static_cast<float>(M_PI) * radius * radius; }

void CompiledSphere::bounds(Box3& out) const {
    out = {{centre.x - radius, centre.y - radius, centre.z - radius},
           {centre.x + radius, centre.y + radius, centre.z + radius}};
    // One box around both end positions also covers each centre on the straight line between them,
    // because a box is convex.
    if (isMoving()) {
        const Box3 close = {{closeCentre.x - radius, closeCentre.y - radius, closeCentre.z - radius},
                            {closeCentre.x + radius, closeCentre.y + radius, closeCentre.z + radius}};
        growByBox(out, close);
    }
}

// Cuts the box, not the sphere, so a side may be larger than the part of the sphere in it: for
// radius 1 around the origin and a plane at x = 0.9, the right box still spans -1 to 1 in y and z.
// A box that only touches the plane goes wholly to its own side, so no slab of zero thickness
// arises.
void CompiledSphere::splitBounds(unsigned axis, float position, Box3& left, Box3& right) const {
    Box3 box;
    bounds(box);
    if (box.min[axis] >= position) {
        left = Box3::empty();
        right = box;
    } else if (position >= box.max[axis]) {
        left = box;
        right = Box3::empty();
    } else {
        left = box;
        left.max[axis] = position;
        right = box;
        right.min[axis] = position;
    }
}

// ---- UV triangle

std::optional<CompiledUvTriangle> CompiledUvTriangle::make(uint32_t reference, const Vec2f& a, const Vec2f& b,
                                                           const Vec2f& c) {
    // The cross product is twice the signed area. The points (0,0), (1,1), (2,2) give 1 * 2 - 1 *
    // 2 = 0 and no primitive. Either winding is accepted, and since only an exact zero is refused,
    // thin slivers are kept.
    const Vec2f ab = b - a;
    const Vec2f ac = c - a;
    if (ab.x * ac.y - ab.y * ac.x == 0.0f) return std::nullopt;
    return CompiledUvTriangle(reference, a, b, c);
}

CompiledUvTriangle::CompiledUvTriangle(uint32_t reference, const Vec2f& a, const Vec2f& b, const Vec2f& c)
    : CompiledPrimitive<2u>(reference), uv{a, b, c} {}

void CompiledUvTriangle::bounds(Box2& out) const {
    out = Box2::empty();
    for (const Vec2f& v : uv) addPoint(out, v);
}

// Uses the scalar split, which only adds points, so both boxes are emptied first.
void CompiledUvTriangle::splitBounds(unsigned axis, float position, Box2& left, Box2& right) const {
    left = Box2::empty();
    right = Box2::empty();
    splitTriangle(uv, axis, position, left, right);
}

}  // namespace geometry
