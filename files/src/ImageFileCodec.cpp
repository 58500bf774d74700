// The image file codecs the image file resources decode and encode with, in the order and with the channel
// choice the imaging library's loaders use: OpenEXR first, then FreeImage, then IES profiles.
#include "ImageFileCodec.h"

#include <exception>
#include <vector>

#include "foundation/Log.h"
#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "imaging/IesProfile.h"

using namespace Veltra;

namespace {

// Decodes image file bytes by trying codecs in turn, and encodes pixels as a file in memory.
// decodeImageFileBytes tries OpenEXR when the data is recognised as such, then FreeImage, then the
// IES parser; a decoder that returns false passes the data on to the next. Only decodeExr can end
// the search early, through its refused flag. Encoding has no such fallback: the image type alone
// picks OpenEXR or PNG.
constexpr int32_t kZipCompression = int32_t(ExrCompressionType::ZIP);

// 16 bytes per pixel: R, G, B, A floats.
void copyRedToGreenAndBlue(ImageBuffer& image) {
    // Expects an HDR_RGBA buffer and leaves alpha, pixel[3], alone.
    float* pixel = reinterpret_cast<float*>(image.bytes());
    // Widened before multiplying, since 65536 x 65536 would wrap to 0 in 32 bits.
    const uint64_t count = uint64_t(image.size.x) * image.size.y;
    for (uint64_t i = 0; i < count; ++i, pixel += 4) pixel[1] = pixel[2] = pixel[0];
}

// False when the data is not an image of a channel set this decoder reads; the caller tries FreeImage next.
bool decodeExr(ImageBuffer& image, const void* bytes, uint64_t count, bool mono, bool& refused) {
    try {
        ExrMemoryIStream stream(bytes, count);
        const std::unique_ptr<Imf::InputFile> file = openExrInput(stream);
        // Data recognised as OpenEXR that cannot be opened is refused outright, while an
        // unsupported channel set below leaves refused unset and lets FreeImage try.
        if (!file) {
            refused = true;
            return false;
        }
        const ExrChannelSet channels = detectExrChannels(*file, std::string(), image.sourceInfo);
        if (channels == ExrChannelSet::NONE) return false;
        const uint32_2 size = exrDataWindowSize(file->header());
        // Greyscale files wanted as mono are read straight into one float per pixel; the alpha of
        // a YA file is dropped.
        if (mono && (channels == ExrChannelSet::Y || channels == ExrChannelSet::YA)) {
            if (!image.resizeWithinLimits(size, HDR_MONO, true, true)) return false;
            image.hasAlpha = false;
            if (!readExrPixels(*file, std::string(), image.bytes(), ExrChannelSet::Y)) return false;
            image.flipVertical();
            return true;
        }
        // The buffer here has four floats per pixel, so a plain Y file is read with the YA layout
        // and its grey is then spread from red to green and blue.
        const ExrChannelSet read = channels == ExrChannelSet::Y ? ExrChannelSet::YA : channels;
        if (!image.resizeWithinLimits(size, HDR_RGBA, true, true)) return false;
        if (!readExrPixels(*file, std::string(), image.bytes(), read)) return false;
        image.hasAlpha = channels == ExrChannelSet::RGB ? false : image.detectAlpha();
        if (read == ExrChannelSet::YA) copyRedToGreenAndBlue(image);
        image.flipVertical();
        // Colour files wanted as mono are read in full as RGBA first and reduced as the last step.
        if (mono) image.reduceToMono();
        return true;
    } catch (const std::exception& e) {
        logError("OpenEXR: %s", e.what());
        refused = true;
        return false;
    }
}

bool decodeFreeImage(ImageBuffer& image, const void* bytes, uint64_t count, bool mono) {
    LoadedFreeImage loaded;
    if (!loadFreeImage(loaded, bytes, count)) return false;
    const bool hdr = freeImageIsHdr(loaded.image);
    const ImageType type = mono ? (hdr ? HDR_MONO : LDR_MONO) : (hdr ? HDR_RGBA : LDR_RGBA);
    // Sizes the buffer before the conversion writes into it. FreeImage keeps the bottom row first,
    // so no flip follows as it does in decodeExr.
    if (!image.resizeWithinLimits(freeImageSize(loaded.image), type, true, true)) return false;
    ImageConvert::bitmapToBuffer(loaded.image, image.bytes(), type);
    image.sourceInfo = loaded.sourceInfo;
    return true;
}

bool decodeIes(ImageBuffer& image, const void* bytes, uint64_t count, bool mono) {
    IesProfile profile;
    if (!profile.parseFromMemory(bytes, size_t(count))) return false;
    SourceArray<float> values;
    uint32_t width = 0;
    uint32_t height = 0;
    bool wrapX = true;
    bool wrapY = false;
    profile.buildDistribution(values, width, height, image.sourceInfo, wrapX, wrapY);
    if (!image.resizeWithinLimits({width, height}, mono ? HDR_MONO : HDR_RGBA, wrapX, wrapY)) return false;
    float* pixel = reinterpret_cast<float*>(image.bytes());
    const uint64_t pixels = uint64_t(width) * height;
    // Bounded by both counts, so a short values array is not read past its end. In colour, a value
    // of 0.5 becomes 0.5, 0.5, 0.5 with alpha 1.
    for (uint64_t i = 0; i < pixels && i < values.size(); ++i) {
        if (mono) {
            pixel[i] = values[i];
        } else {
            pixel[4 * i] = pixel[4 * i + 1] = pixel[4 * i + 2] = values[i];
            pixel[4 * i + 3] = 1.0f;
        }
    }
    image.hasAlpha = !mono;
    return true;
}

}  // namespace

RefPtr<ImageBuffer> decodeImageFileBytes(const void* bytes, uint64_t count, bool mono) {
    if (bytes == nullptr || count == 0) return nullptr;
    RefPtr<ImageBuffer> image = makeRef<ImageBuffer>();
    bool refused = false;
    if (isExrData(bytes, count)) {
        if (decodeExr(*image, bytes, count, mono, refused)) return image;
        if (refused) return nullptr;
        // Each further codec starts with a fresh buffer, because a failed one may have already set
        // the size or source info.
        image = makeRef<ImageBuffer>();
    }
    if (decodeFreeImage(*image, bytes, count, mono)) return image;
    image = makeRef<ImageBuffer>();
    if (decodeIes(*image, bytes, count, mono)) return image;
    return nullptr;
}

bool encodeImageFileBytes(const void* pixels, uint32_2 size, int64_t rowStride, ImageType type, bool bottomUp,
                          bool alpha, juce::MemoryBlock& out) {
    if (imageTypeInfo(type).isHdr) {
        ExrImageWriter writer(size, kZipCompression, bottomUp);
        if (!writer.addLayer(std::string(), type, pixels, rowStride, false, alpha)) return false;
        ExrMemoryOStream stream;
        const bool written = writer.writeToStream(stream);
        // The data is handed over before the result is returned, so only the return value tells
        // whether out holds a complete file.
        stream.takeData(out);
        return written;
    }
    FipImageWriter writer(FipImageWriter::kPngFormat);
    writer.setImage(type, pixels, rowStride, size, bottomUp, alpha);
    fipMemoryIO memory;
    if (!writer.writeToMemory(memory)) {
        logError("failed to stream image to memory");
        return false;
    }
    BYTE* data = nullptr;
    DWORD length = 0;
    if (!memory.acquire(&data, &length) || data == nullptr) {
        logError("failed to acquire image stream data");
        return false;
    }
    // Copied while memory is still alive, since data points into its stream.
    out.replaceAll(data, length);
    return true;
}
