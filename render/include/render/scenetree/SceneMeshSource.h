// What the scene tree and the geometry compiler use of a shared, de-duplicated mesh source: the id that
// orders the mesh map, the describing attributes with their motion interval and per-slot material data, and
// the slots of the cache entry that the geometry side fills (positions at the shutter times, the subdivided
// attributes and the compiled mesh). The render core's shared mesh source implements it; tests use doubles.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "nodes/Attribute.h"

namespace Veltra {
struct DisplacementMaterialData;
}  // namespace Veltra

namespace scenetree {

using PositionArray = RefPtr<ConstRefArray<Veltra::Vec3<float>>>;

// The three kinds of positions a mesh entry keeps at the shutter open and close times.
enum class PositionKind : uint32_t { PolygonVertices = 0, HairVertices = 1, SphereCentres = 2 };

class SceneMeshSource : public RefCounter {
public:
    // Equal for sources that share one entry.
    virtual uint32_t id() const = 0;
    // The describing attributes (never null for a source that refers to an entry).
    virtual const Veltra::AttributeSet* attributes() const = 0;
    // The shutter interval in scene time.
    virtual float startTime() const = 0;
    virtual float endTime() const = 0;
    // One record per material slot, or null.
    virtual const Veltra::DisplacementMaterialData* slotRecords() const = 0;
    // One byte per material slot (1: the material asks for the further per-vertex vectors), or null.
    virtual const uint8_t* slotFlags() const = 0;

    // The entry's slots: positions at shutter open and close (close none without motion), the subdivided
    // attributes (owned by the entry), the subdivided shutter-close positions and the compiled mesh.
    virtual PositionArray& startPositions(PositionKind kind) = 0;
    virtual PositionArray& endPositions(PositionKind kind) = 0;
    virtual std::unique_ptr<Veltra::AttributeSet>& subdividedAttributes() = 0;
    virtual PositionArray& subdividedEndPositions() = 0;
    virtual RefPtr<RefCounter>& compiledMesh() = 0;
    // Held while the slots are read or filled, when the entry may be shared by several holders (null: none).
    virtual std::mutex* slotLock() { return nullptr; }
};

}  // namespace scenetree
