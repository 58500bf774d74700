// Save jobs and the writer chosen for a file name: what a background save needs to write one file.
#include <utility>

#include "foundation/Log.h"
#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "imaging/ImageSaving.h"

// Bundles a target file name, the render passes it covers, a prepared writer and a reference to
// the pixel owner, so that one call can write the file later, possibly on another thread. The
// writer is chosen while the job is constructed, by the file suffix. A job whose writer could not
// be made still exists with an empty writer, and the failure shows as a false result when it is
// run. The pixel owner is held for the life of the job because the writer is given a bare pointer.
ImageSaveInfo::ImageSaveInfo(std::string name, const ImageSavePassInfo& pass)
    : fileName(std::move(name)), passes{pass} {}

ImageSaveInfo::ImageSaveInfo(std::string name, std::vector<ImageSavePassInfo> list)
    : fileName(std::move(name)), passes(std::move(list)) {}

// The three flags describe the render result as a whole, so each pass gets the same values and
// only the id differs.
std::vector<ImageSavePassInfo> imageSavePassesFor(const Veltra::RenderResultStatistics& statistics) {
    std::vector<ImageSavePassInfo> passes;
    passes.reserve(statistics.tonemapPassList().size());
    for (Veltra::RenderPassId id : statistics.tonemapPassList())
        passes.push_back({id, statistics.premultipliedAlpha, statistics.isHdr, statistics.isLinear});
    return passes;
}

// Returns null for a suffix other than .exr or .png, and when the EXR writer refuses the layer.
// The suffix decides even if the pixel type would suit the other format.
RefPtr<ImageFileWriter> makeImageWriter(const void* pixels, Veltra::uint32_2 size, int64_t rowPitch,
                                        Veltra::ImageType type, bool bottomUp, bool withAlpha, const FileName& target,
                                        const ImageMetadata& metadata) {
    const std::string suffix = target.getSuffix(true);
    RefPtr<ImageFileWriter> writer;
    if (suffix == ".exr") {
        auto exr = makeRef<ExrImageWriter>(size, int32_t(ExrCompressionType::ZIP), bottomUp);
        if (!exr->addLayer("", type, pixels, rowPitch, false, withAlpha)) return nullptr;
        writer = exr;
    } else if (suffix == ".png") {
        auto png = makeRef<FipImageWriter>(FipImageWriter::kPngFormat);
        png->setImage(type, pixels, rowPitch, size, bottomUp, withAlpha);
        writer = png;
    } else {
        logError("Format %s is not currently supported", suffix.c_str());
        return nullptr;
    }
    // Metadata goes on through the common writer interface, after the branches, so both formats
    // get it in the same way.
    applyImageMetadata(*writer, metadata);
    return writer;
}

// The pass list stays empty because a plain image has no render passes. A null writer is accepted
// here and reported by runImageSaveJob.
ImageSaveJob::ImageSaveJob(const void* pixels, Veltra::uint32_2 size, int64_t rowPitch, Veltra::ImageType type,
                           bool bottomUp, bool withAlpha, const FileName& target, const ImageMetadata& metadata,
                           const RefPtr<ImageBuffer>& owner)
    : ImageSaveInfo(target.getFullString(), std::vector<ImageSavePassInfo>{}),
      writer(makeImageWriter(pixels, size, rowPitch, type, bottomUp, withAlpha, target, metadata)),
      pixelSource(owner) {}

namespace {

// Whether the buffer holds rows of the statistics' size in the image type, so that no writer reads past it.
bool bufferHoldsImage(const RefPtr<TonemapResultBuffer>& buffer, Veltra::uint32_2 size, Veltra::ImageType type) {
    if (!buffer || buffer->buffer() == nullptr) return false;
    // The width is widened to 64 bits before multiplying so that a large image cannot wrap to a
    // small row size.
    const uint64_t rowBytes = uint64_t(size.x) * imageTypeInfo(type).bytesPerPixel;
    // The pitch may exceed the row size, and the last row is counted with its full pitch. With 100
    // x 50 pixels of 4 bytes, a row needs 400 bytes; at a pitch of 512 the buffer must hold 25600
    // bytes.
    return buffer->pitch() >= rowBytes && uint64_t(buffer->pitch()) * size.y <= buffer->byteSize();
}

}  // namespace

ImageSaveJob::ImageSaveJob(bool bottomUp, const FileName& target, const RefPtr<TonemapResultBuffer>& buffer,
                           const Veltra::RenderResultStatistics& statistics, const ImageMetadata& metadata)
    : ImageSaveInfo(target.getFullString(), imageSavePassesFor(statistics)), pixelSource(buffer) {
    // A null buffer counts as not greyscale here, which lets the type be worked out before the
    // check below rejects the buffer.
    const Veltra::ImageType type = imageTypeFor(statistics.isHdr, buffer && buffer->isGreyscale(), true);
    if (!bufferHoldsImage(buffer, statistics.size, type)) {
        logError("the render result of '%s' does not hold %ux%u pixels", fileName.c_str(), statistics.size.x,
                 statistics.size.y);
        // Leaving early keeps the writer empty, so running this job logs an error and returns
        // false instead of reading the buffer.
        return;
    }
    writer = makeImageWriter(buffer->buffer(), statistics.size, buffer->pitch(), type, bottomUp, statistics.hasAlpha,
                             target, metadata);
}

// No pixel source is recorded, so whoever prepared the writer must make sure that any pixels it
// still refers to live until the job has run.
ImageSaveJob::ImageSaveJob(const RefPtr<ImageFileWriter>& preparedWriter, const FileName& target,
                           const Veltra::RenderResultStatistics& statistics)
    : ImageSaveInfo(target.getFullString(), imageSavePassesFor(statistics)), writer(preparedWriter) {}

// Exceptions from the writer pass through to the caller; the pool job catches them, a direct call
// does not.
bool runImageSaveJob(ImageSaveJob& job) {
    if (!job.writer) {
        logError("no suitable image writer was found");
        return false;
    }
    return job.writer->write(FileName(job.fileName));
}
