// The scene graph of a render target: from the geometry root it builds the tree of scene-tree nodes (groups,
// transforms with their motion samples, mesh and volume leaves) that the geometry compiler walks, and keeps
// beside it one emitter record, one displacement record and one rounded-edge flag per material index and,
// for baking cameras, one visibility bit per object layer. Every part carries the change level at which it
// last changed. It owns the render target's shader system and object layer compiler and keeps both current.
//
// Edits only mark what must be redone (through the observations registered while building); update() redoes
// it. Everything runs on the render target's update path; the compiler thread only receives what
// RenderDataCompiler::takeInputs copies or shares.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeItem.h"
#include "render/MaterialGeometryRecord.h"
#include "render/layers/ObjectLayerCompiler.h"
#include "render/layers/ObjectLayerObserver.h"
#include "render/observers/SecondNodeItemObserver.h"
#include "render/scenegraph/SceneShaderSystem.h"
#include "render/scenetree/SceneGraphNodes.h"
#include "render/settings/AnimationSettings.h"
#include "render/target/SceneGraphSeam.h"

namespace Veltra {

class Node;
class NodePin;
class RootNodeGraph;

class SceneGraph : public SceneGraphSeam,
                   public NodeItemObserver,
                   public TimeObserver,
                   public SceneShaderSystemObserver,
                   public ObjectLayerObserver {
public:
    using Visibility = RefVector<bool>;

    // shaderSystem null: the one the installed factory makes.
    explicit SceneGraph(std::unique_ptr<SceneShaderSystem> shaderSystem = nullptr);
    ~SceneGraph();
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    // ---- the render target's update path ----
    void setInputs(const SceneGraphInputs& inputs) override;
    void update(uint64_t changeLevel) override;
    uint64_t latestChangeLevel() const override;
    uint64_t treeChangeLevel() const override { return treeChangeLevel_; }
    NodeItem* geometryRoot() const override { return geometryRoot_; }
    SceneGraphRootEntries rootEntries() const override { return shaderSystem_->rootEntries(); }
    bool pickMaterial(uint32_t materialIndex, bool volume, NodePin*& pin) const override {
        return shaderSystem_->materialPin(materialIndex, volume, pin);
    }
    // The object layer pin of the index, else (no pin there) the mesh or volume node it belongs to.
    bool pickObject(uint32_t objectIndex, NodePin*& pin, NodeItem*& item) const override;
    void fillSnapshot(IntegrationData& snapshot) const override;

    // True when it marked the tree for a rebuild (values differ and the scene moves).
    bool setAnimationSettings(const AnimationSettings& settings);
    void setEnvironmentNode(Node* node, bool visible);
    // True when the group or the UV set differed.
    bool setBakingSettings(int32_t bakingGroupId, int32_t uvSet);
    void setKernelTextureNode(Node* node);
    // Forgets the roots and every observation and resets.
    void clear();

    // ---- what the compiler takes ----
    uint64_t emitterChangeLevel() const { return emitterChangeLevel_; }
    uint64_t displacementChangeLevel() const { return displacementChangeLevel_; }
    int32_t uvSet() const { return uvSet_; }
    int32_t bakingGroupId() const { return bakingGroupId_; }
    // The visibility vector (created empty when absent) and the level of its last change.
    RefPtr<Visibility> bakingVisibility(uint64_t& changeLevel);
    uint64_t bakingVisibilityChangeLevel() const { return bakingVisibilityChangeLevel_; }
    RefPtr<RefVector<EmitterMaterialData>> copyEmitterMaterials() const;
    RefPtr<RefVector<DisplacementMaterialData>> copyDisplacementMaterials() const;
    // Hands the tree over (null when the root yields nothing); the graph keeps no reference.
    RefPtr<scenetree::SceneGraphNode> takeTree();
    const RefPtr<scenetree::SceneGraphNode>& tree() const { return tree_; }
    uint32_t materialCount() const { return static_cast<uint32_t>(emitters_.size()); }

    // ---- observers ----
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void onTimeChanged(const TimeChangeEvent& event) override;
    void onMaterialChanged(uint32_t materialIndex, const MaterialGeometryRecord& record) override;
    void bakingGroupChanged(uint32_t objectLayerIndex, int32_t bakingGroupId) override;

    // ---- reads for tests and the snapshot ----
    SceneShaderSystem& shaderSystem() { return *shaderSystem_; }
    ObjectLayerCompiler& objectLayerCompiler() { return *objectLayerCompiler_; }
    const std::vector<EmitterMaterialData>& emitters() const { return emitters_; }
    const std::vector<DisplacementMaterialData>& displacements() const { return displacements_; }
    const std::vector<uint8_t>& roundedEdges() const { return roundedEdges_; }
    bool treeDirty() const { return treeDirty_; }
    bool observesTime() const { return timeRoot_ != nullptr; }

private:
    struct Assignment {
        uint32_t firstMaterial = 0;
        int32_t firstObjectLayer = 0;
    };
    struct AssignedGeometry {
        Node* head;
        Node* geometry;
    };

    void fullReset();
    void reset();
    void rebuildTree();
    void reevaluateMaterials();
    void handRootItems(bool immediate);
    void invalidate();
    void dropObservations();
    void observe(NodeItem* item, uint32_t mask, bool second = false);
    void observeTime(NodeItem* item);
    void replaceObservedRoot(Node*& member, Node* node);

    RefPtr<scenetree::SceneGraphNode> buildNode(Node* node);
    RefPtr<scenetree::SceneGraphNode> buildPlacement(Node& placement);
    RefPtr<scenetree::SceneGraphNode> buildScatter(Node& scatter);
    RefPtr<scenetree::SceneGraphNode> buildGeometryLeaf(Node& head);
    Node* resolveGeometrySource(Node* node);
    Assignment assignMaterialsAndLayers(Node& geometry, Node& head, bool building);
    uint32_t assignMaterials(const std::vector<NodePin*>& pins, int previewSlot, bool building);
    int32_t assignObjectLayers(const std::vector<NodePin*>& pins, bool building);
    bool isBakedLayer(uint32_t layer, int32_t group) const;
    void setVisibilityBit(uint32_t layer, bool value);
    void rebuildBakingVisibility();
    Visibility& writableVisibility();

    std::unique_ptr<SceneShaderSystem> shaderSystem_;
    std::unique_ptr<ObjectLayerCompiler> objectLayerCompiler_;
    AnimationSettings animationSettings_;
    NodeItem* geometryRoot_ = nullptr;
    NodeItem* previewMaterial_ = nullptr;
    Node* environmentNode_ = nullptr;
    Node* visibleEnvironmentNode_ = nullptr;
    int32_t bakingGroupId_ = 0;
    int32_t uvSet_ = 0;
    Node* kernelTextureNode_ = nullptr;
    RootNodeGraph* timeRoot_ = nullptr;
    uint64_t changeLevel_ = 0;
    uint64_t treeChangeLevel_ = 0;
    RefPtr<scenetree::SceneGraphNode> tree_;
    uint64_t emitterChangeLevel_ = 0;
    std::vector<EmitterMaterialData> emitters_;
    bool emittersChanged_ = false;
    uint64_t displacementChangeLevel_ = 0;
    std::vector<DisplacementMaterialData> displacements_;
    bool displacementMapsChanged_ = false;
    std::vector<uint8_t> roundedEdges_;
    RefPtr<Visibility> bakingVisibility_;
    uint64_t bakingVisibilityChangeLevel_ = 0;
    bool bakingSettingsChanged_ = false;
    bool treeDirty_ = false;
    bool materialsDirty_ = false;
    // Keyed by item id so that every walk over them repeats from run to run.
    std::map<Node*, Assignment, ItemIdLess> assignments_;
    std::vector<Node*> layerGeometry_;
    std::vector<AssignedGeometry> assignedGeometry_;
    std::unique_ptr<SecondNodeItemObserver> secondObserver_;
    std::map<Node*, RefPtr<scenetree::SceneGraphNode>, ItemIdLess> built_;
};

}  // namespace Veltra
