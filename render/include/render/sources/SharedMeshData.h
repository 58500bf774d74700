// What the geometry side derives once per distinct mesh and keeps in the shared mesh cache entry: the vertex,
// hair and sphere positions at the two motion times, the subdivided mesh and the compiled triangle mesh. Every
// slot starts empty; the cache's lock does not guard the slots, fillLock serialises the holders that fill them.
#pragma once

#include <memory>
#include <mutex>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "nodes/Attribute.h"

namespace Veltra {

struct SharedMeshData {
    using Positions = RefPtr<ConstRefArray<Vec3<float>>>;

    Positions polygonVerticesStart;
    // Empty when the interval is empty or the positions are the same array as at the start.
    Positions polygonVerticesEnd;
    std::unique_ptr<AttributeSet> subdividedAttributes;
    Positions subdividedVertexSpeeds;
    Positions hairVerticesStart;
    Positions hairVerticesEnd;
    Positions sphereCentersStart;
    Positions sphereCentersEnd;
    // The compiled triangle mesh; the geometry side stores its own reference-counted type here.
    RefPtr<RefCounter> compiledMesh;

    // Held by the geometry side while it reads or fills the slots.
    std::mutex fillLock;
};

}  // namespace Veltra
