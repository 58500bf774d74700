// The renderable scene tree that the scene graph builds and the geometry compiler walks: groups, transforms
// (one 3x4 matrix per time sample) and two kinds of leaves, meshes and volumes. Nodes are shared by
// reference and immutable once published, except a mesh leaf's instance counter, which only the walk uses.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "nodes/ModelTypes.h"
#include "render/scenetree/SceneMeshSource.h"
#include "render/scenetree/SceneVolumeSource.h"

namespace scenetree {

// Row-major 3x4: a point p maps to M (p, 1).
using Matrix34 = Veltra::Matrix<float>;
// One matrix per time sample, spread evenly over the shutter interval; at least one once built.
using TransformList = std::vector<Matrix34>;

enum SceneGraphNodeKind : uint32_t { kMeshLeaf = 0, kGroupNode = 1, kTransformNode = 2, kVolumeLeaf = 3 };

class SceneGraphNode : public RefCounter {
public:
    explicit SceneGraphNode(uint32_t kind) : kind(kind) {}
    virtual uint64_t estimateCount() const = 0;

    const uint32_t kind;
};

class MeshSceneGraphNode : public SceneGraphNode {
public:
    // source already refers to its shared entry; prepares the entry's shutter positions when it has none.
    MeshSceneGraphNode(RefPtr<SceneMeshSource> source, uint32_t materialMapIndex, uint32_t objectLayerIndex);
    ~MeshSceneGraphNode() override;
    uint64_t estimateCount() const override;

    RefPtr<SceneMeshSource> source;
    uint32_t materialMapIndex;
    uint32_t objectLayerIndex;
    uint32_t instanceNumber = 0;
};

class VolumeSceneGraphNode : public SceneGraphNode {
public:
    VolumeSceneGraphNode(RefPtr<SceneVolumeSource> source, uint32_t materialMapIndex, uint32_t objectLayerIndex);
    ~VolumeSceneGraphNode() override;
    uint64_t estimateCount() const override;

    uint32_t materialMapIndex;
    uint32_t objectLayerIndex;
    RefPtr<SceneVolumeSource> source;
};

class GroupSceneGraphNode : public SceneGraphNode {
public:
    GroupSceneGraphNode() : SceneGraphNode(kGroupNode) {}
    // A null child is ignored.
    void addChild(RefPtr<SceneGraphNode> child);
    uint64_t estimateCount() const override;

    std::vector<RefPtr<SceneGraphNode>> children;
};

class TransformSceneGraphNode : public SceneGraphNode {
public:
    // No samples yet; child may be null.
    TransformSceneGraphNode(bool compose, RefPtr<SceneGraphNode> child);
    TransformSceneGraphNode(const Matrix34& matrix, bool compose, RefPtr<SceneGraphNode> child);
    void addMatrix(const Matrix34& matrix) { transforms.push_back(matrix); }
    uint64_t estimateCount() const override;

    TransformList transforms;
    // true composes with the transforms above; false places the subtree in world space.
    bool compose;
    RefPtr<SceneGraphNode> child;
};

// The positions of a mesh source's attributes at time t: the stored array at the evaluation time, moved by
// the speed array when there is one, else the animated positions of a mesh of constant topology; none
// when neither applies (or the animation changes the element count).
PositionArray positionsAtTime(const SceneMeshSource& source, Veltra::AttributeId topology,
                              Veltra::AttributeId positions, Veltra::AttributeId speed, float t);

}  // namespace scenetree
