// The scene tree nodes and the shutter positions of a mesh leaf's entry.
#include "render/scenetree/SceneGraphNodes.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "foundation/Log.h"
#include "nodes/Attribute.h"

namespace scenetree {

using Veltra::AttributeId;
using Vec3f = Veltra::Vec3<float>;

namespace {

// Names the attributes that positionsAtTime needs for one kind of position.
struct PositionAttributes {
    PositionKind kind;
    AttributeId topology;
    AttributeId positions;
    AttributeId speed;
};

// Spheres have no separate count array, so their centres also serve as the topology attribute.
constexpr PositionAttributes kPositionAttributes[] = {
    {PositionKind::PolygonVertices, Veltra::A_VERTICES_PER_POLY, Veltra::A_VERTICES, Veltra::A_POLY_VERTEX_SPEED},
    {PositionKind::HairVertices, Veltra::A_VERTICES_PER_HAIR, Veltra::A_HAIR_VERTICES, Veltra::A_HAIR_VERTEX_SPEED},
    {PositionKind::SphereCentres, Veltra::A_SPHERE_CENTERS, Veltra::A_SPHERE_CENTERS, Veltra::A_SPHERE_SPEED},
};

// Fills the start and end arrays of a new entry; an entry shared with another leaf was prepared already.
void prepareShutterPositions(SceneMeshSource& source) {
    const Veltra::AttributeSet* attributes = source.attributes();
    if (!attributes) return;
    std::unique_lock<std::mutex> guard;
    // Held until the function returns, so that leaves sharing an entry cannot fill it at the same
    // time. A source without a lock is filled without one.
    if (std::mutex* lock = source.slotLock()) guard = std::unique_lock<std::mutex>(*lock);
    // A filled polygon start array marks the entry as prepared. The test has to be made under the
    // lock.
    if (source.startPositions(PositionKind::PolygonVertices)) return;
    const float t0 = source.startTime();
    const float t1 = source.endTime();
    for (const PositionAttributes& kind : kPositionAttributes) {
        PositionArray start = positionsAtTime(source, kind.topology, kind.positions, kind.speed, t0);
        PositionArray end;
        // An empty end array means no motion, which is also the result when the shutter has no
        // duration.
        if (t1 > t0) end = positionsAtTime(source, kind.topology, kind.positions, kind.speed, t1);
        // If the positions cannot be worked out for the opening time, the stored ones are used,
        // whatever time they belong to.
        if (!start) start = attributes->attribute(kind.positions).getFloat3Array();
        // This happens, for example, when the shutter closes at the stored time and the start has
        // just fallen back to the stored positions: the mesh then counts as still.
        if (end == start) end.reset();
        source.startPositions(kind.kind) = start;
        source.endPositions(kind.kind) = end;
    }
}

}  // namespace

// Tries the stored array, then speeds, then the animator. An empty result means the positions at t
// are unknown, and the caller chooses the fallback.
PositionArray positionsAtTime(const SceneMeshSource& source, AttributeId topology, AttributeId positions,
                              AttributeId speed, float t) {
    const Veltra::AttributeSet* attributes = source.attributes();
    if (!attributes) return {};
    const float s = attributes->time();
    const Veltra::Attribute& positionAttribute = attributes->attribute(positions);
    if (t == s) return positionAttribute.getFloat3Array();
    // NaN compares unequal to everything, so it gets past the test above and has to be stopped
    // before it reaches the arithmetic.
    if (std::isnan(t)) return {};

    const Veltra::Attribute& speedAttribute = attributes->attribute(speed);
    if (speedAttribute.arrayObject()) {
        const PositionArray stored = positionAttribute.getFloat3Array();
        const RefPtr<ConstRefArray<Vec3f>> speeds = speedAttribute.getFloat3Array();
        // A speed array of another length covers only the positions both arrays have.
        const uint64_t count = std::min(stored ? stored->size() : 0, speeds ? speeds->size() : 0);
        // Each point moves in a straight line from the stored time s. With s = 2, t = 1.5, x = 4
        // and speed 2, dt is -0.5 and x becomes 3. At least one element is allocated, even when
        // there is nothing to move.
        Vec3f* moved = new Vec3f[count > 0 ? count : 1];
        const float dt = t - s;
        for (uint64_t i = 0; i < count; ++i) {
            const Vec3f& p = (*stored)[i];
            const Vec3f& v = (*speeds)[i];
            moved[i] = {p.x + v.x * dt, p.y + v.y * dt, p.z + v.z * dt};
        }
        // The new array takes over the buffer, so it is not deleted here. The size is the real
        // count, while the capacity includes the spare element.
        return makeRef<ConstRefArray<Vec3f>>(adoptBuffer, moved, count, count > 0 ? count : 1);
    }

    // Reached only without speeds. Evaluating the animator at another time makes sense only if the
    // vertices keep their meaning, hence the constant topology flag.
    if (attributes->attribute(topology).arrayObject() &&
        attributes->attribute(Veltra::A_CONSTANT_TOPOLOGY).getBool()) {
        // The animator writes into the attribute it is given, so it works on a copy and the stored
        // positions stay as they are.
        Veltra::Attribute copy(positionAttribute);
        if (copy.animator()) {
            RefPtr<Veltra::AttributeAnimator> animator = copy.animator();
            animator->apply(t, false, copy);
        }
        const PositionArray animated = copy.getFloat3Array();
        const PositionArray stored = positionAttribute.getFloat3Array();
        const uint64_t storedCount = stored ? stored->size() : 0;
        // The topology describes the stored vertices, so an array of another length cannot be
        // matched to it and is discarded.
        if (animated && animated->size() == storedCount) return animated;
        return {};
    }
    return {};
}

MeshSceneGraphNode::MeshSceneGraphNode(RefPtr<SceneMeshSource> meshSource, uint32_t materialMapIndex,
                                       uint32_t objectLayerIndex)
    : SceneGraphNode(kMeshLeaf),
      source(std::move(meshSource)),
      materialMapIndex(materialMapIndex),
      objectLayerIndex(objectLayerIndex) {
    // Uses the member, because the parameter has already been moved from.
    if (source) prepareShutterPositions(*source);
}

MeshSceneGraphNode::~MeshSceneGraphNode() = default;

uint64_t MeshSceneGraphNode::estimateCount() const {
    logError("TODO: implementation missing (%s)", "virtual uint64_t MeshSceneGraphNode::estimateCount() const");
    return 1;
}

VolumeSceneGraphNode::VolumeSceneGraphNode(RefPtr<SceneVolumeSource> volumeSource, uint32_t materialMapIndex,
                                           uint32_t objectLayerIndex)
    : SceneGraphNode(kVolumeLeaf),
      materialMapIndex(materialMapIndex),
      objectLayerIndex(objectLayerIndex),
      source(std::move(volumeSource)) {}

VolumeSceneGraphNode::~VolumeSceneGraphNode() = default;

uint64_t VolumeSceneGraphNode::estimateCount() const {
    logError("TODO: implementation missing (%s)", "virtual uint64_t VolumeSceneGraphNode::estimateCount() const");
    return 1;
}

// Ignores null, so callers can pass the result of a build unchecked.
void GroupSceneGraphNode::addChild(RefPtr<SceneGraphNode> child) {
    if (child) children.push_back(std::move(child));
}

// Counts instances, not distinct nodes: a child shared by 100 transforms is counted 100 times.
uint64_t GroupSceneGraphNode::estimateCount() const {
    uint64_t sum = 0;
    for (const RefPtr<SceneGraphNode>& child : children) sum += child->estimateCount();
    return sum;
}

// Leaves the matrix list empty; the creator has to add one matrix, or one per motion sample.
TransformSceneGraphNode::TransformSceneGraphNode(bool compose, RefPtr<SceneGraphNode> child)
    : SceneGraphNode(kTransformNode), compose(compose), child(std::move(child)) {}

// For a transform without motion, complete with its single matrix.
TransformSceneGraphNode::TransformSceneGraphNode(const Matrix34& matrix, bool compose, RefPtr<SceneGraphNode> child)
    : SceneGraphNode(kTransformNode), transforms{matrix}, compose(compose), child(std::move(child)) {}

// Matrices are motion samples of one instance, so their number does not multiply the count.
uint64_t TransformSceneGraphNode::estimateCount() const { return child ? child->estimateCount() : 0; }

}  // namespace scenetree
