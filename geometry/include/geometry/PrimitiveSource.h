// The interface through which the mesh compiler pulls the primitives of one mesh source: triangles, hair
// strands and spheres one at a time, three size hints and the unit scale. Records belong to the source and
// stay valid until the next call of the same kind; the three cursors are independent.
//
// Calling order the compiler keeps: triangleCountHint, hairCountHint, sphereCountHint, scale, then every
// triangle, every hair strand and every sphere, each kind pulled until it returns null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/VectorTypes.h"

namespace Veltra {
struct DisplacementMaterialData;
}

namespace geometry {

// One triangle, already multiplied by the source's scale.
struct SourceTriangle {
    Veltra::Vec3<float> positions[3];
    // Shutter-close positions; positions[0].x NaN when the triangle does not move.
    Veltra::Vec3<float> closePositions[3];
    Veltra::Vec3<float> normals[3];
    // Two further per-vertex vectors, meaningful only when auxiliaryVectors is set.
    Veltra::Vec3<float> auxiliary1[3];
    Veltra::Vec3<float> auxiliary2[3];
    Veltra::Vec2<float> uv1[3];
    // uv2[0].x (uv3[0].x) NaN when the set is absent.
    Veltra::Vec2<float> uv2[3];
    Veltra::Vec2<float> uv3[3];
    uint32_t materialIndex;
    uint32_t objectIndex;
    // The material asks for the further per-vertex vectors.
    uint8_t auxiliaryVectors;
    // The material's displacement record (first byte non-zero: displacement on), or null.
    const Veltra::DisplacementMaterialData* displacement;
};

// How W runs along a strand when no W pairs are given.
enum class HairInterpolationType : uint32_t { LENGTH = 0, SEGMENTS = 1 };

// One hair strand, unscaled (the compiler applies PrimitiveSource::scale to positions and widths).
struct SourceHair {
    const Veltra::Vec3<float>* positions;
    // Shutter-close positions, or null.
    const Veltra::Vec3<float>* closePositions;
    // (0, 0) when the source has none.
    Veltra::Vec2<float> uv;
    // Per vertex: x = W of the segment ending there, y = W of the segment starting there; or null.
    const Veltra::Vec2<float>* wPairs;
    uint32_t interpolation;  // a HairInterpolationType value
    const float* widths;
    // 1: one width per vertex; 0: one width for every strand.
    uint8_t widthPerVertex;
    uint32_t vertexCount;
    uint32_t materialIndex;
    uint32_t objectIndex;
};

// One sphere, unscaled (the compiler applies PrimitiveSource::scale to centres and radius).
struct SourceSphere {
    Veltra::Vec3<float> centre;
    // x NaN when the sphere does not move.
    Veltra::Vec3<float> closeCentre;
    float radius;
    uint32_t materialIndex;
    uint32_t objectIndex;
    Veltra::Vec2<float> uv;
};

class PrimitiveSource {
public:
    virtual ~PrimitiveSource() {}

    // The next triangle, or null once all were handed out.
    virtual const SourceTriangle* nextTriangle() = 0;
    // Copies the next triangles, up to max of them, to out and returns how many: the same triangles in the same
    // order as nextTriangle, perhaps fewer than max while more follow, 0 only once all were handed out. Sources
    // that can make a run of triangles on several cores do so here.
    virtual size_t nextTriangles(SourceTriangle* out, size_t max) {
        size_t made = 0;
        while (made < max) {
            const SourceTriangle* triangle = nextTriangle();
            if (!triangle) break;
            out[made++] = *triangle;
        }
        return made;
    }
    // Expected counts; only used to reserve, 0 means no hint.
    virtual uint32_t triangleCountHint() { return 0; }
    virtual const SourceHair* nextHair() = 0;
    virtual uint32_t hairCountHint() { return 0; }
    virtual const SourceSphere* nextSphere() = 0;
    virtual uint32_t sphereCountHint() { return 0; }
    // The unit scale factor of the source's geometry.
    virtual float scale() = 0;
};

}  // namespace geometry
