// Foreground image writing and in-memory encoding, and the image buffer's save operations built on them.
#include "imaging/ImageFiles.h"

#include "foundation/Log.h"
#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "imaging/ImageSaving.h"
#include "imaging/ImagingLog.h"

namespace {

// Writes pixel rows as OpenEXR when their type is HDR and as PNG otherwise, either to a file or
// into a memory block. The format follows the pixel type and not the file suffix, unlike the
// writer that a save job picks. The image buffer's save writes at once, while its job variant
// packs the same arguments for a later write.
constexpr int32_t kZipCompression = int32_t(ExrCompressionType::ZIP);

}  // namespace

bool writeImageFile(const void* pixels, Veltra::uint32_2 size, int64_t rowStride, Veltra::ImageType type,
                    bool bottomUp, bool withAlpha, const FileName& file, const ImageMetadata& metadata) {
    const juce::File target = file.toJuceFile();
    if (target == juce::File() || !target.hasWriteAccess()) return false;
    if (imageTypeInfo(type).isHdr) {
        auto writer = makeRef<ExrImageWriter>(size, kZipCompression, bottomUp);
        if (!writer->addLayer("", type, pixels, rowStride, false, withAlpha)) return false;
        applyImageMetadata(*writer, metadata);
        return writer->write(file);
    }
    auto writer = makeRef<FipImageWriter>(FipImageWriter::kPngFormat);
    writer->setImage(type, pixels, rowStride, size, bottomUp, withAlpha);
    applyImageMetadata(*writer, metadata);
    return writer->write(file);
}

bool encodeImageToMemory(const void* pixels, Veltra::uint32_2 size, int64_t rowStride, Veltra::ImageType type,
                         bool bottomUp, bool withAlpha, juce::MemoryBlock& block) {
    if (imageTypeInfo(type).isHdr) {
        ExrImageWriter writer(size, kZipCompression, bottomUp);
        ExrMemoryOStream stream;
        const bool written = writer.addLayer("", type, pixels, rowStride, false, withAlpha) && writer.writeToStream(stream);
        // The data is handed over even when writing failed, so a caller must go by the return
        // value and not by the block having content.
        stream.takeData(block);
        return written;
    }
    FipImageWriter writer(FipImageWriter::kPngFormat);
    writer.setImage(type, pixels, rowStride, size, bottomUp, withAlpha);
    fipMemoryIO memory;
    if (!writer.writeToMemory(memory)) {
        logError("failed to stream image to memory");
        return false;
    }
    BYTE* data = nullptr;
    DWORD count = 0;
    if (!memory.acquire(&data, &count) || data == nullptr) {
        logError("failed to acquire image stream data");
        return false;
    }
    // The acquired pointer refers to memory that belongs to the local fipMemoryIO object, so the
    // bytes are copied out before it goes out of scope.
    block.replaceAll(data, count);
    return true;
}

bool ImageBuffer::save(const FileName& file, const ImageMetadata& metadata) const {
    if (pixels.size() == 0) return false;
    // The true argument says that the rows are stored bottom-up, the order the EXR decoder also
    // produces.
    return writeImageFile(bytes(), size, int64_t(rowBytes()), type, true, hasAlpha, file, metadata);
}

// The job takes a counted reference to this buffer so that the pixels outlive a caller who lets go
// before the write. The buffer must therefore itself be held by counted references, not live on
// the stack.
RefPtr<ImageSaveJob> ImageBuffer::makeSaveJob(const FileName& file, const ImageMetadata& metadata) {
    return makeRef<ImageSaveJob>(bytes(), size, int64_t(rowBytes()), type, true, hasAlpha, file, metadata,
                                 RefPtr<ImageBuffer>(this));
}
