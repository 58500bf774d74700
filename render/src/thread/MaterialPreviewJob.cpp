// A render thread's material preview job: taking and reloading requests, the preview step with its one-second
// budget, and the adapter that hands a tonemapped preview to the requester.
#include "render/thread/MaterialPreviewJob.h"

#include <algorithm>
#include <atomic>

#include <juce_core/juce_core.h>

#include "render/TonemapResult.h"

namespace Veltra {

namespace {

// Renders material previews in time-limited steps on a device lent by the render thread. A job is
// created from a waiting request, and run sets it up, adds passes until the wanted samples are
// reached, delivers the tonemapped result and moves on to the next request while time remains.
// Progress lives in the job between steps: passCount_ at 0 means set-up is still due, and a
// nonzero finished_ means the current request is closed. Device failures close a request with a
// null result.
std::atomic<MaterialPreviewJob::MillisecondClock> testClock{nullptr};

uint32_t nowMs() {
    // The pointer is loaded once, so the test and the call see the same clock even if it is
    // exchanged in between.
    const MaterialPreviewJob::MillisecondClock clock = testClock.load();
    return clock != nullptr ? clock() : juce::Time::getMillisecondCounter();
}

// A tonemapped preview as the requester reads it.
class TonemappedPreview : public PreviewResult {
public:
    explicit TonemappedPreview(RefPtr<TonemapResult> result) : result_(std::move(result)) {}
    uint32_t width() const override { return result_->statistics().size.x; }
    uint32_t height() const override { return result_->statistics().size.y; }
    uint32_t beautySamplesPerPixel() const override { return result_->statistics().beautySamplesPerPixel; }
    bool isHdr() const override { return result_->statistics().isHdr; }
    uint32_t bufferCount() const override { return static_cast<uint32_t>(result_->bufferCount()); }
    const uint8_t* bufferAt(uint32_t index) const override {
        // An index past the end yields null here and a pitch of 0 below.
        return index < result_->bufferCount() ? result_->buffers()[index]->buffer() : nullptr;
    }
    uint64_t bufferPitch(uint32_t index) const override {
        return index < result_->bufferCount() ? result_->buffers()[index]->pitch() : 0;
    }

private:
    // This reference keeps the buffers alive whose raw pointers bufferAt hands out; they must not
    // outlive it.
    RefPtr<TonemapResult> result_;
};

}  // namespace

void MaterialPreviewJob::setClockForTesting(MillisecondClock clock) { testClock = clock; }

std::unique_ptr<MaterialPreviewJob> MaterialPreviewJob::create(MaterialPreviewManager& manager) {
    PreviewRequest request;
    uint32_t id = 0;
    manager.takeRequest(request, id);
    if (id == 0) return nullptr;
    std::unique_ptr<MaterialPreviewJob> job(new MaterialPreviewJob(manager));
    job->load(request, id);
    // The job is fully loaded before the manager learns of it. If the manager refuses the target,
    // the job is destroyed and the caller gets null.
    if (!manager.setRequestTarget(id, job.get())) return nullptr;
    return job;
}

void MaterialPreviewJob::load(const PreviewRequest& request, uint32_t id) {
    PreviewKernelData& data = previewData_.kernelData;
    // The defaults come first, because they would overwrite the request's values if loaded later.
    data.loadDefaults();
    data.previewResolution = {static_cast<int>(request.width), static_cast<int>(request.height)};
    const bool alpha = request.previewType == PreviewType::PLANE_WITH_ALPHA;
    data.setParameters(static_cast<int32_t>(request.maxSamples), alpha, request.objectSize);
    data.kernel.payload.previewObjectType = static_cast<int32_t>(request.previewType);
    data.kernel.payload.previewRootEntry = static_cast<int16_t>(request.rootNode);
    data.kernel.payload.previewFlag = request.materialFlags != 0;
    previewData_.shaderData = request.shaderData;
    requestId_ = id;
    totalSamples_ = 0;
    passCount_ = 0;
    finished_ = 0;
}

// Closes the request whatever deliverResult returns, unlike deliver, which can leave it open.
void MaterialPreviewJob::fail() {
    manager_->deliverResult(requestId_, nullptr);
    finished_ = 1;
}

bool MaterialPreviewJob::setUpRequest(RenderDevice& device) {
    const Vec2<int> resolution = previewData_.kernelData.previewResolution;
    if (resolution.x > 0 && resolution.y > 0) {
        if (!device.allocatePreviewBuffer({uint32_t(resolution.x), uint32_t(resolution.y)})) {
            fail();
            return false;
        }
        device.clearPreviewBuffer();
    } else {
        // A request without an area, such as width 0, is not an error: it drops the buffer and
        // still uploads its data.
        device.freePreviewBuffer();
    }
    totalSamples_ = 0;
    if (device.uploadPreviewData(&previewData_) != RENDER_ERROR_NONE) {
        fail();
        return false;
    }
    return true;
}

void MaterialPreviewJob::deliver(RenderDevice& device) {
    const PreviewKernelData& data = previewData_.kernelData;
    RenderResultStatistics statistics;
    // Negative values are raised to 0 before the conversion, since -1 would turn into 4294967295.
    statistics.size = {uint32_t(std::max(data.previewResolution.x, 0)), uint32_t(std::max(data.previewResolution.y, 0))};
    statistics.subsampleMode = 1;
    statistics.beautySamplesPerPixel = totalSamples_;
    statistics.beautyMaxSamplesPerPixel = uint32_t(std::max(data.previewMaxSamples, 0));
    const RenderPassId beauty[] = {RENDER_PASS_BEAUTY};
    statistics.setTonemapPasses(beauty);
    RefPtr<TonemapResult> result(new TonemapResult(statistics));
    if (!device.tonemapPreview(totalSamples_, *result)) {
        fail();
        return;
    }
    // A refused result leaves the request open with its samples kept. If 64 samples are refused
    // and the manager then wants 256, the next step continues from 64.
    finished_ = manager_->deliverResult(requestId_, RefPtr<PreviewResult>(new TonemappedPreview(result))) ? 1 : 0;
}

RenderError MaterialPreviewJob::run(RenderDevice& device) {
    const RenderError begun = device.beginPreview();
    if (begun != RENDER_ERROR_NONE) {
        fail();
        return begun;
    }
    const uint32_t deadline = nowMs() + kStepBudgetMs;
    // The signed difference survives the wrap of the millisecond counter. With a budget of 1000 at
    // time 4294967000 the deadline is 704; the difference is still 1000 then, and reaches 0 when
    // the counter shows 704.
    const auto timeLeft = [deadline] { return static_cast<int32_t>(deadline - nowMs()) > 0; };
    while (timeLeft()) {
        // The result can be ignored, because a failed set-up has set finished_ and the steps below
        // check that.
        if (passCount_ == 0 && finished_ == 0) setUpRequest(device);
        if (finished_ == 0) {
            uint32_t wanted = 0;
            // The wanted sample count is read again on each turn, so it can change while the
            // preview is running. If requestState returns false, the job closes without
            // delivering.
            if (manager_->requestState(requestId_, wanted))
                previewData_.kernelData.previewMaxSamples = static_cast<int32_t>(wanted);
            else
                finished_ = 1;
        }
        const uint32_t target = uint32_t(std::max(previewData_.kernelData.previewMaxSamples, 0));
        // At least one pass runs even for a target of 0. The time is checked between passes, so a
        // single pass can overrun the deadline.
        while (finished_ == 0 && (passCount_ == 0 || totalSamples_ < target) && timeLeft()) {
            ++passCount_;
            uint32_t done = 0;
            if (!device.renderPreview(previewData_, passCount_, done)) {
                fail();
                break;
            }
            totalSamples_ += done;
        }
        if (finished_ == 0 && passCount_ > 0 && totalSamples_ >= target) deliver(device);
        if (finished_ != 0) {
            PreviewRequest next;
            uint32_t id = 0;
            // The same job object takes the next request in the remaining time. Without one,
            // finished_ stays set and the render thread discards the job.
            manager_->takeRequest(next, id);
            if (id == 0 || !manager_->setRequestTarget(id, this)) break;
            load(next, id);
            continue;
        }
        // Reached with enough samples when the delivery was refused; leaving avoids offering the
        // same result repeatedly within this step.
        if (passCount_ > 0 && totalSamples_ >= target) break;
    }
    return device.endPreview();
}

}  // namespace Veltra
