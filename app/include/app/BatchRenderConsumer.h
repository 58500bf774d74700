// Watches the render started from the command line: at the sample limit it writes the requested image
// files and quits, on failure of every active device it shows why and quits with 1, and a stop ends the
// watch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/RefCounter.h"
#include "render/RenderTypes.h"
#include "render/events/RenderConsumer.h"

namespace Veltra {

class CommandLineOptions;
class RenderDeviceManager;
class RenderTarget;
class VeltraApp;

// One image file the command line asked for, with the tonemap it is written from.
struct BatchImageOutput {
    enum Kind { Png8, Png16, Exr, ExrTonemapped };
    Kind kind = Png8;
    std::string path;
};

// What the consumer reads and changes of the running application; the application's own form binds the
// render target, the device manager and the application object.
class BatchRenderEnvironment {
public:
    virtual ~BatchRenderEnvironment() = default;
    virtual void removeConsumer(RenderConsumer& consumer) = 0;
    // The latest tonemap result's beauty statistics; false when there is none yet.
    virtual bool latestStatistics(RenderResultStatistics& statistics) = 0;
    virtual uint32_t activeDeviceCount(uint32_t* failedCount) = 0;
    // One text per active device with an error message: the device, what failed and the step it failed in.
    virtual std::vector<std::string> deviceFailures() = 0;
    // Writes one image file; false with the writer's message when it could not be written.
    virtual bool writeImage(const BatchImageOutput& output, std::string& error) = 0;
    virtual void setReturnValue(int value) = 0;
    virtual void quitAfterImageSaves() = 0;
    // Whether standard error is a terminal, and the writer of the progress text there.
    virtual bool progressToTerminal() = 0;
    virtual void writeProgress(const std::string& text) = 0;
    // Seconds on a steady clock.
    virtual double now() = 0;
    // Locks (or unlocks) the controls of the window's render viewports; nothing without a window.
    virtual void lockViewportControls(bool locked) { (void)locked; }
};

// The window's part of locking the render viewports: installed with the window's command bodies; while none is
// installed nothing is locked.
using RenderViewportLockHandler = void (*)(bool locked);
RenderViewportLockHandler setRenderViewportLockHandler(RenderViewportLockHandler handler);

// "Rendering: 12/64 spp, 3.41 Msamples/s, 00:00:07 left": samples per pixel done of the maximum, pixel
// samples per second and the time left at the current rate.
std::string batchProgressLine(const RenderResultStatistics& statistics);
// "Render finished: 512 x 512 pixels, 64 spp in 3.210 s of rendering, 5.227 Msamples/s": the log line of a
// finished command-line render, its time the render statistics' own (scene set-up not counted).
std::string batchFinishedLine(const RenderResultStatistics& statistics);

// The environment of the running application.
std::unique_ptr<BatchRenderEnvironment> makeApplicationBatchEnvironment(VeltraApp& app, RenderTarget& target,
                                                                        RenderDeviceManager* devices);

// The image outputs the options name, in the order png, png16, exr, exr-tm.
std::vector<BatchImageOutput> requestedImageOutputs(const CommandLineOptions& options);

class BatchRenderConsumer : public RenderConsumer {
public:
    // Quits when done with "exit", and always in a run without a window (nothing would keep the image on
    // screen).
    BatchRenderConsumer(const CommandLineOptions* options, std::unique_ptr<BatchRenderEnvironment> environment);
    BatchRenderConsumer(bool exitWhenDone, std::vector<BatchImageOutput> outputs,
                        std::unique_ptr<BatchRenderEnvironment> environment);
    // Unregisters from the render target.
    ~BatchRenderConsumer();
    BatchRenderConsumer(const BatchRenderConsumer&) = delete;
    BatchRenderConsumer& operator=(const BatchRenderConsumer&) = delete;

    void onRenderStop() override;
    // Updates the progress line in place, at most four times a second, when standard error is a terminal.
    void onNewStatistics() override;
    void onNewImage() override;
    void onRenderFailure() override;
    // The process got a terminating signal while the watch runs: shows that the render stopped unfinished and
    // ends the watch.
    void stoppedBySignal(int signalNumber);

    bool registered() const { return registered_; }
    void markRegistered() { registered_ = true; }
    // A file the render needs failed to load: the finished render still writes its images, then ends with 1.
    void markAssetsFailed() { assetsFailed_ = true; }
    // Locks the window's render viewports until the watch ends, so that no stray gesture restarts the render.
    void lockViewportsWhileWatching();

private:
    void unregister();
    void quit();

    bool exitWhenDone_;
    std::vector<BatchImageOutput> outputs_;
    std::unique_ptr<BatchRenderEnvironment> environment_;
    bool registered_ = false;
    bool assetsFailed_ = false;
    bool viewportsLocked_ = false;
    bool progressShown_ = false;
    double lastProgress_ = -1.0;
};

}  // namespace Veltra
