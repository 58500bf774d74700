// The render target behind the export source interface.
#include "imaging/RenderExportSource.h"

#include "render/target/RenderTarget.h"

using namespace Veltra;

// Forwards each request of the export interface to one render target, so export code can be given
// another source with the same interface. The adapter adds no caching, so each call reflects the
// target's state at that moment, and two calls may differ if the target changes between them. The
// node getters pass on the target's pointers, which the metadata code tests for null before use.
bool RenderTargetExportSource::synchronousTonemap(const RenderPassIdSet& passes, TonemapType type,
                                                  RefPtr<TonemapResult>& result) {
    return mTarget.synchronousTonemap(passes, type, result);
}
RenderResultStatistics RenderTargetExportSource::renderStatistics() const { return mTarget.getRenderResultStatistics(); }
bool RenderTargetExportSource::integrationData(IntegrationData& data) const {
    // The request is fixed to index 0, since the interface gives its callers no way to choose
    // another.
    return mTarget.getIntegrationData(0, data);
}
Vec2<unsigned int> RenderTargetExportSource::filmResolution() const {
    // The resolution is worked out from the target's node by a static function, not asked of the
    // target object itself.
    return RenderTarget::filmResolutionOf(mTarget.renderTargetNode());
}
Node* RenderTargetExportSource::renderTargetNode() const { return mTarget.renderTargetNode(); }
Node* RenderTargetExportSource::filmSettingsNode() const { return mTarget.filmSettingsNode(); }
Node* RenderTargetExportSource::renderLayerNode() const { return mTarget.renderLayerNode(); }
Node* RenderTargetExportSource::cameraNode() const { return mTarget.cameraNode(); }
Node* RenderTargetExportSource::imagerNode() const { return mTarget.imagerNode(); }
Node* RenderTargetExportSource::postProcessingNode() const { return mTarget.postProcessingNode(); }
Node* RenderTargetExportSource::kernelNode() const { return mTarget.kernelNode(); }
Node* RenderTargetExportSource::environmentNode() const { return mTarget.environmentNode(); }
Node* RenderTargetExportSource::visibleEnvironmentNode() const { return mTarget.visibleEnvironmentNode(); }
