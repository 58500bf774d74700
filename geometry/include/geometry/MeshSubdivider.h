// Uniform subdivision of a polygon mesh's attribute set with OpenSubdiv: the refinement options taken from the
// subdivision attributes, the sharpness expansion, the checks of the topology from the file, and the write-back
// of the refined topology, positions, UV sets and per-face values into the same attribute set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"
#include "nodes/Attribute.h"

// The log flag "subdivider": logs info about the subdivision process.
extern int subdivider;

namespace geometry {

// The highest refinement level (a 4-bit field) and the most faces a refined mesh may have.
inline constexpr int32_t kMaxSubdivisionLevel = 15;
inline constexpr uint64_t kMaxSubdividedFaces = uint64_t(1) << 26;

// Refines the attribute set in place into the subdivided polygon mesh; false when the topology is invalid or
// no refiner can be built for it (the caller then keeps the unsubdivided mesh).
bool subdivideMesh(Veltra::AttributeSet& attributes);

// The level a mesh is refined to: requested cut to kMaxSubdivisionLevel, then lowered until the face count
// (firstLevelFaces at level 1, four times more per level) stays within kMaxSubdividedFaces, each with a log
// line; 0 when no level can be refined.
int boundedSubdivisionLevel(int requested, uint64_t firstLevelFaces);

// Turns the global sharpness and crease chains into explicit crease pairs and corners.
void applySubdivisionSharpness(Veltra::AttributeSet& attributes);

// 0, 1, ..., n - 1.
RefPtr<ConstRefArray<int>> identityIndices(uint64_t n);

// The refined topology of the last level: face sizes, face-vertex indices and, per UV set with a channel, its
// face-varying value indices.
struct RefinedTopology {
    std::vector<int> faceSizes;
    std::vector<int> faceVertices;
    std::vector<int> uvIndices[3];
};

class MeshSubdivider {
public:
    MeshSubdivider();
    ~MeshSubdivider();
    MeshSubdivider(const MeshSubdivider&) = delete;
    MeshSubdivider& operator=(const MeshSubdivider&) = delete;

    bool subdivide(Veltra::AttributeSet& attributes);
    // Writes the topology of level and the values refined up to it into the attributes.
    void writeBack(int level, Veltra::AttributeSet& attributes);
    // One step from level - 1 to level; level 0 returns the input.
    RefPtr<ConstRefArray<Veltra::Vec3<float>>> refineVertexValues(const RefPtr<ConstRefArray<Veltra::Vec3<float>>>& values,
                                                                int level);
    RefPtr<ConstRefArray<Veltra::Vec3<float>>> refineFaceVaryingValues(
        const RefPtr<ConstRefArray<Veltra::Vec3<float>>>& values, int channel, int level);
    RefPtr<ConstRefArray<int>> refineFaceValues(const RefPtr<ConstRefArray<int>>& values, int level);

    // Face-varying channel per UV set (A_UVWS, A_UVWS_2, A_UVWS_3), -1 for none.
    int32_t uvChannel[3] = {-1, -1, -1};

private:
    // The refiner and the primvar refiner over it (OpenSubdiv types, kept out of this header).
    struct Refiners;
    std::unique_ptr<Refiners> mRefiners;
};

}  // namespace geometry
