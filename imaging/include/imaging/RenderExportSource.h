// What the render-pass export and the render metadata read from the render target: the synchronous tonemap,
// the nodes it renders with, its statistics and its integration data. The render target itself answers
// through RenderTargetExportSource; tests give their own.
#pragma once

#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "render/RenderTypes.h"
#include "render/TonemapResult.h"
#include "render/integration/IntegrationData.h"
#include "render/settings/RenderPassIdSet.h"

namespace Veltra {
class Node;
class RenderTarget;
}  // namespace Veltra

class RenderExportSource {
public:
    virtual ~RenderExportSource() = default;

    virtual bool synchronousTonemap(const RenderPassIdSet& passes, Veltra::TonemapType type,
                                    RefPtr<TonemapResult>& result) = 0;
    virtual Veltra::RenderResultStatistics renderStatistics() const = 0;
    // The current integration data; false when there is none.
    virtual bool integrationData(IntegrationData& data) const = 0;
    virtual Veltra::Vec2<unsigned int> filmResolution() const = 0;

    virtual Veltra::Node* renderTargetNode() const = 0;
    virtual Veltra::Node* filmSettingsNode() const = 0;
    virtual Veltra::Node* renderLayerNode() const = 0;
    virtual Veltra::Node* cameraNode() const = 0;
    virtual Veltra::Node* imagerNode() const = 0;
    virtual Veltra::Node* postProcessingNode() const = 0;
    virtual Veltra::Node* kernelNode() const = 0;
    virtual Veltra::Node* environmentNode() const = 0;
    virtual Veltra::Node* visibleEnvironmentNode() const = 0;
};

// The application's render target as an export source.
class RenderTargetExportSource : public RenderExportSource {
public:
    explicit RenderTargetExportSource(Veltra::RenderTarget& target) : mTarget(target) {}

    bool synchronousTonemap(const RenderPassIdSet& passes, Veltra::TonemapType type,
                            RefPtr<TonemapResult>& result) override;
    Veltra::RenderResultStatistics renderStatistics() const override;
    bool integrationData(IntegrationData& data) const override;
    Veltra::Vec2<unsigned int> filmResolution() const override;

    Veltra::Node* renderTargetNode() const override;
    Veltra::Node* filmSettingsNode() const override;
    Veltra::Node* renderLayerNode() const override;
    Veltra::Node* cameraNode() const override;
    Veltra::Node* imagerNode() const override;
    Veltra::Node* postProcessingNode() const override;
    Veltra::Node* kernelNode() const override;
    Veltra::Node* environmentNode() const override;
    Veltra::Node* visibleEnvironmentNode() const override;

private:
    Veltra::RenderTarget& mTarget;
};
