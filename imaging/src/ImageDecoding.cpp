// Turning files and byte blocks into image buffers: OpenEXR first, then FreeImage, then IES profiles, each
// result shaped by the caller's channel mode.
#include <cstring>
#include <exception>
#include <vector>

#include "foundation/Log.h"
#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "imaging/IesProfile.h"
#include "imaging/ImageBuffer.h"

namespace {

// Tries a block of bytes against three codecs in turn and keeps the first result: a codec that
// declines, fails or throws a standard exception hands the same bytes to the next one. The file
// entry point reads the whole file and passes it to the memory entry point, which creates the
// buffer that the codecs fill. All three codecs work on that one buffer, so a failed attempt may
// leave it partly changed; it reaches the caller only after a success. The channel mode decides
// whether pixels end up as one luminance value or as four channels.
constexpr uint32_t kHighestChannelMode = 3;

// The unsigned cast turns a negative value into a very large one, so the single comparison rejects
// values outside the range at either end.
bool isValidMode(ImageChannelMode mode) {
    if (uint32_t(mode) <= kHighestChannelMode) return true;
    logError("Invalid arguments");
    return false;
}

// The FreeImage steps after a successful load: colour or monochrome by the mode and the bitmap's alpha.
bool decodeFreeImage(ImageBuffer& image, const LoadedFreeImage& loaded, ImageChannelMode mode) {
    const bool alpha = freeImageHasAlpha(loaded.image);
    // MONOCHROME_UNLESS_ALPHA follows the bitmap: with alpha it becomes four channels, without
    // alpha one. Plain MONOCHROME gives one channel even when the bitmap has alpha.
    const bool colour = mode == ImageChannelMode::COLOUR || (mode == ImageChannelMode::MONOCHROME_UNLESS_ALPHA && alpha);
    const bool hdr = freeImageIsHdr(loaded.image);
    const Veltra::ImageType type = colour ? (hdr ? Veltra::HDR_RGBA : Veltra::LDR_RGBA)
                                          : (hdr ? Veltra::HDR_MONO : Veltra::LDR_MONO);
    // The resize has to come before the conversion, which writes straight into the buffer's bytes
    // and relies on the size and type set here.
    if (!image.resizeWithinLimits(freeImageSize(loaded.image), type, true, true)) return false;
    ImageConvert::bitmapToBuffer(loaded.image, image.bytes(), type);
    image.sourceInfo = loaded.sourceInfo;
    return true;
}

}  // namespace

RefPtr<ImageBuffer> ImageBuffer::loadFromFile(const FileName& file, ImageChannelMode mode) {
    if (!isValidMode(mode)) return nullptr;
    const juce::File juceFile = file.toJuceFile();
    // A default-constructed juce::File has an empty path, so this rejects names that lead to no
    // file at all.
    if (juceFile == juce::File()) return nullptr;
    juce::MemoryBlock data;
    if (!juceFile.existsAsFile() || !juceFile.loadFileAsData(data)) return nullptr;
    return loadFromMemory(data.getData(), data.getSize(), mode);
}

// The mode is tested here as well as in loadFromFile because callers can enter at either function.
// On failure the half-filled buffer goes away with its last reference and the caller gets null.
RefPtr<ImageBuffer> ImageBuffer::loadFromMemory(const void* bytes, uint64_t count, ImageChannelMode mode) {
    if (!isValidMode(mode)) return nullptr;
    RefPtr<ImageBuffer> image = makeRef<ImageBuffer>();
    if (!decode(*image, bytes, count, mode)) return nullptr;
    return image;
}

// Only the IES step, the last one, can turn a codec's refusal into the final answer; the two steps
// before it return on success and otherwise fall through.
bool ImageBuffer::decode(ImageBuffer& image, const void* bytes, uint64_t count, ImageChannelMode mode) {
    if (bytes == nullptr || count == 0) return false;
    try {
        // The format test sits inside the try block too, so an exception thrown while probing the
        // header also leads on to FreeImage.
        if (isExrData(bytes, count) && image.decodeExr(bytes, count, mode)) return true;
    } catch (const std::exception& e) {
        // A header the library refuses while the file is listed: reported, and the next codec decides.
        logError("OpenEXR: %s", e.what());
    }
    try {
        LoadedFreeImage loaded;
        if (loadFreeImage(loaded, bytes, count) && decodeFreeImage(image, loaded, mode)) return true;
    } catch (const std::exception& e) {
        logError("FreeImage: %s", e.what());
    }
    try {
        IesProfile profile;
        if (!profile.parseFromMemory(bytes, size_t(count))) return false;
        return image.decodeIes(profile, mode);
    } catch (const std::exception& e) {
        logError("IES: %s", e.what());
        return false;
    }
}

bool ImageBuffer::decodeExr(const void* data, uint64_t count, ImageChannelMode mode, const std::string& layer) {
    // The stream is declared before the file that reads from it, so it is destroyed after the file
    // and outlives every read.
    ExrMemoryIStream stream(data, count);
    std::unique_ptr<Imf::InputFile> file = openExrInput(stream);
    if (!file) return false;
    ExrChannelSet channels = detectExrChannels(*file, layer, sourceInfo);
    if (channels == ExrChannelSet::NONE) return false;
    const Veltra::uint32_2 windowSize = exrDataWindowSize(file->header());

    // A lone Y channel is read as monochrome unless the caller wants COLOUR. Y with alpha is read
    // that way only for MONOCHROME, where the alpha is dropped without being read; other modes
    // take the four-channel path below.
    const bool monochromeRead = (channels == ExrChannelSet::Y && mode != ImageChannelMode::COLOUR) ||
                                (channels == ExrChannelSet::YA && mode == ImageChannelMode::MONOCHROME);
    if (monochromeRead) {
        if (!resizeWithinLimits(windowSize, Veltra::HDR_MONO, true, true)) return false;
        hasAlpha = false;
        if (!readExrPixels(*file, layer, bytes(), ExrChannelSet::Y)) return false;
        flipVertical();
        return true;
    }

    // Y gets here only in COLOUR mode. Treating it as YA selects the four-float layout, and
    // convertExrMonoAlpha later copies the luminance into green and blue.
    if (channels == ExrChannelSet::Y) channels = ExrChannelSet::YA;
    if (!resizeWithinLimits(windowSize, Veltra::HDR_RGBA, true, true)) return false;
    if (!readExrPixels(*file, layer, bytes(), channels)) return false;
    // An RGB file has no alpha channel, so there is nothing to scan. For the other sets
    // detectAlpha needs the pixels, hence its place after the read.
    hasAlpha = channels == ExrChannelSet::RGB ? false : detectAlpha();

    // convertExrMonoAlpha puts the rows in bottom-up order itself, so this path must return before
    // the flip below or the picture would be turned twice.
    if (channels == ExrChannelSet::YA) {
        convertExrMonoAlpha(mode);
        return true;
    }
    // This depends on hasAlpha as set above, so it cannot move ahead of the alpha detection.
    const bool staysColour =
        mode == ImageChannelMode::COLOUR || (mode == ImageChannelMode::MONOCHROME_UNLESS_ALPHA && hasAlpha);
    flipVertical();
    if (!staysColour) reduceToMono();
    return true;
}

// Expects four floats per pixel with the luminance in the first, as readExrPixels left them for
// the YA set.
void ImageBuffer::convertExrMonoAlpha(ImageChannelMode mode) {
    const uint64_t width = size.x, height = size.y;
    float* p = pixels.data();
    if (mode == ImageChannelMode::MONOCHROME_UNLESS_ALPHA) {
        // The rows arrive top first; writing them in reverse order stores the picture bottom-up.
        std::vector<float> luminance(width * height);
        for (uint64_t row = 0; row < height; ++row) {
            const float* source = p + 4 * row * width;
            float* destination = luminance.data() + (height - 1 - row) * width;
            for (uint64_t x = 0; x < width; ++x) destination[x] = source[4 * x];
        }
        // The resize may replace the storage that p points into, so the luminance is copied out
        // first and p is not used afterwards.
        resize(size, Veltra::HDR_MONO, canWrapX, canWrapY);
        hasAlpha = false;
        // An empty image may have null data pointers, which memcpy must not be given even for zero
        // bytes.
        if (!luminance.empty()) std::memcpy(pixels.data(), luminance.data(), luminance.size() * sizeof(float));
        return;
    }
    // Only green and blue are written and the fourth float stays: a pixel holding 0.5 in its first
    // float and 1 in its fourth becomes 0.5, 0.5, 0.5, 1.
    for (uint64_t i = 0; i < width * height; ++i) p[4 * i + 1] = p[4 * i + 2] = p[4 * i];
    flipVertical();
}

bool ImageBuffer::decodeIes(const IesProfile& profile, ImageChannelMode mode) {
    switch (mode) {
        case ImageChannelMode::MONOCHROME:
        case ImageChannelMode::MONOCHROME_UNLESS_ALPHA:
            profile.buildDistribution(pixels, size.x, size.y, sourceInfo, canWrapX, canWrapY);
            type = Veltra::HDR_MONO;
            hasAlpha = false;
            return true;
        case ImageChannelMode::COLOUR: {
            // The distribution has one float per pixel but the image needs four, so it is built in
            // a separate array and spread out afterwards.
            SourceArray<float> values;
            Veltra::uint32_2 distributionSize{0, 0};
            bool wrapX = true, wrapY = true;
            profile.buildDistribution(values, distributionSize.x, distributionSize.y, sourceInfo, wrapX, wrapY);
            if (!resizeWithinLimits(distributionSize, Veltra::HDR_RGBA, wrapX, wrapY)) return false;
            float* p = pixels.data();
            const uint64_t count = uint64_t(size.x) * size.y;
            // Both bounds matter: the pixel count protects the destination, and the array size
            // protects the source should the distribution hold fewer values than its dimensions
            // suggest.
            for (uint64_t i = 0; i < count && i < values.size(); ++i) {
                p[4 * i] = p[4 * i + 1] = p[4 * i + 2] = values[i];
                p[4 * i + 3] = 1.0f;
            }
            return true;
        }
        default:
            return false;
    }
}
