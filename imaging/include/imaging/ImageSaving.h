// Background image saving: save jobs (a target file, a prepared writer and the passes the file holds), the
// writer chosen by the file's suffix, and the service that writes queued jobs on a small pool of threads and
// reports each one in the status bar. A job queued while the service is stopped, or from any thread but the
// message thread, is written at once on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileName.h"
#include "foundation/ImageType.h"
#include "foundation/RefCounter.h"
#include "imaging/ImageBuffer.h"
#include "render/RenderTypes.h"
#include "render/TonemapResult.h"

namespace Veltra {
class StatusBarItem;
}

// One render pass held by a saved file, with the flags the compositing project records for it.
struct ImageSavePassInfo {
    Veltra::RenderPassId passId = Veltra::RENDER_PASS_BEAUTY;
    bool premultipliedAlpha = false;
    bool hdr = false;
    bool linear = false;
};

// The file a job writes: its full path and the passes in it.
struct ImageSaveInfo {
    ImageSaveInfo(std::string fileName, const ImageSavePassInfo& pass);
    ImageSaveInfo(std::string fileName, std::vector<ImageSavePassInfo> passes);

    std::string fileName;
    std::vector<ImageSavePassInfo> passes;
};

// One image file to write, shared by counted references between its creator, the pending saves and the pool.
class ImageSaveJob : public RefCounter, public ImageSaveInfo {
public:
    // Pixels owned by an image buffer, which the job keeps alive until it has been written.
    ImageSaveJob(const void* pixels, Veltra::uint32_2 size, int64_t rowPitch, Veltra::ImageType type, bool bottomUp,
                 bool withAlpha, const FileName& target, const ImageMetadata& metadata,
                 const RefPtr<ImageBuffer>& owner);
    // One tonemapped pass of a render result: the passes and the alpha come from the statistics, the image
    // type from its HDR flag and the buffer's greyscale (value and alpha) flag. A buffer that does not hold
    // the statistics' size gives a job without a writer (logged).
    ImageSaveJob(bool bottomUp, const FileName& target, const RefPtr<TonemapResultBuffer>& buffer,
                 const Veltra::RenderResultStatistics& statistics, const ImageMetadata& metadata);
    // A writer prepared elsewhere, which keeps what it needs itself.
    ImageSaveJob(const RefPtr<ImageFileWriter>& writer, const FileName& target,
                 const Veltra::RenderResultStatistics& statistics);

    // Null when no writer fits the file name.
    RefPtr<ImageFileWriter> writer;
    // Declared after the writer so that it is released first.
    RefPtr<RefCounter> pixelSource;
};

// One entry per tonemapped pass of the statistics, in their order, each with the statistics' flags.
std::vector<ImageSavePassInfo> imageSavePassesFor(const Veltra::RenderResultStatistics& statistics);

// The writer for the target's suffix, compared lower-cased: ".exr" (float channels, ZIP, the unnamed layer)
// or ".png"; with the metadata applied. Any other suffix logs "Format %s is not currently supported" and
// gives null.
RefPtr<ImageFileWriter> makeImageWriter(const void* pixels, Veltra::uint32_2 size, int64_t rowPitch,
                                        Veltra::ImageType type, bool bottomUp, bool withAlpha, const FileName& target,
                                        const ImageMetadata& metadata);

// Writes the job now on the calling thread; a job without a writer logs "no suitable image writer was found".
bool runImageSaveJob(ImageSaveJob& job);

// Starts the pool with that many threads and gives the OpenEXR library the same thread count. Nothing when
// already started.
void startImageSaving(int threadCount);
// Writes every queued job to its end, then ends the pool. Later jobs are written synchronously. Message thread.
void stopImageSaving();
bool isImageSavingStarted();
// Queues the job on the message thread of a started service: true once queued, false (nothing queued,
// nothing written) when the target's folder does not exist and cannot be made or is not writable. Elsewhere
// the job is written at once and the result is the write's.
bool queueImageSave(const RefPtr<ImageSaveJob>& job);
// On the message thread: runs the message loop until no save is pending, with the waiting window shown when
// the user interface provides one. Returns at once when nothing is pending.
void waitForImageSaves();
// On the message thread: runs the callback at once when nothing is pending, else from the completion message
// that leaves no save pending, without a loop of its own (so it may end the message loop).
void whenImageSavesFinished(std::function<void()> callback);
// Jobs queued and not yet reported (counting a job queued twice twice).
int pendingImageSaveCount();

// The user interface's pieces of the service, made through factories it installs (none without a window).
// The icon shown in the status bar while a job is pending, with its tooltip text.
using ImageSavingIconFactory = std::function<std::unique_ptr<Veltra::StatusBarItem>(const std::string& tooltip)>;
// The "Saving images" window shown while waitForImageSaves waits.
class ImageSavingWindow {
public:
    virtual ~ImageSavingWindow() = default;
    virtual void setText(const std::string& text) = 0;
};
using ImageSavingWindowFactory = std::function<std::unique_ptr<ImageSavingWindow>()>;

// Each returns the factory installed before. Message thread.
ImageSavingIconFactory setImageSavingIconFactory(ImageSavingIconFactory factory);
ImageSavingWindowFactory setImageSavingWindowFactory(ImageSavingWindowFactory factory);
// Refreshes the waiting window's text: "saving <file>..." for one pending job, else "saving N images...".
void updateImageSavingWindow();
