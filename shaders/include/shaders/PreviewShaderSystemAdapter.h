// The shader system behind the material previews' shader-system interface: each preview owns one
// ShaderSystem, and every snapshot it hands out is one ShaderSystemData behind a counted reference
// (SharedShaderSystemData). The library installs a factory of these when it is loaded.
#pragma once

#include <memory>

#include "nodetypes/services/PreviewServices.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

class PreviewShaderSystemAdapter : public PreviewShaderSystem {
public:
    PreviewShaderSystemAdapter();

    uint16_t compilePreviewGraph(NodeItem& item, uint64_t changeLevel) override;
    // A SharedShaderSystemData filled from the system.
    RefPtr<RefCounter> shaderData() const override;
    // Word 2 of material position 0: bit 0 smooth, bit 1 specular only; 0 without a material.
    uint8_t firstMaterialFlags() const override;
    void applyChanges(uint64_t changeLevel) override;
    uint64_t lastCompiledLevel() const override;

    ShaderSystem& system() { return *system_; }

private:
    std::unique_ptr<ShaderSystem> system_;
};

class PreviewShaderSystemAdapterFactory : public PreviewShaderSystemFactory {
public:
    std::unique_ptr<PreviewShaderSystem> createShaderSystem() override;
};

}  // namespace Veltra
