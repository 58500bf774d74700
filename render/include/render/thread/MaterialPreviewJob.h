// The material preview request a render thread works on: it renders preview passes on the device's preview
// texture set until the request's sample target is reached, tonemaps the image and hands it to the request's
// callback through the preview manager. One step runs for at most about a second, so film work keeps flowing;
// a step that finishes a request takes the next pending one at once.
#pragma once

#include <cstdint>
#include <memory>

#include "nodetypes/preview/MaterialPreviewManager.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderError.h"
#include "render/thread/PreviewShaderData.h"

namespace Veltra {

class MaterialPreviewJob {
public:
    static constexpr uint32_t kStepBudgetMs = 1000;

    // Takes the oldest pending request and attaches a new job to it; null when none is pending or the manager
    // no longer knows the request.
    static std::unique_ptr<MaterialPreviewJob> create(MaterialPreviewManager& manager);
    // Reloads the job with another request.
    void load(const PreviewRequest& request, uint32_t id);
    // One preview step on the device; the device's answer to ending the preview.
    RenderError run(RenderDevice& device);

    bool isFinished() const { return finished_ != 0; }
    uint32_t requestId() const { return requestId_; }
    uint32_t totalSamples() const { return totalSamples_; }
    uint32_t passCount() const { return passCount_; }

    // Replaces the millisecond counter of the step budget (tests); null restores it.
    using MillisecondClock = uint32_t (*)();
    static void setClockForTesting(MillisecondClock clock);

private:
    explicit MaterialPreviewJob(MaterialPreviewManager& manager) : manager_(&manager) {}
    // Delivers no result and finishes the job.
    void fail();
    // Starts the device on a new request; false when the request failed.
    bool setUpRequest(RenderDevice& device);
    // Tonemaps and delivers the image at the current samples.
    void deliver(RenderDevice& device);

    MaterialPreviewManager* const manager_;
    PreviewShaderData previewData_;
    uint32_t totalSamples_ = 0;
    uint32_t passCount_ = 0;
    int32_t finished_ = 0;
    uint32_t requestId_ = 0;
};

}  // namespace Veltra
