// Hair strands into hair segments: the segment walk with its short-segment skip, tangents and W values, and
// the segment's key terms and GPU record.
#include <cmath>
#include <cstring>
#include <limits>

#include "HairStrands.h"
#include "Vec3Ops.h"
#include "foundation/HalfFloat.h"
#include "foundation/Log.h"
#include "render/devicedata/GeometryLayout.h"

namespace geometry {
namespace {

using vec3ops::dot;
using vec3ops::isZero;
using vec3ops::kNaN;
using vec3ops::scaled;

inline float length(const Vec3f& a) { return std::sqrt(dot(a, a)); }
// The unit vector along a, or the zero vector for a zero a.
inline Vec3f unit(const Vec3f& a) {
    const float l = length(a);
    return l > 0.0f ? scaled(a, 1.0f / l) : Vec3f{0.0f, 0.0f, 0.0f};
}

// Packs two halves into one word, low in bits 0 to 15 and high in bits 16 to 31.
inline uint32_t halfPair(float low, float high) {
    return uint32_t(floatToHalf(low)) | (uint32_t(floatToHalf(high)) << 16);
}
inline void copy3(float (&out)[3], const Vec3f& v) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}

// The tolerance is relative to the open value: at 100 a change must exceed about 0.001 to count,
// while at 0 any nonzero close value does.
bool differs(float open, float close) { return std::fabs(open - close) > 1e-5f * std::fabs(open); }

// Dividing the axis by its squared length makes dot(scaledAxis, p) the parameter of p along the
// segment. With start (2,0,0) and end (4,0,0), scaledAxis is (0.5,0,0) and t0 is 1, so the
// parameter runs from 1 to 2. The two offsets are the multiples of A and B that lie on the planes
// through start and end. The axis, A and B must be nonzero, since their squared lengths are
// divisors.
void deriveKey(CompiledHairSegment::Key& key, const Vec3f& A, const Vec3f& B, float r0, float r1) {
    key.axis = key.end - key.start;
    key.scaledAxis = scaled(key.axis, 1.0f / dot(key.axis, key.axis));
    key.t0 = dot(key.scaledAxis, key.start);
    key.dr = r1 - r0;
    key.startOffset = dot(A, key.start) / dot(A, A);
    key.endOffset = dot(B, key.end) / dot(B, B);
}

}  // namespace

void CompiledHairSegment::setup(const Vec3f& Os, const Vec3f& Oe, const Vec3f& Cs, const Vec3f& Ce,
                                const Vec3f& startPlane, float radius0, float radius1, float startW, float endW,
                                const Vec3f& endPlane, const Vec2f& hairUv, uint32_t material, uint32_t object) {
    keys[0].start = Os, keys[0].end = Oe;
    keys[1].start = Cs, keys[1].end = Ce;
    // A NaN in Cs.x means there are no close positions. Close positions within tolerance of the
    // open ones in all six coordinates also give a static segment.
    const bool moving = !std::isnan(Cs.x) &&
                        (differs(Os.x, Cs.x) || differs(Os.y, Cs.y) || differs(Os.z, Cs.z) || differs(Oe.x, Ce.x) ||
                         differs(Oe.y, Ce.y) || differs(Oe.z, Ce.z));
    if (moving) {
        // The mean of the displacements of both ends, stored as three halves.
        const Vec3f motion = scaled((Cs - Os) + (Ce - Oe), 0.5f);
        const float values[3] = {motion.x, motion.y, motion.z};
        float3ToHalf3(values, averageMotion);
    } else {
        // Marks the second key as absent, the same way the caller marks missing close positions.
        keys[1].start.x = kNaN;
        averageMotion[0] = averageMotion[1] = averageMotion[2] = 0;
    }
    A = startPlane, B = endPlane;
    r0 = radius0, r1 = radius1;
    uv = hairUv;
    w0 = startW, w1 = endW;
    deriveKey(keys[0], A, B, r0, r1);
    if (moving) deriveKey(keys[1], A, B, r0, r1);
    materialIndex = material;
    objectIndex = object;
}

void CompiledHairSegment::appendKey(RefVector<Vec4f>& primitives, const Key& key) const {
    devicedata::HairKeyRecord record;
    copy3(record.scaledAxis, key.scaledAxis);
    record.t0 = key.t0;
    copy3(record.axis, key.axis);
    record.radiusDelta = key.dr;
    // The point at parameter 0 of the axis line, with the radius extrapolated to it. For start
    // (2,0,0), end (4,0,0) and radii 1 and 1.5, t0 is 1 and dr 0.5, so the origin is (0,0,0) and
    // its radius 0.5.
    copy3(record.axisOrigin, key.start - scaled(key.axis, key.t0));
    record.radiusAtOrigin = r0 - key.t0 * key.dr;
    // The record has to fit these three texels, or the copy would run past them.
    Vec4f texels[3];
    std::memcpy(texels, &record, sizeof(record));
    primitives.insert(primitives.end(), texels, texels + 3);
}

// Writes 6 float4 for a static segment and 10 for a moving one, whose 4 extra texels come first. A
// and B serve both keys, so the motion block only needs its own plane offsets.
void CompiledHairSegment::append(RefVector<Vec4f>& primitives) {
    const bool moving = isMoving();
    if (moving) {
        Vec4f lead;
        const float offsets[2] = {keys[1].startOffset, keys[1].endOffset};
        const uint16_t halves[4] = {averageMotion[0], averageMotion[1], averageMotion[2], 0};
        std::memcpy(&lead, offsets, sizeof(offsets));
        std::memcpy(reinterpret_cast<unsigned char*>(&lead) + 8, halves, sizeof(halves));
        primitives.push_back(lead);
        appendKey(primitives, keys[1]);
    }
    // Must run after the motion block and before A is pushed, because the reference addresses the
    // texel of A. The factor 8 leaves the low three bits for the type: with 20 texels present, a
    // static segment encodes index 20 and a moving one 24.
    setReference(static_cast<uint32_t>(primitives.size()) * 8u + devicedata::kHairSegment);
    primitives.push_back({A.x, A.y, A.z, keys[0].startOffset});
    primitives.push_back({B.x, B.y, B.z, keys[0].endOffset});
    appendKey(primitives, keys[0]);
    // Bit patterns stored through float storage, hence the memcpy. The moving flag shares a word
    // with the material index, which therefore must not use that bit.
    const uint32_t words[4] = {halfPair(uv.x, uv.y), halfPair(w0, w1),
                               materialIndex | (moving ? devicedata::kHairMovingBit : 0u), objectIndex};
    Vec4f last;
    std::memcpy(&last, words, sizeof(words));
    primitives.push_back(last);
}

HairStrandResult compileHairStrand(const SourceHair& hair, HairCompileState& state, RefVector<Vec4f>& primitives,
                                   std::vector<const CompiledPrimitive<3u>*>& list, uint32_t& segmentCount) {
    const uint32_t n = hair.vertexCount;
    if (n < 2 || !hair.positions || !hair.widths) return HairStrandResult::Compiled;
    const Vec3f* P = hair.positions;
    const Vec3f* Q = hair.closePositions;
    const float s = state.scale;
    const uint32_t segs = n - 1;
    // A strand is closed when its first and last points are exactly equal. Its end tangents then
    // reach across the joint: with n = 5, the neighbour before vertex 0 is vertex 3 and the one
    // after vertex 4 is vertex 1.
    const bool closed = segs >= 2 && P[0] == P[n - 1];

    const bool lengthInterpolation =
        !hair.wPairs && hair.interpolation == static_cast<uint32_t>(HairInterpolationType::LENGTH);
    std::vector<float>& L = state.lengths;
    L.resize(segs);
    float total = 0.0f;
    for (uint32_t i = 0; i < segs; ++i) {
        // Lengths stay unscaled, as do the widths they are compared with, so the skip does not
        // depend on the scale.
        L[i] = length(P[i + 1] - P[i]);
        if (lengthInterpolation) total += L[i];
    }
    auto width = [&](uint32_t k) { return hair.widthPerVertex ? hair.widths[k] : hair.widths[0]; };
    const uint32_t prevOfFirst = closed ? n - 2 : 0;
    const uint32_t nextOfLast = closed ? 1 : n - 1;
    const float dW = 1.0f / static_cast<float>(segs);
    float acc = 0.0f;

    for (uint32_t i = 0;; ++i) {
        // Short segments, zero-length ones (zero widths) and NaN lengths are skipped.
        while (i < segs && !(L[i] > 0.0f && L[i] >= 0.001f * std::max(width(i), width(i + 1)))) ++i;
        if (i >= segs) return HairStrandResult::Compiled;
        const Vec3f Os = scaled(P[i], s), Oe = scaled(P[i + 1], s);
        // Scaling can round two distinct points together, and deriveKey would then divide by a
        // zero axis length.
        if (Os == Oe) continue;
        const uint32_t prev = i == 0 ? prevOfFirst : i - 1;
        const uint32_t next = i + 2 == n ? nextOfLast : i + 2;
        const Vec3f along = unit(P[i + 1] - P[i]);
        // A tangent across a repeated vertex has no direction; the segment's own one stands in.
        Vec3f T0 = unit(P[i + 1] - P[prev]);
        // Segment i ends with the tangent from P[i] to P[i + 2], the same difference segment i + 1
        // uses for its start, so neighbours meet in one shared plane.
        Vec3f T1 = unit(P[next] - P[i]);
        if (isZero(T0)) T0 = along;
        if (isZero(T1)) T1 = along;

        Vec3f Cs{kNaN, 0.0f, 0.0f}, Ce{kNaN, 0.0f, 0.0f};
        if (Q) Cs = scaled(Q[i], s), Ce = scaled(Q[i + 1], s);

        float w0, w1;
        // Each pair holds the W arriving at a vertex in x and the W leaving it in y, so W may jump
        // at a vertex.
        if (hair.wPairs) {
            w0 = hair.wPairs[i].y;
            w1 = hair.wPairs[i + 1].x;
        } else {
            if (lengthInterpolation)
                w1 = acc + L[i] / total;
            else if (hair.interpolation == static_cast<uint32_t>(HairInterpolationType::SEGMENTS))
                w1 = acc + dW;
            else {
                logError("Invalid hair interpolation type");
                return HairStrandResult::InvalidInterpolation;
            }
            // acc moves only at kept segments, so W continues without a gap from one kept segment
            // to the next. Lengths 1 and 3 give 0 to 0.25, then 0.25 to 1.
            w0 = acc;
            acc = w1;
        }

        // Tests for the 10 texels of a moving segment even if this one is static. Segments
        // appended before the limit was hit stay in primitives and list.
        if (primitives.size() + 10 > state.primitiveLimit) return HairStrandResult::TooLarge;
        CompiledHairSegment* segment = state.pool.make();
        // The start tangent is negated so that both plane normals point out of the segment. Widths
        // are diameters, hence the factor 0.5.
        segment->setup(Os, Oe, Cs, Ce, -T0, width(i) * s * 0.5f, width(i + 1) * s * 0.5f, w0, w1, T1, hair.uv,
                       hair.materialIndex, hair.objectIndex);
        segment->append(primitives);
        list.push_back(segment);
        ++segmentCount;
    }
}

}  // namespace geometry
