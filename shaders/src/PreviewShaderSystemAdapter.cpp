// The previews' shader system: one ShaderSystem per preview, snapshots filled on request, and the factory
// installed behind the preview services when the library is loaded.
#include "shaders/PreviewShaderSystemAdapter.h"

namespace Veltra {

PreviewShaderSystemAdapter::PreviewShaderSystemAdapter() : system_(std::make_unique<ShaderSystem>()) {}

uint16_t PreviewShaderSystemAdapter::compilePreviewGraph(NodeItem& item, uint64_t changeLevel) {
    return system_->compilePreviewGraph(&item, changeLevel);
}

RefPtr<RefCounter> PreviewShaderSystemAdapter::shaderData() const {
    auto shared = makeRef<SharedShaderSystemData>();
    system_->fillShaderSystemData(shared->data);
    return shared;
}

uint8_t PreviewShaderSystemAdapter::firstMaterialFlags() const {
    const MaterialGeometryRecord* record = system_->materialInfo(0);
    if (record == nullptr) return 0;
    return static_cast<uint8_t>(((record->specularOnly & 1) << 1) | (record->smooth & 1));
}

void PreviewShaderSystemAdapter::applyChanges(uint64_t changeLevel) { system_->update(changeLevel); }

uint64_t PreviewShaderSystemAdapter::lastCompiledLevel() const { return system_->changeLevel(); }

std::unique_ptr<PreviewShaderSystem> PreviewShaderSystemAdapterFactory::createShaderSystem() {
    return std::make_unique<PreviewShaderSystemAdapter>();
}

namespace {

// Never destroyed: previews may still ask for a system while the process exits.
PreviewShaderSystemAdapterFactory* const factory = new PreviewShaderSystemAdapterFactory;
[[maybe_unused]] const bool previewFactoryRegistered = (PreviewServices::setShaderSystemFactory(factory), true);

}  // namespace

}  // namespace Veltra
