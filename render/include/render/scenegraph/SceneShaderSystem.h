// The shader system as the scene graph drives it: full compiles, updates of changed items, the three root
// items (environment, visible environment, kernel texture), one material or medium index per use met while
// the tree is built and the geometry record of each. The shader library implements it over its ShaderSystem
// and installs a factory; without one the scene graph uses a stand-in that hands out indices of the default
// material and compiles nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "render/MaterialGeometryRecord.h"
#include "render/target/SceneGraphSeam.h"

class ShaderSystemData;

namespace Veltra {

class NodeItem;
class NodePin;

// Told while changed items are recompiled, once per material index whose geometry record changed.
class SceneShaderSystemObserver {
public:
    virtual void onMaterialChanged(uint32_t materialIndex, const MaterialGeometryRecord& record) = 0;

protected:
    ~SceneShaderSystemObserver() = default;
};

class SceneShaderSystem {
public:
    enum RootItem : int32_t { ROOT_ENVIRONMENT = 0, ROOT_VISIBLE_ENVIRONMENT = 1, ROOT_KERNEL_TEXTURE = 2 };

    virtual ~SceneShaderSystem() = default;

    virtual void setObserver(SceneShaderSystemObserver* observer) = 0;
    // Full recompilation: every material index and the root items are forgotten; the level is its change level.
    virtual void compile(uint64_t changeLevel) = 0;
    // Rebuilds when marked, otherwise recompiles the changed items in place.
    virtual void update(uint64_t changeLevel) = 0;
    // Stops observing, marks a full rebuild and forgets pending changes (once until the next rebuild).
    virtual void invalidate() = 0;
    virtual uint64_t changeLevel() const = 0;

    // A differing root item is stored and, when not null, compiled at once.
    virtual void setRootItem(RootItem root, NodeItem* item) = 0;
    // A differing root item is stored and marks a full rebuild; nothing is compiled.
    virtual void setRootItemDeferred(RootItem root, NodeItem* item) = 0;
    virtual NodeItem* rootItem(RootItem root) const = 0;

    // The index of a material use: the item (null: the default material) with the pin it came through.
    virtual uint32_t addMaterial(NodeItem* item, NodePin* pin) = 0;
    // The previewed material, added without a pin.
    virtual uint32_t addPreviewMaterial(NodeItem* item) = 0;
    virtual uint32_t addMedium(NodeItem* item, NodePin* pin) = 0;
    // The geometry record of a material index (the default record for an index it does not know).
    virtual MaterialGeometryRecord materialInfo(uint32_t materialIndex) const = 0;
    // The pin behind an index of the material list (or, for a volume, of the volume media list); the pin may be
    // null. False for an index the list does not hold.
    virtual bool materialPin(uint32_t index, bool volume, NodePin*& pin) const {
        (void)index, (void)volume;
        pin = nullptr;
        return false;
    }
    virtual uint32_t materialCount() const = 0;

    virtual SceneGraphRootEntries rootEntries() const = 0;
    // Points the snapshot at the current tables.
    virtual void fillSnapshot(ShaderSystemData& data) = 0;
};

using SceneShaderSystemFactory = std::unique_ptr<SceneShaderSystem> (*)();
// Installs the factory (null restores the stand-in); returns the previous one.
SceneShaderSystemFactory setSceneShaderSystemFactory(SceneShaderSystemFactory factory);
// A shader system from the installed factory, or the stand-in.
std::unique_ptr<SceneShaderSystem> createSceneShaderSystem();

// The stand-in: every use gets the next index, every record is the default one, nothing is compiled.
class NullSceneShaderSystem : public SceneShaderSystem {
public:
    void setObserver(SceneShaderSystemObserver*) override {}
    void compile(uint64_t changeLevel) override;
    void update(uint64_t changeLevel) override;
    void invalidate() override { rebuildPending_ = true; }
    uint64_t changeLevel() const override { return changeLevel_; }
    void setRootItem(RootItem root, NodeItem* item) override;
    void setRootItemDeferred(RootItem root, NodeItem* item) override;
    NodeItem* rootItem(RootItem root) const override { return roots_[root]; }
    uint32_t addMaterial(NodeItem*, NodePin*) override { return materials_++; }
    uint32_t addPreviewMaterial(NodeItem*) override { return materials_++; }
    uint32_t addMedium(NodeItem*, NodePin*) override { return media_++; }
    MaterialGeometryRecord materialInfo(uint32_t) const override { return {}; }
    uint32_t materialCount() const override { return materials_; }
    SceneGraphRootEntries rootEntries() const override { return {}; }
    void fillSnapshot(ShaderSystemData&) override {}

private:
    uint64_t changeLevel_ = 0;
    bool rebuildPending_ = false;
    uint32_t materials_ = 0;
    uint32_t media_ = 0;
    NodeItem* roots_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace Veltra
