// Bxh: the two-way bounding-box hierarchy of the geometry compiler, over world-space boxes (Bxh<3u>) or UV
// boxes (Bxh<2u>). Its node array and leaf id list are the device layout of render/devicedata/ and are
// uploaded unchanged. Two builders fill it: the top-level builder over a list of boxes and the
// spatial-split builder over a list of compiled primitives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/VectorTypes.h"
#include "geometry/Box.h"
#include "geometry/CompiledPrimitive.h"

namespace geometry {

// Hierarchy kinds: the spatial-split builder writes kPrimitiveHierarchy; the top-level builder is called with
// kInstanceHierarchy or kVolumeHierarchy.
enum BxhKind : int32_t { kPrimitiveHierarchy = 0, kInstanceHierarchy = 1, kVolumeHierarchy = 2 };

template <unsigned N>
class Bxh {
public:
    using Node = devicedata::BxhNode<N>;
    using BoxType = Box<N>;

    explicit Bxh(const bool* cancelFlag = nullptr) : cancelFlag(cancelFlag) {}

    // Empties nodes and leafIds, keeping their storage.
    void clear() {
        nodes.clear();
        leafIds.clear();
    }
    uint32_t nodeCount() const { return static_cast<uint32_t>(nodes.size()); }
    bool leafIdsEmpty() const { return leafIds.empty(); }
    // True when the last build was stopped through cancelFlag; its arrays are then to be discarded.
    bool wasCanceled() const { return canceled; }

    // Builds over count boxes (top-level builder): bounds = their union, kind and the leaf sizes it implies,
    // then the single-node fallback. No box gives the default node. Returns false when canceled.
    bool buildTopLevel(const BoxType* boxes, size_t count, int32_t hierarchyKind);
    bool buildTopLevel(const std::vector<BoxType>& boxes, int32_t hierarchyKind) {
        return buildTopLevel(boxes.data(), boxes.size(), hierarchyKind);
    }
    // Builds over the primitives (spatial-split builder), then the single-node fallback, whose leafIds are
    // one empty leaf [-1]. Returns false when canceled.
    bool buildSpatial(const CompiledPrimitive<N>* const* primitives, size_t count);
    bool buildSpatial(const std::vector<const CompiledPrimitive<N>*>& primitives) {
        return buildSpatial(primitives.data(), primitives.size());
    }

    // Developer dumps (3D only): the text dump to the log, and the OBJ dump of the child boxes level by level
    // into the next free "bvh<N>.obj" of the working folder (created exclusively; false when none could be).
    void logDump() const;
    bool writeObjDump(const std::string& title) const;

    const bool* cancelFlag;
    int32_t kind = kPrimitiveHierarchy;
    int32_t leafSize = 5;
    int32_t medianLeafSize = 15;
    std::vector<Node> nodes;
    std::vector<int32_t> leafIds;
    BoxType bounds = BoxType::empty();
    bool canceled = false;

private:
    // When nodes is empty: one node with child 0 box = bounds, child 1 box zero and both references -1.
    void applySingleNodeFallback();
};

// Logs "<name>:" and the three rows of the matrix.
void logMatrix(const std::string& name, const Veltra::Matrix<float>& matrix);

// Called once by application start-up; does nothing.
void geometryStartupHook();

// Builder worker counts: the rule's count, never above the hardware threads nor the test limit (0 = none).
void setBuilderWorkerLimitForTesting(unsigned limit);
unsigned builderWorkerCount(unsigned ruleCount);

template <>
void Bxh<3u>::logDump() const;
template <>
bool Bxh<3u>::writeObjDump(const std::string& title) const;

extern template class Bxh<3u>;
extern template class Bxh<2u>;

}  // namespace geometry
