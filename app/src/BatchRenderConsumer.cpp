// The batch render consumer and the application's environment for it: completion, stop and failure of the
// command-line render, and the image files written at the sample limit (the EXR files with the render's
// metadata).
#include "app/BatchRenderConsumer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/CommandLineOptions.h"
#include "app/VeltraApp.h"
#include "devices/CudaRenderDeviceManager.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "imaging/ImageSaving.h"
#include "imaging/RenderExportSource.h"
#include "imaging/RenderMetadata.h"
#include "render/TonemapResult.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderDeviceManager.h"
#include "render/settings/RenderPassIdSet.h"
#include "render/target/RenderTarget.h"

namespace Veltra {
namespace {

// Follows a command-line render to its end, then writes the requested images, sets the program's
// return value and quits if the run is meant to exit. The consumer holds the run's state and
// reaches the application only through its environment, which wraps the render target and the
// device manager. Statistics, images, failures and signals are ignored unless registered_ is set,
// and unregister() clears it, so a finished or stopped render is not handled again. Registration
// is made from outside: the consumer is added to the target first and marked as registered
// afterwards.
RenderViewportLockHandler viewportLockHandler = nullptr;

class ApplicationBatchEnvironment : public BatchRenderEnvironment {
public:
    // The application and the target are held by reference and must outlive the environment;
    // devices may be null.
    ApplicationBatchEnvironment(VeltraApp& app, RenderTarget& target, RenderDeviceManager* devices)
        : app_(app), target_(target), devices_(devices) {}

    void removeConsumer(RenderConsumer& consumer) override { target_.removeRenderConsumer(&consumer); }

    // Returns false and leaves statistics untouched as long as the target has no tonemap result.
    bool latestStatistics(RenderResultStatistics& statistics) override {
        RefPtr<TonemapResult> result = target_.getTonemapResult();
        if (!result) return false;
        statistics = result->statistics();
        return true;
    }

    // Without a device manager the failed count is still written, as 0, so a caller that compares
    // the two counts reads no stale value.
    uint32_t activeDeviceCount(uint32_t* failedCount) override {
        if (devices_ == nullptr) {
            if (failedCount != nullptr) *failedCount = 0;
            return 0;
        }
        return devices_->activeDeviceCount(failedCount);
    }

    std::vector<std::string> deviceFailures() override {
        std::vector<std::string> failures;
        // The cast gives null both for a missing manager and for one of another kind; either way
        // the list is empty.
        const auto* manager = dynamic_cast<const CudaRenderDeviceManager*>(devices_);
        if (manager == nullptr) return failures;
        // Active devices without an error message are left out, so an empty list means that none
        // of them reported a reason.
        for (uint32_t index : manager->activeDeviceIndices()) {
            const std::string message = manager->renderDeviceErrorMessage(index);
            if (message.empty()) continue;
            const RenderDevice* device = manager->device(index);
            failures.push_back("Device " + std::to_string(index) + " (" +
                               (device != nullptr ? device->name() : std::string("unknown")) + "): " + message);
        }
        return failures;
    }

    bool writeImage(const BatchImageOutput& output, std::string& error) override {
        // HDR_TONEMAP stays in force for Png16 and ExrTonemapped; the other two kinds replace it.
        TonemapType type = HDR_TONEMAP;
        if (output.kind == BatchImageOutput::Png8) type = LDR_TONEMAP;
        if (output.kind == BatchImageOutput::Exr) type = HDR_TONEMAP_LINEAR;
        RefPtr<TonemapResult> result;
        // The result is tonemapped anew for each output, because the tonemap type depends on the
        // kind of file.
        if (!target_.synchronousTonemap(RenderPassIdSet(RENDER_PASS_BEAUTY), type, result) || !result) {
            error = "Cannot write '" + output.path + "': the render result could not be tonemapped";
            return false;
        }
        RefPtr<TonemapResultBuffer> buffer = result->findBuffer(RENDER_PASS_BEAUTY);
        if (!buffer) {
            error = "Cannot write '" + output.path + "': the render result has no beauty image";
            return false;
        }
        RenderResultStatistics statistics = result->statistics();
        const RenderPassId beauty = RENDER_PASS_BEAUTY;
        // Only the beauty pass goes into the file, so the statistics passed to the save job are
        // narrowed to that pass.
        statistics.setTonemapPasses({&beauty, 1});
        // The EXR files carry the render's metadata, as the render-pass export writes it.
        ImageMetadata metadata;
        if (output.kind == BatchImageOutput::Exr || output.kind == BatchImageOutput::ExrTonemapped) {
            RenderTargetExportSource source(target_);
            metadata = writeRenderMetadata(RenderMetadata(source), {beauty}, {}, kRenderMetadataKey);
        }
        // The job's outcome is known before this method returns, which lets the caller set the
        // return value before it quits.
        ImageSaveJob job(false, FileName(output.path), buffer, statistics, metadata);
        if (!runImageSaveJob(job)) {
            error = "Cannot write '" + output.path + "'";
            return false;
        }
        return true;
    }

    void lockViewportControls(bool locked) override {
        // Without an installed handler, locking and unlocking do nothing.
        if (viewportLockHandler != nullptr) viewportLockHandler(locked);
    }
    void setReturnValue(int value) override { app_.returnValue = value; }
    void quitAfterImageSaves() override { app_.quitAfterImageSaves(); }
    // Descriptor 2 is standard error, the stream that writeProgress() uses; when it is redirected
    // to a file, no progress is written.
    bool progressToTerminal() override { return ::isatty(2) == 1; }
    void writeProgress(const std::string& text) override {
        std::fputs(text.c_str(), stderr);
        // A progress text usually ends without a line break, so it is flushed rather than left to
        // the stream's buffering.
        std::fflush(stderr);
    }
    double now() override {
        // The steady clock is not moved by changes of the system time. Its value has meaning only
        // as a difference between two calls.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

private:
    VeltraApp& app_;
    RenderTarget& target_;
    RenderDeviceManager* devices_;
};

}  // namespace

RenderViewportLockHandler setRenderViewportLockHandler(RenderViewportLockHandler handler) {
    // The previous handler is returned so that a caller can put it back; null uninstalls the
    // handler.
    return std::exchange(viewportLockHandler, handler);
}

std::unique_ptr<BatchRenderEnvironment> makeApplicationBatchEnvironment(VeltraApp& app, RenderTarget& target,
                                                                        RenderDeviceManager* devices) {
    return std::make_unique<ApplicationBatchEnvironment>(app, target, devices);
}

// The time left assumes that the remaining samples take as long as the finished ones: 250 of 1000
// spp after 30 s gives 30 * 750 / 250 = 90 s, shown as 00:01:30.
std::string batchProgressLine(const RenderResultStatistics& statistics) {
    const uint32_t done = statistics.samplesPerPixel(RENDER_PASS_BEAUTY);
    const uint32_t maximum = statistics.maxSamplesPerPixel(RENDER_PASS_BEAUTY);
    const double rate = statistics.samplesPerSecond(RENDER_PASS_BEAUTY);
    double left = 0.0;
    // With no sample done the division would be by zero, and with done above maximum the unsigned
    // subtraction would wrap; in both cases the time left stays 0.
    if (done > 0 && done < maximum && statistics.renderTime > 0.0)
        left = statistics.renderTime * static_cast<double>(maximum - done) / static_cast<double>(done);
    const long seconds = std::lround(std::max(0.0, left));
    char line[128];
    std::snprintf(line, sizeof line, "Rendering: %u/%u spp, %.2f Msamples/s, %02ld:%02ld:%02ld left", done, maximum,
                  rate / 1.0e6, seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return line;
}

std::string batchFinishedLine(const RenderResultStatistics& statistics) {
    const uint32_t done = statistics.samplesPerPixel(RENDER_PASS_BEAUTY);
    // The average over the whole render: 1920 x 1080 pixels at 100 spp in 10 s are 20.736
    // Msamples/s. The first factor is a double, so the product of pixels and samples cannot
    // overflow an integer.
    const double rate = statistics.renderTime > 0.0 ? double(statistics.size.x) * statistics.size.y * done /
                                                          statistics.renderTime
                                                    : 0.0;
    char line[160];
    std::snprintf(line, sizeof line, "Render finished: %u x %u pixels, %u spp in %.3f s of rendering, %.3f Msamples/s",
                  statistics.size.x, statistics.size.y, done, statistics.renderTime, rate / 1.0e6);
    return line;
}

std::vector<BatchImageOutput> requestedImageOutputs(const CommandLineOptions& options) {
    std::vector<BatchImageOutput> outputs;
    const std::pair<const TextArg*, BatchImageOutput::Kind> named[] = {
        {&options.outputPng, BatchImageOutput::Png8},
        {&options.outputPng16, BatchImageOutput::Png16},
        {&options.outputExr, BatchImageOutput::Exr},
        {&options.outputExrTm, BatchImageOutput::ExrTonemapped},
    };
    // The files are written in the order of this table, whatever the order on the command line. An
    // option without a path adds no output.
    for (const auto& [option, kind] : named) {
        std::string path;
        if (CommandLineOptions::getString(*option, path) && !path.empty()) outputs.push_back({kind, path});
    }
    return outputs;
}

// A run without a window quits when it is done even if the exit option was not given. Null options
// mean no image outputs.
BatchRenderConsumer::BatchRenderConsumer(const CommandLineOptions* options,
                                         std::unique_ptr<BatchRenderEnvironment> environment)
    : BatchRenderConsumer((options != nullptr && options->exit.getValue()) || veltraApp.window == nullptr,
                          options != nullptr ? requestedImageOutputs(*options) : std::vector<BatchImageOutput>(),
                          std::move(environment)) {}

BatchRenderConsumer::BatchRenderConsumer(bool exitWhenDone, std::vector<BatchImageOutput> outputs,
                                         std::unique_ptr<BatchRenderEnvironment> environment)
    : exitWhenDone_(exitWhenDone), outputs_(std::move(outputs)), environment_(std::move(environment)) {}

// Detaches a consumer that is still registered, so the target keeps no pointer to a destroyed
// object.
BatchRenderConsumer::~BatchRenderConsumer() { unregister(); }

void BatchRenderConsumer::unregister() {
    // Both flags are cleared before the call they guard, so repeated calls unlock and remove once.
    // The unlock comes before the registration check and therefore happens for an unregistered
    // consumer too.
    if (std::exchange(viewportsLocked_, false)) environment_->lockViewportControls(false);
    if (!registered_) return;
    registered_ = false;
    environment_->removeConsumer(*this);
}

void BatchRenderConsumer::lockViewportsWhileWatching() {
    // Once the consumer has unregistered, the unlock that belongs to the end of the render has
    // passed, so no new lock is taken.
    if (!registered_ || viewportsLocked_) return;
    viewportsLocked_ = true;
    environment_->lockViewportControls(true);
}

void BatchRenderConsumer::quit() { environment_->quitAfterImageSaves(); }

// A stopped render writes no images, leaves the return value alone and does not quit.
void BatchRenderConsumer::onRenderStop() { unregister(); }

void BatchRenderConsumer::onNewStatistics() {
    if (!registered_ || !environment_->progressToTerminal()) return;
    const double now = environment_->now();
    // Redraws are at least a quarter of a second apart: after a line at 10.0 s, one at 10.2 s is
    // dropped and one at 10.3 s is shown. A negative lastProgress_ lets the first line through.
    if (lastProgress_ >= 0.0 && now - lastProgress_ < 0.25) return;
    RenderResultStatistics statistics;
    if (!environment_->latestStatistics(statistics)) return;
    // The time is stored only once statistics were obtained, so a call without a result does not
    // use up the interval.
    lastProgress_ = now;
    progressShown_ = true;
    // The carriage return goes back to the start of the terminal line and the closing escape
    // sequence erases what a longer earlier text left behind.
    std::string text(1, '\r');
    text += batchProgressLine(statistics);
    text += "\x1b[K";
    environment_->writeProgress(text);
}

void BatchRenderConsumer::onNewImage() {
    if (!registered_) return;
    RenderResultStatistics statistics;
    if (!environment_->latestStatistics(statistics)) return;
    // Images that arrive before the beauty pass is finished are passed over.
    if (!statistics.finished(RENDER_PASS_BEAUTY)) return;
    // Unregistering comes before the writes, so an image that arrives during them cannot write the
    // files a second time.
    unregister();
    // The last progress line ends with a line break, so that the text after it starts on a line of
    // its own.
    if (environment_->progressToTerminal())
        environment_->writeProgress(std::string(progressShown_ ? "\r" : "") + batchProgressLine(statistics) + "\x1b[K\n");
    logLine(batchFinishedLine(statistics));
    bool allWritten = true;
    // A file that fails is reported and the loop goes on, so the remaining files are still
    // written.
    for (const BatchImageOutput& output : outputs_) {
        std::string error;
        if (!environment_->writeImage(output, error)) {
            showMessageBox("Automation Error", error, nullptr, 1);
            allWritten = false;
        }
    }
    // Must come before quit(). Missing assets make the run fail even when every file was written.
    if (!allWritten || assetsFailed_) environment_->setReturnValue(1);
    if (exitWhenDone_) quit();
}

void BatchRenderConsumer::stoppedBySignal(int signalNumber) {
    // A signal that comes after the render has finished reports nothing.
    if (!registered_) return;
    unregister();
    showMessageBoxF("Render Stopped", MESSAGE_BOX_WARNING, "The render was stopped by signal %d before it finished.",
                    signalNumber);
}

void BatchRenderConsumer::onRenderFailure() {
    if (!registered_) return;
    uint32_t failed = 0;
    const uint32_t active = environment_->activeDeviceCount(&failed);
    // The render goes on while one active device still works: with 2 active and 1 failed it
    // returns here, with 2 of 2 failed it reports. No active device gives 0 > 0, which is false,
    // and is reported as well.
    if (active > failed) return;
    std::string reason = active == 0 ? "No render device is active." : "The render failed on every device.";
    for (const std::string& failure : environment_->deviceFailures()) reason += "\n" + failure;
    showMessageBox("Render Error", reason, nullptr, 1);
    if (exitWhenDone_) {
        environment_->setReturnValue(1);
        quit();
        return;
    }
    // The program stays open in this case; detaching keeps further failures from being reported
    // again.
    unregister();
}

}  // namespace Veltra
