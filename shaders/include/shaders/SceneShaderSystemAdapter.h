// The shader system behind the scene graph's shader-system interface: one ShaderSystem per scene graph, with
// the root items it was handed kept beside it. The library installs a factory of these when it is loaded.
#pragma once

#include <memory>

#include "render/scenegraph/SceneShaderSystem.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

class SceneShaderSystemAdapter : public SceneShaderSystem, private ShaderSystemObserver {
public:
    SceneShaderSystemAdapter();
    ~SceneShaderSystemAdapter() override;

    void setObserver(SceneShaderSystemObserver* observer) override { observer_ = observer; }
    void compile(uint64_t changeLevel) override;
    void update(uint64_t changeLevel) override { system_->update(changeLevel); }
    void invalidate() override { system_->invalidate(); }
    uint64_t changeLevel() const override { return system_->changeLevel(); }
    void setRootItem(RootItem root, NodeItem* item) override;
    void setRootItemDeferred(RootItem root, NodeItem* item) override;
    NodeItem* rootItem(RootItem root) const override { return roots_[root]; }
    uint32_t addMaterial(NodeItem* item, NodePin* pin) override { return system_->addMaterial(item, pin); }
    uint32_t addPreviewMaterial(NodeItem* item) override { return system_->addMaterial(item, nullptr); }
    uint32_t addMedium(NodeItem* item, NodePin* pin) override { return system_->addMedium(item, pin); }
    MaterialGeometryRecord materialInfo(uint32_t materialIndex) const override;
    bool materialPin(uint32_t index, bool volume, NodePin*& pin) const override;
    uint32_t materialCount() const override { return static_cast<uint32_t>(system_->materials().size()); }
    SceneGraphRootEntries rootEntries() const override;
    void fillSnapshot(ShaderSystemData& data) override { system_->fillShaderSystemData(data); }

    ShaderSystem& system() { return *system_; }

private:
    void onMaterialChanged(uint64_t position, const MaterialGeometryRecord& record) override;

    std::unique_ptr<ShaderSystem> system_;
    SceneShaderSystemObserver* observer_ = nullptr;
    NodeItem* roots_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace Veltra
