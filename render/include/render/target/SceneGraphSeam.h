// How the render target reaches the scene graph of what it renders: it hands the graph its inputs (the
// animation record, the previewed geometry and material, the two environment roots, the baking camera's group
// and UV set, the kernel's texture root), has it follow the edits up to a change level, and reads back the
// levels at which its parts last changed and the shader entries compiled for the roots. SceneGraph
// implements it; NullSceneGraph is a graph whose parts never change.
#pragma once

#include <cstdint>

#include "foundation/RefCounter.h"
#include "render/settings/AnimationSettings.h"
#include "render/settings/KernelSettings.h"

class IntegrationData;

namespace Veltra {

class Node;
class NodeItem;
class NodePin;

struct SceneGraphInputs {
    RefPtr<const AnimationSettings> animation;
    NodeItem* geometry = nullptr;
    NodeItem* material = nullptr;
    Node* environment = nullptr;
    Node* visibleEnvironment = nullptr;
    int32_t bakingGroupId = 0;
    int32_t uvSet = 0;
    Node* kernelTextureRoot = nullptr;

    // Whether the scene graph must re-test anything (the animation record is compared by value).
    bool sameAs(const SceneGraphInputs& other) const;
};

// The shader-table entries and tags the shader system compiled for the graph's roots.
struct SceneGraphRootEntries {
    int16_t environmentEntry = KernelSettingsData::kNoEntry;
    int16_t environmentTag = 0;
    int16_t visibleEnvironmentEntry = KernelSettingsData::kNoEntry;
    int16_t visibleEnvironmentTag = 0;
    int16_t kernelTextureEntry = KernelSettingsData::kNoEntry;
};

class SceneGraphSeam {
public:
    virtual ~SceneGraphSeam() = default;

    // Takes new inputs; the parts they feed are marked for the next update.
    virtual void setInputs(const SceneGraphInputs& inputs) = 0;
    // Follows every edit and input change; the parts that changed get the level.
    virtual void update(uint64_t changeLevel) = 0;
    // The largest level of its parts, its shader system and its object layers.
    virtual uint64_t latestChangeLevel() const = 0;
    // The level at which the tree of visible items last changed.
    virtual uint64_t treeChangeLevel() const = 0;
    // The root of the geometry the graph shows, or null.
    virtual NodeItem* geometryRoot() const = 0;
    virtual SceneGraphRootEntries rootEntries() const = 0;
    // Fills the shader tables and the object layers of a snapshot.
    virtual void fillSnapshot(IntegrationData& snapshot) const = 0;

    // Picks: the pin behind a material index of the shader system's material list (or, for a volume hit, of
    // its volume media list), and the pin or geometry item behind an object index of the object layers. False
    // for an index the lists do not hold; such a hit is skipped.
    virtual bool pickMaterial(uint32_t materialIndex, bool volume, NodePin*& pin) const {
        (void)materialIndex, (void)volume, (void)pin;
        return false;
    }
    virtual bool pickObject(uint32_t objectIndex, NodePin*& pin, NodeItem*& item) const {
        (void)objectIndex, (void)pin, (void)item;
        return false;
    }
};

// A scene graph that holds its inputs and nothing else: no part ever changes.
class NullSceneGraph : public SceneGraphSeam {
public:
    void setInputs(const SceneGraphInputs& inputs) override { inputs_ = inputs; }
    void update(uint64_t) override {}
    uint64_t latestChangeLevel() const override { return 0; }
    uint64_t treeChangeLevel() const override { return 0; }
    NodeItem* geometryRoot() const override { return inputs_.geometry; }
    SceneGraphRootEntries rootEntries() const override { return {}; }
    void fillSnapshot(IntegrationData&) const override {}

private:
    SceneGraphInputs inputs_;
};

}  // namespace Veltra
