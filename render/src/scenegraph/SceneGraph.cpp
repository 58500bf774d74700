// The scene graph's life, its inputs, updates, change handling and the per-material records.
#include "render/scenegraph/SceneGraph.h"

#include <algorithm>
#include <optional>

#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/integration/IntegrationData.h"
#include "render/motion/SceneMotion.h"

namespace Veltra {

namespace {

bool sameAnimation(const AnimationSettings& a, const AnimationSettings& b) { return a == b; }

// A graph and a null item both give null.
Node* asNodeOrNull(NodeItem* item) { return item != nullptr && item->isNode() ? &item->asNode() : nullptr; }

}  // namespace

// Creates a shader system if none is given. The scene graph observes both the shader system and
// the object layer compiler, whose callbacks lead to onMaterialChanged() and bakingGroupChanged().
// The second observer forwards to the same handler, but its registrations can be dropped
// separately, as reevaluateMaterials() does.
SceneGraph::SceneGraph(std::unique_ptr<SceneShaderSystem> shaderSystem)
    : shaderSystem_(shaderSystem != nullptr ? std::move(shaderSystem) : createSceneShaderSystem()),
      objectLayerCompiler_(std::make_unique<ObjectLayerCompiler>(this)),
      secondObserver_(std::make_unique<SecondNodeItemObserver>(*this)) {
    shaderSystem_->setObserver(this);
}

// Observations end first, so no event reaches a half-destroyed object. The second observer and the
// layer compiler unregister themselves in their destructors, and the shader system loses its
// pointer to this object before it is released.
SceneGraph::~SceneGraph() {
    if (ChangeManager* changes = AppServices::changeManager()) {
        changes->stopObserving(this);
        changes->removeTimeObserver(this);
    }
    secondObserver_.reset();
    objectLayerCompiler_.reset();
    shaderSystem_->setObserver(nullptr);
    shaderSystem_.reset();
    tree_ = nullptr;
}

// ---- inputs ----

void SceneGraph::setInputs(const SceneGraphInputs& inputs) {
    // The level comes with the update that follows; a reset here is redone by its rebuild.
    const AnimationSettings animation = inputs.animation != nullptr ? *inputs.animation : AnimationSettings();
    Node* newRoot = asNodeOrNull(inputs.geometry);
    const bool animationDiffers = !sameAnimation(animation, animationSettings_);
    // Everything starts over for another geometry or material, when the level is still 0, or when
    // the animation settings differ and something moves. The motion test walks the scene, so it
    // comes last and runs only when the settings differ.
    if (inputs.geometry != geometryRoot_ || inputs.material != previewMaterial_ || treeChangeLevel_ == 0 ||
        (animationDiffers && sceneHasMotion(newRoot))) {
        // The inputs are cleared along with the observations. If the environment nodes kept their
        // old values, setEnvironmentNode() below would find them unchanged and return without
        // observing them again.
        geometryRoot_ = nullptr;
        previewMaterial_ = nullptr;
        environmentNode_ = nullptr;
        visibleEnvironmentNode_ = nullptr;
        kernelTextureNode_ = nullptr;
        bakingGroupId_ = 0;
        uvSet_ = 0;
        dropObservations();
        reset();
        geometryRoot_ = inputs.geometry;
        previewMaterial_ = inputs.material;
        static_cast<AnimationSettingsPod&>(animationSettings_) = animation;
        // Set after reset(), which clears this flag.
        treeDirty_ = true;
        // The previewed material is reached by no pin of the tree: its deletion must still be heard.
        observe(previewMaterial_, ITEM_DELETE);
    }
    setEnvironmentNode(inputs.environment, false);
    setEnvironmentNode(inputs.visibleEnvironment, true);
    setBakingSettings(inputs.bakingGroupId, inputs.uvSet);
    setKernelTextureNode(inputs.kernelTextureRoot);
}

// Returns true only if this call marked the tree for a rebuild: not for equal settings, a scene
// without motion or a tree that was already marked. The new settings are stored even when nothing
// moves.
bool SceneGraph::setAnimationSettings(const AnimationSettings& settings) {
    if (sameAnimation(settings, animationSettings_)) return false;
    static_cast<AnimationSettingsPod&>(animationSettings_) = settings;
    if (!sceneHasMotion(asNodeOrNull(geometryRoot_))) return false;
    const bool marked = !treeDirty_;
    treeDirty_ = true;
    return marked;
}

// Moves the deletion watch from the old node to the new one; either may be null. The member is a
// raw pointer, so the deletion must be heard for onNodeItemChange() to null it.
void SceneGraph::replaceObservedRoot(Node*& member, Node* node) {
    ChangeManager* changes = AppServices::changeManager();
    if (member != nullptr && changes != nullptr) changes->stopObservingItem(member, this);
    member = node;
    if (member != nullptr) observe(member, ITEM_DELETE);
}

void SceneGraph::setEnvironmentNode(Node* node, bool visible) {
    Node*& member = visible ? visibleEnvironmentNode_ : environmentNode_;
    if (member == node) return;
    replaceObservedRoot(member, node);
}

// The flag is set but not cleared here, so changing a setting and changing it back before an
// update still rebuilds the visibility.
bool SceneGraph::setBakingSettings(int32_t bakingGroupId, int32_t uvSet) {
    const bool differs = bakingGroupId != bakingGroupId_ || uvSet != uvSet_;
    bakingGroupId_ = bakingGroupId;
    uvSet_ = uvSet;
    if (differs) bakingSettingsChanged_ = true;
    return differs;
}

void SceneGraph::setKernelTextureNode(Node* node) { replaceObservedRoot(kernelTextureNode_, node); }

// Drops all inputs and observations and ends with nothing marked for rebuilding. The animation
// settings are kept.
void SceneGraph::clear() {
    geometryRoot_ = nullptr;
    previewMaterial_ = nullptr;
    environmentNode_ = nullptr;
    visibleEnvironmentNode_ = nullptr;
    kernelTextureNode_ = nullptr;
    bakingGroupId_ = 0;
    uvSet_ = 0;
    dropObservations();
    reset();
}

// ---- updates ----

void SceneGraph::update(uint64_t changeLevel) {
    // Stored first, because the steps below stamp their results with it.
    changeLevel_ = changeLevel;
    // Three cases, from cheap to costly: let the parts update themselves, recompile materials and
    // object layers on the existing tree, or rebuild the tree. The first two are skipped for a
    // tree already marked, as the rebuild covers them.
    if (!treeDirty_) {
        if (materialsDirty_) {
            reevaluateMaterials();
            handRootItems(true);
        } else {
            handRootItems(false);
            shaderSystem_->update(changeLevel);
            // Comes before the object layer update, so that the group changes reported there only
            // correct single bits of a table already built for the new settings.
            if (bakingSettingsChanged_) rebuildBakingVisibility();
            objectLayerCompiler_->update(static_cast<int64_t>(changeLevel));
        }
    }
    materialsDirty_ = false;
    bakingSettingsChanged_ = false;
    // Tested again rather than in an else branch: the shader update or the new material evaluation
    // can call onMaterialChanged(), which marks the tree when displacement or edge rounding
    // changed.
    if (treeDirty_) {
        rebuildTree();
        handRootItems(true);
        // Cleared after the rebuild, because material callbacks made while building may have set
        // it again.
        treeDirty_ = false;
    }
    // The levels of displacement maps and emitters rise only when these changed, so a reader can
    // tell them apart from other updates.
    if (displacementMapsChanged_) {
        displacementChangeLevel_ = changeLevel;
        displacementMapsChanged_ = false;
    }
    if (emittersChanged_) {
        emitterChangeLevel_ = changeLevel;
        emittersChanged_ = false;
    }
}

// Passes on all three root nodes, null ones included, so that a removed node is removed there too.
// update() uses the immediate form after a compile and the deferred one just before the shader
// system's own update.
void SceneGraph::handRootItems(bool immediate) {
    using Root = SceneShaderSystem::RootItem;
    const std::pair<Root, Node*> roots[] = {{SceneShaderSystem::ROOT_ENVIRONMENT, environmentNode_},
                                            {SceneShaderSystem::ROOT_VISIBLE_ENVIRONMENT, visibleEnvironmentNode_},
                                            {SceneShaderSystem::ROOT_KERNEL_TEXTURE, kernelTextureNode_}};
    for (const auto& [root, node] : roots) {
        if (immediate)
            shaderSystem_->setRootItem(root, node);
        else
            shaderSystem_->setRootItemDeferred(root, node);
    }
}

uint64_t SceneGraph::latestChangeLevel() const {
    uint64_t level = std::max({treeChangeLevel_, emitterChangeLevel_, displacementChangeLevel_,
                               bakingVisibilityChangeLevel_, shaderSystem_->changeLevel()});
    const int64_t layers = objectLayerCompiler_->changeLevel();
    // The layer level is signed. Only a positive one is converted, since a negative one would
    // become a huge unsigned number and win.
    if (layers > 0) level = std::max(level, static_cast<uint64_t>(layers));
    return level;
}

void SceneGraph::fillSnapshot(IntegrationData& snapshot) const {
    shaderSystem_->fillSnapshot(snapshot.shaderData);
    objectLayerCompiler_->snapshot(snapshot);
}

// Empties everything derived from the inputs and stamps it with the current level. The inputs and
// the observations stay, which is why setInputs() and clear() call dropObservations() as well.
void SceneGraph::reset() {
    shaderSystem_->compile(changeLevel_);
    objectLayerCompiler_->reset(static_cast<int64_t>(changeLevel_));
    treeChangeLevel_ = emitterChangeLevel_ = displacementChangeLevel_ = bakingVisibilityChangeLevel_ = changeLevel_;
    tree_ = nullptr;
    emitters_.clear();
    displacements_.clear();
    roundedEdges_.clear();
    bakingVisibility_ = nullptr;
    // Cleared after the compile and the layer reset above, so anything that those steps marked is
    // dropped too.
    emittersChanged_ = displacementMapsChanged_ = bakingSettingsChanged_ = treeDirty_ = materialsDirty_ = false;
    assignments_.clear();
    layerGeometry_.clear();
    assignedGeometry_.clear();
}

// reset() empties the records first, so the build starts from nothing; the geometry root survives
// it. built_ is emptied at the end, ready for the next build.
void SceneGraph::rebuildTree() {
    reset();
    tree_ = buildNode(asNodeOrNull(geometryRoot_));
    built_.clear();
}

// Keeps the tree and assigns materials and object layers again for the geometry recorded in
// assignedGeometry_. Only the second observer's registrations are dropped; those of the main
// observer on the scene remain.
void SceneGraph::reevaluateMaterials() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(secondObserver_.get());
    shaderSystem_->compile(changeLevel_);
    objectLayerCompiler_->reset(static_cast<int64_t>(changeLevel_));
    for (const AssignedGeometry& assigned : assignedGeometry_) {
        // An assignment can change a displacement or edge rounding and so mark the tree. update()
        // then rebuilds it all, which makes the rest of this loop pointless.
        if (treeDirty_) break;
        assignMaterialsAndLayers(*assigned.geometry, *assigned.head, false);
    }
}

// ---- what the compiler takes ----

RefPtr<SceneGraph::Visibility> SceneGraph::bakingVisibility(uint64_t& changeLevel) {
    // The caller gets an empty table rather than null, together with the level of its last change.
    // The table is shared, and writableVisibility() copies it before a later write.
    if (bakingVisibility_ == nullptr) bakingVisibility_ = RefPtr<Visibility>(new Visibility());
    changeLevel = bakingVisibilityChangeLevel_;
    return bakingVisibility_;
}

RefPtr<RefVector<EmitterMaterialData>> SceneGraph::copyEmitterMaterials() const {
    // A copy, because onMaterialChanged() goes on editing emitters_ in place while the caller uses
    // the data.
    return RefPtr<RefVector<EmitterMaterialData>>(new RefVector<EmitterMaterialData>(emitters_));
}

RefPtr<RefVector<DisplacementMaterialData>> SceneGraph::copyDisplacementMaterials() const {
    return RefPtr<RefVector<DisplacementMaterialData>>(new RefVector<DisplacementMaterialData>(displacements_));
}

// Gives the tree away: a second call returns null until the next rebuild.
RefPtr<scenetree::SceneGraphNode> SceneGraph::takeTree() { return std::exchange(tree_, nullptr); }

// ---- change handling ----

void SceneGraph::observe(NodeItem* item, uint32_t mask, bool second) {
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr || item == nullptr) return;
    NodeItemObserver* observer = second ? static_cast<NodeItemObserver*>(secondObserver_.get()) : this;
    // The new events are added to those already observed, so an item watched for deletion keeps
    // that watch when it is later observed for something else.
    changes->observeItem(item, observer, changes->observedEventMask(item, observer) | mask, nullptr);
}

void SceneGraph::observeTime(NodeItem* item) {
    // One registration serves the whole scene, and timeRoot_ records that it exists. An item
    // without a root graph leaves it null, so a later item can still register.
    if (timeRoot_ != nullptr || item == nullptr) return;
    timeRoot_ = item->rootGraph();
    if (timeRoot_ == nullptr) return;
    if (ChangeManager* changes = AppServices::changeManager()) changes->addTimeObserver(this);
}

void SceneGraph::dropObservations() {
    if (ChangeManager* changes = AppServices::changeManager()) {
        changes->stopObserving(this);
        changes->stopObserving(secondObserver_.get());
        if (timeRoot_ != nullptr) changes->removeTimeObserver(this);
    }
    // Lets observeTime() register again during the next build.
    timeRoot_ = nullptr;
}

// Marks the tree and stops listening to its nodes, since further edits add nothing until the
// rebuild. The roots are still watched for deletion because they are held as raw pointers and will
// be used by that rebuild.
void SceneGraph::invalidate() {
    treeDirty_ = true;
    dropObservations();
    for (NodeItem* root : {geometryRoot_, previewMaterial_, static_cast<NodeItem*>(environmentNode_),
                           static_cast<NodeItem*>(visibleEnvironmentNode_), static_cast<NodeItem*>(kernelTextureNode_)})
        observe(root, ITEM_DELETE);
    shaderSystem_->invalidate();
}

// Sorts events by cost: a change to materials or object layers only marks them, a deleted
// environment or kernel texture root is just removed, and all else that matters rebuilds the tree.
// Both observers arrive here, and the user value is not used.
void SceneGraph::onNodeItemChange(const ChangeEvent& event, void*) {
    switch (event.type) {
        case ITEM_ADDED:
        case CONNECTION_CHANGED:
            // A material or object layer connection does not alter the geometry, so the tree can
            // stay. An event without a pin gives no such assurance and takes the full path.
            if (event.pin != nullptr && (event.pin->type() == PT_MATERIAL || event.pin->type() == PT_OBJECTLAYER)) {
                materialsDirty_ = true;
                shaderSystem_->invalidate();
            } else {
                invalidate();
            }
            return;
        case ITEM_DELETE: {
            Node* node = asNodeOrNull(event.item);
            // The previewed material is left out of this shortcut, because previewMaterial_ must
            // be nulled further down.
            if (node != nullptr && (node->outputType() == PT_MATERIAL || node->outputType() == PT_OBJECTLAYER) &&
                event.item != previewMaterial_) {
                materialsDirty_ = true;
                return;
            }
            const std::pair<Node**, SceneShaderSystem::RootItem> roots[] = {
                {&environmentNode_, SceneShaderSystem::ROOT_ENVIRONMENT},
                {&visibleEnvironmentNode_, SceneShaderSystem::ROOT_VISIBLE_ENVIRONMENT},
                {&kernelTextureNode_, SceneShaderSystem::ROOT_KERNEL_TEXTURE}};
            for (const auto& [member, root] : roots) {
                if (event.item != nullptr && event.item == *member) {
                    *member = nullptr;
                    // Deferred, as the next update hands over the roots anyway. Nothing is sent if
                    // the shader system holds no such root.
                    if (shaderSystem_->rootItem(root) != nullptr) shaderSystem_->setRootItemDeferred(root, nullptr);
                    return;
                }
            }
            // Must come before invalidate(), which would otherwise observe the deleted item again.
            // Losing either input drops both, so the next build starts from a null root.
            if (event.item != nullptr && (event.item == geometryRoot_ || event.item == previewMaterial_)) {
                geometryRoot_ = nullptr;
                previewMaterial_ = nullptr;
            }
            invalidate();
            return;
        }
        case PINS_CHANGED:
        case ITEM_VALUE_CHANGED: invalidate(); return;
        default: return;
    }
}

void SceneGraph::onTimeChanged(const TimeChangeEvent& event) {
    // The shutter interval is computed from the frame rate, so motion samples become outdated.
    // Other time events are ignored here.
    if (event.kind == TimeChangeEvent::FRAME_RATE_CHANGED) invalidate();
}

// Compares a material's new record with the stored one and marks only what differs. Displacement
// and edge rounding affect the built tree, while emitter data can be exchanged without a rebuild.
void SceneGraph::onMaterialChanged(uint32_t index, const MaterialGeometryRecord& record) {
    // The three arrays share the material index, so a material must be present in all of them
    // before its record can be compared.
    if (index >= displacements_.size() || index >= roundedEdges_.size() || index >= emitters_.size()) return;
    DisplacementMaterialData& displacement = displacements_[index];
    if (displacement != record.displacement) {
        // Compared before the stored value is overwritten. A change that leaves the map the same
        // rebuilds the tree but does not raise the map level.
        if (!displacement.sameDisplacementMap(record.displacement)) displacementMapsChanged_ = true;
        displacement = record.displacement;
        treeDirty_ = true;
    }
    // Only whether there is rounding is kept: going from 0 to 0.1 marks the tree, going from 0.1
    // to 0.2 does not.
    const uint8_t rounded = record.edgeRounding != 0.0f ? 1 : 0;
    if (rounded != roundedEdges_[index]) {
        roundedEdges_[index] = rounded;
        treeDirty_ = true;
    }
    EmitterMaterialData candidate = record.emitter;
    // A displaced material is stored with sampling rate 0. This uses the displacement updated
    // above and comes before the comparison, so the same record sent twice is not taken for a
    // change.
    if (displacement.enabled) candidate.samplingRate = 0.0f;
    EmitterMaterialData& stored = emitters_[index];
    if (candidate.kind != stored.kind || candidate.power != stored.power ||
        candidate.surfaceBrightness != stored.surfaceBrightness || candidate.samplingRate != stored.samplingRate) {
        stored = candidate;
        emittersChanged_ = true;
    }
}

// ---- baking visibility ----

SceneGraph::Visibility& SceneGraph::writableVisibility() {
    // Copies the bits if someone else holds the table, so data already handed out does not change.
    // The level is not raised here; callers set it themselves.
    if (bakingVisibility_ == nullptr)
        bakingVisibility_ = RefPtr<Visibility>(new Visibility());
    else if (!bakingVisibility_->isUniquelyHeld())
        bakingVisibility_ = RefPtr<Visibility>(new Visibility(static_cast<const std::vector<bool>&>(*bakingVisibility_)));
    return *bakingVisibility_;
}

void SceneGraph::setVisibilityBit(uint32_t layer, bool value) {
    // An unchanged bit causes neither a copy nor a new level.
    if (bakingVisibility_ != nullptr && layer < bakingVisibility_->size() && (*bakingVisibility_)[layer] == value)
        return;
    Visibility& bits = writableVisibility();
    // Bits skipped by the growth are false: with 2 bits present, setting layer 4 makes 5, and
    // layers 2 and 3 are not visible.
    if (layer >= bits.size()) bits.resize(layer + 1, false);
    bits[layer] = value;
    bakingVisibilityChangeLevel_ = changeLevel_;
}

// Reports the pin registered for the object, or its geometry node when there is no pin. An index
// out of range returns false with both results null.
bool SceneGraph::pickObject(uint32_t objectIndex, NodePin*& pin, NodeItem*& item) const {
    pin = nullptr;
    item = nullptr;
    if (objectIndex >= layerGeometry_.size()) return false;
    pin = objectLayerCompiler_->pinOf(objectIndex);
    if (pin == nullptr) item = layerGeometry_[objectIndex];
    return true;
}

// A layer is baked when its group is the chosen one and its geometry has an array for the chosen
// UV set. Sets 2 and 3 have their own attributes; any other number, 1 included, uses the first.
bool SceneGraph::isBakedLayer(uint32_t layer, int32_t group) const {
    if (group != bakingGroupId_ || layer >= layerGeometry_.size()) return false;
    const Node* geometry = layerGeometry_[layer];
    const AttributeId uvs = uvSet_ == 2 ? A_UVWS_2 : uvSet_ == 3 ? A_UVWS_3 : A_UVWS;
    const std::optional<uint32_t> position = geometry->attributes().infoSet().positionOf(uvs);
    return position && geometry->attributes().attributeIx(*position).arrayObject() != nullptr;
}

// Called by the layer compiler when a group changes and by rebuildBakingVisibility() for every
// layer. Group 0 means that no visibility is kept, so nothing is stored.
void SceneGraph::bakingGroupChanged(uint32_t layer, int32_t group) {
    if (bakingGroupId_ == 0) return;
    setVisibilityBit(layer, isBakedLayer(layer, group));
}

void SceneGraph::rebuildBakingVisibility() {
    if (bakingGroupId_ == 0) {
        // Without a baking group the table is dropped, and the level still rises so that readers
        // notice.
        bakingVisibility_ = nullptr;
        bakingVisibilityChangeLevel_ = changeLevel_;
        return;
    }
    if (bakingVisibility_ == nullptr) bakingVisibility_ = RefPtr<Visibility>(new Visibility());
    // A new table starts with one false bit per registered layer. Its level is set here because
    // layers that all stay false write no bit below and would not raise it.
    if (bakingVisibility_->empty()) {
        Visibility& bits = writableVisibility();
        bakingVisibilityChangeLevel_ = changeLevel_;
        bits.resize(objectLayerCompiler_->layerCount(), false);
    }
    // An existing table is corrected bit by bit, so its level rises only if the new group or UV
    // set really changes a layer.
    for (uint32_t i = 0; i < layerGeometry_.size(); ++i) bakingGroupChanged(i, objectLayerCompiler_->bakingGroupOf(i));
}

}  // namespace Veltra
