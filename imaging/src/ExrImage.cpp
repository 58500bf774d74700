#include "imaging/ExrImage.h"

#include <cstring>
#include <exception>

#include <OpenEXR/Iex.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfDeepFrameBuffer.h>
#include <OpenEXR/ImfDeepScanLineOutputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfPartType.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfThreading.h>

#include "foundation/ReplacingFile.h"
#include "foundation/HalfFloat.h"
#include "foundation/Log.h"
#include "imaging/ImagingLog.h"

namespace {

constexpr uint32_t kExrMagic = 20000630;

// Half-float copy of a layer, kept alive by the writer.
struct HalfPixels : RefCounter {
    std::vector<uint16_t> values;
};

void logExrException(const std::exception& e) { logError("OpenEXR: %s", e.what()); }

Imf::Compression compressionFor(int32_t code) {
    if (code < 1 || code > 8) {
        logError("invalid EXR compression type %d", code);
        return Imf::ZIP_COMPRESSION;
    }
    return static_cast<Imf::Compression>(code - 1);
}

void logSaving(const char* path, const Imf::Header& header) {
    if (!imageSaving) return;
    const Imath::Box2i& d = header.displayWindow();
    const Imath::Box2i& w = header.dataWindow();
    const double aspect = header.pixelAspectRatio();
    const int compression = int(header.compression());
    if (path) {
        logPrefixFmt("\"imageSaving\"",
                     "saving into EXR file '%s': displayWindow [%d,%d]x[%d,%d], dataWindow [%d,%d]x[%d,%d], "
                     "pixel-aspect %f, compression %d",
                     path, d.min.x, d.min.y, d.max.x, d.max.y, w.min.x, w.min.y, w.max.x, w.max.y, aspect, compression);
    } else {
        logPrefixFmt("\"imageSaving\"",
                     "saving into EXR stream: displayWindow [%d,%d]x[%d,%d], dataWindow [%d,%d]x[%d,%d], "
                     "pixel-aspect %f, compression %d",
                     d.min.x, d.min.y, d.max.x, d.max.y, w.min.x, w.min.y, w.max.x, w.max.y, aspect, compression);
    }
}

}  // namespace

std::string exrChannelName(const std::string& layer, const std::string& channel) {
    return layer.empty() ? channel : layer + "." + channel;
}

bool isExrData(const void* bytes, uint64_t count) {
    if (bytes == nullptr || count <= 4) return false;
    const auto* b = static_cast<const uint8_t*>(bytes);
    const uint32_t magic = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return magic == kExrMagic;
}

std::unique_ptr<Imf::InputFile> openExrInput(Imf::IStream& stream) {
    try {
        return std::make_unique<Imf::InputFile>(stream, Imf::globalThreadCount());
    } catch (const std::exception& e) {
        logExrException(e);
        return nullptr;
    }
}

std::unique_ptr<Imf::InputFile> openExrInput(const std::string& path) {
    try {
        return std::make_unique<Imf::InputFile>(path.c_str(), Imf::globalThreadCount());
    } catch (const std::exception& e) {
        logExrException(e);
        return nullptr;
    }
}

std::set<std::string> exrLayers(const Imf::Header& header) {
    std::set<std::string> layers;
    header.channels().layers(layers);
    return layers;
}

Veltra::uint32_2 exrDataWindowSize(const Imf::Header& header) {
    const Imath::Box2i& window = header.dataWindow();
    return {uint32_t(int64_t(window.max.x) - window.min.x + 1), uint32_t(int64_t(window.max.y) - window.min.y + 1)};
}

ExrChannelSet detectExrChannels(Imf::InputFile& file, const std::string& layer, juce::String& sourceInfo) {
    const Imf::ChannelList& channels = file.header().channels();
    const Imf::Channel* r = channels.findChannel(exrChannelName(layer, "R"));
    const Imf::Channel* g = channels.findChannel(exrChannelName(layer, "G"));
    const Imf::Channel* b = channels.findChannel(exrChannelName(layer, "B"));
    const Imf::Channel* a = channels.findChannel(exrChannelName(layer, "A"));
    if (r && g && b) {
        const int bits = (r->type == Imf::HALF ? 16 : 32) * (a ? 4 : 3);
        sourceInfo = juce::String(bits) + (a ? "-bit RGBA HDR" : "-bit RGB HDR");
        return a ? ExrChannelSet::RGBA : ExrChannelSet::RGB;
    }
    if (const Imf::Channel* y = channels.findChannel(exrChannelName(layer, "Y"))) {
        const int bits = (y->type == Imf::HALF ? 16 : 32) * (a ? 2 : 1);
        sourceInfo = juce::String(bits) + (a ? "-bit mono+alpha HDR" : "-bit mono HDR");
        return a ? ExrChannelSet::YA : ExrChannelSet::Y;
    }
    return ExrChannelSet::NONE;
}

bool readExrPixels(Imf::InputFile& file, const std::string& layer, void* destination, ExrChannelSet channels) {
    if (channels == ExrChannelSet::NONE || destination == nullptr) return false;
    try {
        const Imath::Box2i& window = file.header().dataWindow();
        const size_t width = size_t(int64_t(window.max.x) - window.min.x + 1);
        char* base = static_cast<char*>(destination);
        Imf::FrameBuffer frame;
        auto slice = [&](const char* channel, size_t offset, size_t pixelBytes, double fill) {
            frame.insert(exrChannelName(layer, channel),
                         Imf::Slice::Make(Imf::FLOAT, base + offset, window, pixelBytes, width * pixelBytes, 1, 1, fill));
        };
        switch (channels) {
            case ExrChannelSet::RGB:
            case ExrChannelSet::RGBA:
                slice("R", 0, 16, 0.0);
                slice("G", 4, 16, 0.0);
                slice("B", 8, 16, 0.0);
                slice("A", 12, 16, 1.0);
                break;
            case ExrChannelSet::YA:
                slice("Y", 0, 16, 0.0);
                slice("A", 12, 16, 1.0);
                break;
            case ExrChannelSet::Y:
                slice("Y", 0, 4, 0.0);
                break;
            case ExrChannelSet::NONE:
                return false;
        }
        file.setFrameBuffer(frame);
        file.readPixels(window.min.y, window.max.y);
        return true;
    } catch (const std::exception& e) {
        logExrException(e);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Writers

BaseExrWriter::BaseExrWriter(Veltra::uint32_2 size, int32_t compression, bool bottomUp) : mBottomUp(bottomUp) {
    const Imf::Compression chosen = compressionFor(compression);
    if (size.x == 0 || size.y == 0 || size.x > uint32_t(INT32_MAX) || size.y > uint32_t(INT32_MAX)) {
        logError("OpenEXR: invalid image size %ux%u", size.x, size.y);
        return;
    }
    mHeader = Imf::Header(int(size.x), int(size.y), 1.0f, Imath::V2f(0, 0), 1.0f,
                          bottomUp ? Imf::DECREASING_Y : Imf::INCREASING_Y, chosen);
    mValid = true;
}

void BaseExrWriter::setMetadata(const std::string& key, const std::string& value) {
    try {
        mHeader.insert(key, Imf::StringAttribute(value));
    } catch (const std::exception& e) {
        logError("OpenEXR: metadata '%s' skipped: %s", key.c_str(), e.what());
    }
}

ExrImageWriter::ExrImageWriter(Veltra::uint32_2 size, int32_t compression, bool bottomUp)
    : BaseExrWriter(size, compression, bottomUp) {}

bool ExrImageWriter::addLayer(const std::string& layer, Veltra::ImageType type, const void* pixels,
                              int64_t rowStride, bool half, bool alpha) {
    if (!mValid) return false;
    const Veltra::ImageTypeInfo& info = imageTypeInfo(type);
    if (!info.isHdr) {
        logError("OpenEXR layer '%s' needs float pixels, image type %d has 8-bit channels", layer.c_str(), int(type));
        return false;
    }
    if (pixels == nullptr) {
        logError("OpenEXR layer '%s' has no pixels", layer.c_str());
        return false;
    }
    try {
        const Veltra::uint32_2 size = exrDataWindowSize(mHeader);
        const int64_t w = size.x, h = size.y;
        const int64_t pixelBytes = info.bytesPerPixel;
        const auto* source = static_cast<const char*>(pixels);
        // The slice of image row y (0 at the top) and its step.
        const char* base = source;
        int64_t xStride = pixelBytes;
        int64_t yStride = rowStride;
        Imf::PixelType channelType = Imf::FLOAT;
        int64_t elementBytes = 4;
        if (half) {
            auto copy = makeRef<HalfPixels>();
            const int64_t rowValues = w * info.channelCount;
            copy->values.resize(size_t(rowValues * h));
            for (int64_t y = 0; y < h; ++y) {
                const int64_t sourceRow = mBottomUp ? h - 1 - y : y;
                floatsToHalves(copy->values.data() + y * rowValues,
                               reinterpret_cast<const float*>(source + sourceRow * rowStride), size_t(rowValues));
            }
            mKept.push_back(RefPtr<RefCounter>(copy.get()));
            base = reinterpret_cast<const char*>(copy->values.data());
            xStride = pixelBytes / 2;
            yStride = rowValues * 2;
            channelType = Imf::HALF;
            elementBytes = 2;
        } else if (mBottomUp && h > 0) {
            base = source + (h - 1) * rowStride;
            yStride = -rowStride;
        }
        auto add = [&](const char* channel, int element) {
            const std::string name = exrChannelName(layer, channel);
            mHeader.channels().insert(name, Imf::Channel(channelType, 1, 1));
            mFrameBuffer.insert(name, Imf::Slice(channelType, const_cast<char*>(base) + element * elementBytes,
                                                 size_t(xStride), size_t(yStride)));
        };
        if (info.isColor) {
            add("R", 0);
            add("G", 1);
            add("B", 2);
            if (alpha) add("A", 3);
        } else {
            add("Y", 0);
            if (alpha) add("A", 1);
        }
        return true;
    } catch (const std::exception& e) {
        logExrException(e);
        return false;
    }
}

bool ExrImageWriter::addPassLayer(const std::string& passName, const RefPtr<TonemapResultBuffer>& pass, bool half,
                                  bool alpha) {
    if (!pass) {
        logError("OpenEXR layer '%s' has no render pass image", passName.c_str());
        return false;
    }
    const Veltra::ImageType type = pass->isTwoChannel() ? Veltra::HDR_MONO_ALPHA : Veltra::HDR_RGBA;
    const Veltra::uint32_2 size = exrDataWindowSize(mHeader);
    const uint64_t rowBytes = uint64_t(size.x) * imageTypeInfo(type).bytesPerPixel;
    // The pass must hold float pixels for the whole picture (an LDR pass has a quarter of the bytes).
    if (pass->pitch() < rowBytes || uint64_t(pass->pitch()) * size.y > pass->byteSize()) {
        logError("OpenEXR layer '%s': the render pass image does not hold %ux%u float pixels", passName.c_str(),
                 size.x, size.y);
        return false;
    }
    if (!half) mKept.push_back(RefPtr<RefCounter>(pass.get()));
    return addLayer(passName, type, pass->buffer(), pass->pitch(), half, alpha);
}

bool ExrImageWriter::addPassLayers(const std::map<std::string, RefPtr<TonemapResultBuffer>>& passes, bool half,
                                   bool alpha) {
    for (const auto& [name, pass] : passes) {
        if (!addPassLayer(name, pass, half, alpha)) return false;
    }
    return true;
}

bool ExrImageWriter::write(const FileName& fileName) {
    const std::string path = fileName.getFullString();
    if (path.empty()) {
        logError("invalid characters in file path: %s", path.c_str());
        return false;
    }
    if (!mValid) {
        logError("OpenEXR: nothing to write into '%s'", path.c_str());
        return false;
    }
    logSaving(path.c_str(), mHeader);
    ReplacingFile file(path);
    if (!file.ok()) return false;
    try {
        Imf::OutputFile output(file.tempPath().c_str(), mHeader, Imf::globalThreadCount());
        output.setFrameBuffer(mFrameBuffer);
        if (imageSaving) logPrefixFmt("\"imageSaving\"", "created EXR file buffer for '%s'", path.c_str());
        output.writePixels(int(exrDataWindowSize(mHeader).y));
    } catch (const std::exception& e) {
        logExrException(e);
        return false;
    }
    if (imageSaving) logPrefixFmt("\"imageSaving\"", "wrote EXR pixels for '%s'", path.c_str());
    return file.commit();
}

bool ExrImageWriter::writeToStream(Imf::OStream& stream) {
    if (!mValid) {
        logError("OpenEXR: nothing to write into the stream");
        return false;
    }
    logSaving(nullptr, mHeader);
    try {
        Imf::OutputFile output(stream, mHeader, Imf::globalThreadCount());
        output.setFrameBuffer(mFrameBuffer);
        if (imageSaving) logPrefixFmt("\"imageSaving\"", "created EXR file buffer for stream");
        output.writePixels(int(exrDataWindowSize(mHeader).y));
    } catch (const std::exception& e) {
        logExrException(e);
        return false;
    }
    if (imageSaving) logPrefixFmt("\"imageSaving\"", "wrote EXR pixels for stream");
    return true;
}

ExrDeepImageWriter::ExrDeepImageWriter(const RefPtr<TonemapResult>& result, const RefPtr<ConstRefArray<float>>& depth,
                                       const RefPtr<ConstRefArray<unsigned char>>& sampleCounts)
    : BaseExrWriter(result ? result->statistics().size : Veltra::uint32_2{0, 0}, 3, false),
      mResult(result),
      mDepth(depth),
      mSampleCounts(sampleCounts) {
    if (mValid) mHeader.compression() = Imf::ZIPS_COMPRESSION;
}

bool ExrDeepImageWriter::write(const FileName& fileName) {
    const std::string path = fileName.getFullString();
    if (!mResult || mResult->statistics().deepColorSamplesPerPixel == 0) {
        logError("not a deep image");
        return false;
    }
    if (path.empty()) {
        logError("invalid characters in file path: %s", path.c_str());
        return false;
    }
    if (!mValid) {
        logError("OpenEXR: nothing to write into '%s'", path.c_str());
        return false;
    }
    const Veltra::RenderResultStatistics& stats = mResult->statistics();
    const uint64_t w = stats.size.x, h = stats.size.y, pixels = w * h;
    const uint64_t colourBudget = stats.deepColorSamplesPerPixel;
    const uint64_t depthBudget = stats.deepDepthSamplesPerPixel;
    RefPtr<TonemapResultBuffer> beauty = mResult->findBuffer(Veltra::RENDER_PASS_BEAUTY);
    // Never read past the arrays the result holds.
    if (!beauty || beauty->isTwoChannel() || beauty->byteSize() / 16 / colourBudget < pixels || !mDepth ||
        mDepth->size() / 2 < depthBudget * pixels || !mSampleCounts || mSampleCounts->size() / 2 < pixels) {
        logError("deep image data of '%s' does not match its %llux%llu pixels", path.c_str(),
                 (unsigned long long)w, (unsigned long long)h);
        return false;
    }
    std::vector<uint32_t> counts(pixels);
    for (uint64_t p = 0; p < pixels; ++p) {
        counts[p] = uint8_t((*mSampleCounts)[2 * p] + (*mSampleCounts)[2 * p + 1]);
        if (counts[p] > colourBudget || counts[p] > depthBudget) {
            logError("deep image '%s': pixel %llu has %u samples, more than its sample budget", path.c_str(),
                     (unsigned long long)p, counts[p]);
            return false;
        }
    }
    const char* channelNames[6] = {"R", "G", "B", "A", "Z", "ZBack"};
    std::vector<char*> pointers[6];
    auto* colour = reinterpret_cast<float*>(beauty->buffer());
    auto* depth = const_cast<float*>(mDepth->data());
    for (int c = 0; c < 6; ++c) pointers[c].resize(pixels);
    for (uint64_t p = 0; p < pixels; ++p) {
        for (int c = 0; c < 4; ++c) pointers[c][p] = reinterpret_cast<char*>(colour + 4 * colourBudget * p + c);
        pointers[4][p] = reinterpret_cast<char*>(depth + 2 * depthBudget * p);
        pointers[5][p] = reinterpret_cast<char*>(depth + 2 * depthBudget * p + 1);
    }
    ReplacingFile file(path);
    if (!file.ok()) return false;
    try {
        Imf::Header header(mHeader);
        for (const char* name : channelNames) header.channels().insert(name, Imf::Channel(Imf::FLOAT));
        header.setType(Imf::DEEPSCANLINE);
        Imf::DeepFrameBuffer frame;
        frame.insertSampleCountSlice(Imf::Slice(Imf::UINT, reinterpret_cast<char*>(counts.data()), 4, 4 * w));
        for (int c = 0; c < 6; ++c) {
            frame.insert(channelNames[c], Imf::DeepSlice(Imf::FLOAT, reinterpret_cast<char*>(pointers[c].data()),
                                                         sizeof(char*), sizeof(char*) * w, c < 4 ? 16 : 8));
        }
        Imf::DeepScanLineOutputFile output(file.tempPath().c_str(), header, Imf::globalThreadCount());
        output.setFrameBuffer(frame);
        output.writePixels(int(h));
    } catch (const std::exception& e) {
        logExrException(e);
        return false;
    }
    return file.commit();
}

// ---------------------------------------------------------------------------------------------------------
// Memory streams

ExrMemoryIStream::ExrMemoryIStream(const void* data, uint64_t size)
    : Imf::IStream(""), mData(static_cast<const char*>(data)), mSize(size) {}

char* ExrMemoryIStream::readMemoryMapped(int n) {
    if (mPosition > mSize) throw Iex::InputExc("Unexpected end of file.");
    if (n < 0 || uint64_t(n) > mSize - mPosition) throw Iex::InputExc("Reading past end of file.");
    char* address = const_cast<char*>(mData) + mPosition;
    mPosition += uint64_t(n);
    return address;
}

bool ExrMemoryIStream::read(char c[], int n) {
    const char* source = readMemoryMapped(n);
    if (n > 0) std::memcpy(c, source, size_t(n));
    return mPosition < mSize;
}

ExrMemoryOStream::ExrMemoryOStream() : Imf::OStream("") {}

void ExrMemoryOStream::write(const char c[], int n) {
    if (n <= 0) return;
    const uint64_t end = mPosition + uint64_t(n);
    if (mBlock.getSize() < end) mBlock.ensureSize(size_t(end), false);
    std::memcpy(static_cast<char*>(mBlock.getData()) + mPosition, c, size_t(n));
    mPosition = end;
}

void ExrMemoryOStream::seekp(uint64_t position) {
    if (mBlock.getSize() < position) mBlock.ensureSize(size_t(position), false);
    mPosition = position;
}
