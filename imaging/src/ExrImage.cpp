/*
 * Reads and writes OpenEXR images: flat images in both directions, deep images for writing only,
 * with streams that let the library work in memory. Reading starts in openExrInput, which tests
 * the headers before the library builds its reader; detectExrChannels then picks the channel set
 * of a layer, and readExrPixels fills a float buffer laid out for that set. Writing collects
 * channels in a header and a matching frame buffer, and produces output only in the write calls.
 * The frame buffer holds bare pointers, so pixel memory must stay alive until then. Library
 * exceptions while opening, reading or writing are logged and become a false or null result.
 */
#include "imaging/ExrImage.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>

#include <OpenEXR/Iex.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfDeepFrameBuffer.h>
#include <OpenEXR/ImfDeepScanLineOutputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfPartType.h>
#include <OpenEXR/ImfRgbaYca.h>
#include <OpenEXR/ImfStdIO.h>
#include <OpenEXR/ImfVersion.h>
#include <OpenEXR/openexr.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfThreading.h>

#include "foundation/ReplacingFile.h"
#include "foundation/HalfFloat.h"
#include "foundation/Log.h"
#include "imaging/ImageSizeLimits.h"
#include "imaging/ImagingLog.h"

namespace {

// The first four bytes of an EXR file taken as a little-endian number: 0x76, 0x2f, 0x31, 0x01 give
// 20000630.
constexpr uint32_t kExrMagic = 20000630;

// Half-float copy of a layer, kept alive by the writer.
struct HalfPixels : RefCounter {
    // Sized once, before any slice points into it; a later resize could move the memory that the
    // frame buffer refers to.
    std::vector<uint16_t> values;
};

void logExrException(const std::exception& e) { logError("OpenEXR: %s", e.what()); }

// A reader's failure: an allocation failure is reported as an image too large (with the header's sizes when
// known), anything else as the library's message.
void logReadFailure(const std::exception& e, const Imf::Header* header) {
    // Allocation failures and library errors arrive through the same std::exception handlers, so
    // the type is tested here to choose the message.
    if (dynamic_cast<const std::bad_alloc*>(&e) == nullptr) {
        logExrException(e);
        return;
    }
    if (header == nullptr) {
        logError("image too large: out of memory while opening the EXR data");
        return;
    }
    // Both corners belong to the window, so 0 to 1919 means 1920 columns. The subtraction is done
    // in 64 bits because the corners can lie further apart than an int can express.
    const Imath::Box2i& window = header->dataWindow();
    uint64_t channels = 0;
    for (auto it = header->channels().begin(); it != header->channels().end(); ++it) ++channels;
    logImageTooLarge(uint64_t(int64_t(window.max.x) - window.min.x + 1), uint64_t(int64_t(window.max.y) - window.min.y + 1),
                     channels);
}

// Writes EXR data into the temporary file of a ReplacingFile; a failed write throws the library's own
// output exception.
class ReplacingFileStream : public Imf::OStream {
public:
    // The path only gives the library a name for its messages; the bytes go through the
    // ReplacingFile, which is borrowed and must outlive the stream.
    explicit ReplacingFileStream(ReplacingFile& file) : Imf::OStream(file.targetPath().c_str()), mFile(file) {}
    void write(const char c[], int n) override {
        if (n <= 0) return;
        // Each write names its absolute position. The library needs this because it goes back to
        // fill in the table of block offsets after the pixels are written.
        if (!mFile.writeAt(mPosition, c, size_t(n))) throw Iex::IoExc("could not write the file");
        mPosition += uint64_t(n);
    }
    uint64_t tellp() override { return mPosition; }
    void seekp(uint64_t position) override { mPosition = position; }

private:
    ReplacingFile& mFile;
    uint64_t mPosition = 0;
};

// Scanlines per stored block of each compression.
int linesPerBlock(Imf::Compression compression) {
    // The default covers PIZ, B44, B44A and DWAA, which store 32 lines per block. The caller
    // rounds up, since the last block may be only partly filled.
    switch (compression) {
        case Imf::NO_COMPRESSION:
        case Imf::RLE_COMPRESSION:
        case Imf::ZIPS_COMPRESSION: return 1;
        case Imf::ZIP_COMPRESSION:
        case Imf::PXR24_COMPRESSION: return 16;
        case Imf::DWAB_COMPRESSION: return 256;
        default: return 32;
    }
}

// Checks one header against the image size limits and, when the file size is known, against what a file
// of that size can hold (at least its table of block offsets). Logs the refusal.
bool exrHeaderFits(const Imf::Header& header, uint64_t fileBytes, bool fileBytesKnown) {
    const Imath::Box2i& window = header.dataWindow();
    const int64_t width = int64_t(window.max.x) - window.min.x + 1;
    const int64_t height = int64_t(window.max.y) - window.min.y + 1;
    if (width <= 0 || height <= 0) return true;  // the library reports an invalid window itself
    uint64_t channels = 0, channelBytes = 0;
    for (auto it = header.channels().begin(); it != header.channels().end(); ++it) {
        ++channels;
        // HALF samples take two bytes, FLOAT and UINT samples four.
        channelBytes += it.channel().type == Imf::HALF ? 2 : 4;
    }
    // The reader's own buffer holds up to four floats per pixel; the file's pixels may need more.
    if (!checkImageSize(uint64_t(width), uint64_t(height), channels, std::max<uint64_t>(16, channelBytes))) return false;
    if (!fileBytesKnown) return true;
    uint64_t blocks = 0;
    if (header.hasTileDescription()) {
        const Imf::TileDescription& tiles = header.tileDescription();
        // A zero tile size would divide by zero in the next statement, so such a header is left
        // for the library to judge.
        if (tiles.xSize == 0 || tiles.ySize == 0) return true;
        // Rounds up in both directions: 100 x 50 pixels in 64 x 64 tiles make 2 x 1 = 2 blocks.
        // Only the full-resolution level is counted, so a file with smaller levels has more blocks
        // than this and the test stays a lower bound.
        blocks = ((uint64_t(width) + tiles.xSize - 1) / tiles.xSize) * ((uint64_t(height) + tiles.ySize - 1) / tiles.ySize);
    } else {
        blocks = (uint64_t(height) + linesPerBlock(header.compression()) - 1) / linesPerBlock(header.compression());
    }
    // Each block has an eight-byte entry in the offset table, so a file of 1000 bytes can list at
    // most 125 blocks. Dividing the file size instead of multiplying the block count avoids an
    // overflow.
    if (blocks > fileBytes / 8) {
        logError("OpenEXR: a file of %llu bytes cannot hold %lld x %lld pixels", (unsigned long long)fileBytes,
                 (long long)width, (long long)height);
        return false;
    }
    return true;
}

// Bytes for the library's strict header parser, which checks every attribute against the size of the data
// (the parser that builds the image reader allocates what an attribute claims before it reads it).
struct CoreSource {
    // Borrowed from the caller. The parser reads through this struct, so it must live until the
    // parser's context is finished.
    Imf::IStream& stream;
    uint64_t size;
    // The first message the parser reported; empty when it gave none.
    std::string error;
};

int64_t readCoreBytes(exr_const_context_t, void* user, void* buffer, uint64_t count, uint64_t offset,
                      exr_stream_error_func_ptr_t) {
    auto& source = *static_cast<CoreSource*>(user);
    // Reading at or past the end gives zero bytes, and a request that crosses the end is
    // shortened: with a size of 100, 20 bytes at offset 90 give 10. The parser sees the short
    // count and reports the problem itself.
    if (offset >= source.size) return 0;
    const uint64_t n = std::min<uint64_t>(count, source.size - offset);
    try {
        source.stream.seekg(offset);
        source.stream.read(static_cast<char*>(buffer), int(n));
    } catch (const std::exception&) {
        // The parser is a C library, so an exception must not pass through it; it becomes -1
        // instead. Clearing the stream's error state lets later seeks and reads work again.
        source.stream.clear();
        return -1;
    }
    return int64_t(n);
}

// Gives the parser the size against which it judges the lengths that attributes claim.
int64_t coreSize(exr_const_context_t, void* user) { return int64_t(static_cast<CoreSource*>(user)->size); }

void keepCoreError(exr_const_context_t context, exr_result_t, const char* message) {
    void* user = nullptr;
    if (exr_get_user_data(context, &user) == EXR_ERR_SUCCESS && user != nullptr && message != nullptr) {
        auto& source = *static_cast<CoreSource*>(user);
        // Later messages do not replace the first one, which exrPartsFit logs when opening fails.
        if (source.error.empty()) source.error = message;
    }
}

// The most each compression shrinks pixel data by, with room to spare. Measured on constant images: run
// length coding reaches 64, B44A 11, PIZ about 410, the zlib schemes about 1400 and the lossy DWA schemes
// some 40000 on large flat images (growing slowly with the size).
uint64_t exrMaxCompressionRatio(exr_compression_t compression) {
    // These values divide the pixel size to get a lower bound for the file size. Too large a value
    // only makes the check weaker, while too small a value would refuse valid files, so a
    // compression without a case of its own falls to the very large default.
    switch (compression) {
        case EXR_COMPRESSION_NONE: return 1;
        case EXR_COMPRESSION_RLE: return 256;
        case EXR_COMPRESSION_B44:
        case EXR_COMPRESSION_B44A: return 64;
        case EXR_COMPRESSION_PIZ: return 2048;
        case EXR_COMPRESSION_ZIPS:
        case EXR_COMPRESSION_ZIP:
        case EXR_COMPRESSION_PXR24: return 8192;
        default: return uint64_t(1) << 20;
    }
}

// The fewest bytes a flat (not deep) part's pixels take in the file: the sampled pixel bytes of its data
// window divided by the most its compression shrinks them, plus the offset and the header of each block.
uint64_t exrLeastPartBytes(const exr_attr_chlist_t& channels, int64_t width, int64_t height,
                           exr_compression_t compression, int32_t chunks) {
    uint64_t pixelBytes = 0;
    for (int c = 0; c < channels.num_channels; ++c) {
        const exr_attr_chlist_entry_t& channel = channels.entries[c];
        // Subsampled channels store fewer samples: a chroma channel with sampling 2 x 2 counts a
        // quarter of the pixels. Rounding down keeps the result a lower bound, and the max guards
        // the division against a zero or negative sampling.
        const uint64_t columns = uint64_t(width) / uint64_t(std::max(1, channel.x_sampling));
        const uint64_t rows = uint64_t(height) / uint64_t(std::max(1, channel.y_sampling));
        pixelBytes += columns * rows * (channel.pixel_type == EXR_PIXEL_HALF ? 2 : 4);
    }
    const uint64_t ratio = exrMaxCompressionRatio(compression);
    // For 1000 x 1000 pixels with four half channels under ZIP, 8000000 bytes / 8192 rounds up to
    // 977. The 63 blocks of 16 lines add 63 * 16 = 1008, so the part needs at least 1985 bytes.
    return (pixelBytes + ratio - 1) / ratio + uint64_t(std::max(0, chunks)) * 16;
}

// Parses every header with the strict parser and checks each part's data window and channels against the
// image size limits, and its blocks and pixels against the bytes (the library reads an uncompressed line as
// long as its header says, past the end of the data). False (logged) when refused.
bool exrPartsFit(Imf::IStream& stream, uint64_t fileBytes) {
    CoreSource source{stream, fileBytes, {}};
    // The callbacks must be set before exr_start_read, which already reads the headers through
    // them.
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.user_data = &source;
    init.read_fn = readCoreBytes;
    init.size_fn = coreSize;
    init.error_handler_fn = keepCoreError;
    // Keeps the parser from rebuilding a damaged chunk table; only the headers are of interest
    // here.
    init.flags = EXR_CONTEXT_FLAG_DISABLE_CHUNK_RECONSTRUCTION;
    exr_context_t context = nullptr;
    // The name "memory" serves only as a label, because the data comes from read_fn.
    const exr_result_t opened = exr_start_read(&context, "memory", &init);
    bool fits = opened == EXR_ERR_SUCCESS;
    if (!fits) {
        // The message caught by keepCoreError is more specific than the general text for the
        // result code, so that text is used only when no message arrived.
        logError("OpenEXR: %s", source.error.empty() ? exr_get_default_error_message(opened) : source.error.c_str());
    }
    int parts = 0;
    if (fits && exr_get_count(context, &parts) != EXR_ERR_SUCCESS) parts = 0;
    uint64_t leastBytes = 0;
    for (int part = 0; fits && part < parts; ++part) {
        exr_attr_box2i_t window{};
        const exr_attr_chlist_t* channels = nullptr;
        int32_t chunks = 0;
        if (exr_get_data_window(context, part, &window) != EXR_ERR_SUCCESS ||
            exr_get_channels(context, part, &channels) != EXR_ERR_SUCCESS || channels == nullptr) {
            continue;  // the image reader reports what is missing
        }
        const int64_t width = int64_t(window.max.x) - window.min.x + 1;
        const int64_t height = int64_t(window.max.y) - window.min.y + 1;
        // An empty or inverted window is not refused here; the library reports it when it opens
        // the image.
        if (width <= 0 || height <= 0) continue;
        uint64_t channelBytes = 0;
        for (int c = 0; c < channels->num_channels; ++c) channelBytes += channels->entries[c].pixel_type == EXR_PIXEL_HALF ? 2 : 4;
        // At least 16 bytes per pixel are assumed because readExrPixels uses four floats for most
        // channel sets, even when the file stores less.
        if (!checkImageSize(uint64_t(width), uint64_t(height), uint64_t(channels->num_channels),
                            std::max<uint64_t>(16, channelBytes))) {
            fits = false;
            break;
        }
        if (exr_get_chunk_count(context, part, &chunks) != EXR_ERR_SUCCESS) chunks = 0;
        // A part whose chunk count is unknown passes this test; a known count must fit the table
        // of eight-byte offsets. Deep parts get no further size test, as the next condition admits
        // only scanline and tiled storage.
        bool partFits = chunks <= 0 || uint64_t(chunks) <= fileBytes / 8;
        exr_storage_t storage = EXR_STORAGE_LAST_TYPE;
        exr_compression_t compression = EXR_COMPRESSION_LAST_TYPE;
        if (partFits && exr_get_storage(context, part, &storage) == EXR_ERR_SUCCESS &&
            (storage == EXR_STORAGE_SCANLINE || storage == EXR_STORAGE_TILED) &&
            exr_get_compression(context, part, &compression) == EXR_ERR_SUCCESS) {
            // Every part's pixels share the file's bytes.
            leastBytes += exrLeastPartBytes(*channels, width, height, compression, chunks);
            // The sum runs over all parts: in a file of 1000 bytes, two parts that need 600 each
            // fail at the second one, when the total reaches 1200.
            partFits = leastBytes <= fileBytes;
        }
        if (!partFits) {
            logError("OpenEXR: a file of %llu bytes cannot hold %lld x %lld pixels", (unsigned long long)fileBytes,
                     (long long)width, (long long)height);
            fits = false;
        }
    }
    // The context can exist even when opening failed, so it is finished on every path, and while
    // the source its callbacks use is still alive.
    if (context != nullptr) exr_finish(&context);
    return fits;
}

// Reads the headers at the start of the stream and checks each (exrHeaderFits); the stream is put back at
// its start. False after a refusal or a library error, both logged.
bool exrHeadersFit(Imf::IStream& stream, uint64_t fileBytes, bool fileBytesKnown) {
    // The position is remembered because the caller hands the same stream to the library
    // afterwards, which expects to begin at the start of the file.
    const uint64_t start = stream.tellg();
    try {
        if (fileBytesKnown) {
            const bool fits = exrPartsFit(stream, fileBytes);
            // The strict parser moves the stream and may leave it in an error state, so both are
            // reset before the second pass over the headers.
            stream.clear();
            stream.seekg(start);
            if (!fits) return false;
        }
        char start8[8];
        stream.read(start8, 8);
        if (!isExrData(start8, 8)) throw Iex::InputExc("File is not an image file.");
        // The second four bytes hold the version number together with flag bits, little-endian
        // like the magic number. The multi-part flag among them decides whether a list of headers
        // follows or a single one.
        int version = int(uint32_t(uint8_t(start8[4])) | uint32_t(uint8_t(start8[5])) << 8 |
                                uint32_t(uint8_t(start8[6])) << 16 | uint32_t(uint8_t(start8[7])) << 24);
        bool fits = true;
        // The bound keeps the loop finite when no empty header ends the list; parts beyond it are
        // not checked here.
        const int maxParts = Imf::isMultiPart(version) ? 1024 : 1;
        for (int part = 0; part < maxParts && fits; ++part) {
            Imf::Header header;
            header.readFrom(stream, version);
            fits = exrHeaderFits(header, fileBytes, fileBytesKnown);
            if (!Imf::isMultiPart(version)) break;
            char next = 0;  // an empty header (one zero byte) ends the list of parts
            const uint64_t here = stream.tellg();
            stream.read(&next, 1);
            if (next == 0) break;
            // The byte just read belongs to the next header, so it is put back before the loop
            // continues.
            stream.seekg(here);
        }
        stream.seekg(start);
        return fits;
    } catch (const std::exception& e) {
        // The error state is cleared before the seek, since a stream that has failed would not
        // move.
        stream.clear();
        stream.seekg(start);
        logExrException(e);
        return false;
    }
}

Imf::Compression compressionFor(int32_t code) {
    // Codes count from 1 while the library's values count from 0: code 1 is no compression, 4 is
    // ZIP and 8 is B44A. Anything else is logged and written as ZIP instead of failing the export.
    if (code < 1 || code > 8) {
        logError("invalid EXR compression type %d", code);
        return Imf::ZIP_COMPRESSION;
    }
    return static_cast<Imf::Compression>(code - 1);
}

void logSaving(const char* path, const Imf::Header& header) {
    // Does nothing unless image saving is being logged; a null path selects the wording for a
    // stream.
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
    // Layer "diffuse" and channel "R" give "diffuse.R"; the unnamed layer gives plain "R".
    return layer.empty() ? channel : layer + "." + channel;
}

bool isExrData(const void* bytes, uint64_t count) {
    // At least five bytes are required, so data that consists of nothing but the magic number is
    // not taken for an image.
    if (bytes == nullptr || count <= 4) return false;
    const auto* b = static_cast<const uint8_t*>(bytes);
    const uint32_t magic = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return magic == kExrMagic;
}

std::unique_ptr<Imf::InputFile> openExrInput(Imf::IStream& stream) {
    // Only the memory stream can tell its size here. For other streams the size limits are still
    // checked, but the comparison with the file size and the strict parser are skipped.
    const auto* memory = dynamic_cast<const ExrMemoryIStream*>(&stream);
    if (!exrHeadersFit(stream, memory ? memory->size() : 0, memory != nullptr)) return nullptr;
    try {
        // The returned reader keeps using the stream, so the caller must keep the stream alive as
        // long as the reader.
        return std::make_unique<Imf::InputFile>(stream, Imf::globalThreadCount());
    } catch (const std::exception& e) {
        logReadFailure(e, nullptr);
        return nullptr;
    }
}

std::unique_ptr<Imf::InputFile> openExrInput(const std::string& path) {
    try {
        std::error_code error;
        // The error code form does not throw. If the size cannot be read, the headers are checked
        // without it and opening the file reports the actual problem.
        const uint64_t bytes = std::filesystem::file_size(path, error);
        {
            // This stream serves only the header check; the inner scope closes it before the
            // library opens the file by its path.
            Imf::StdIFStream stream(path.c_str());
            if (!exrHeadersFit(stream, bytes, !error)) return nullptr;
        }
        return std::make_unique<Imf::InputFile>(path.c_str(), Imf::globalThreadCount());
    } catch (const std::exception& e) {
        logReadFailure(e, nullptr);
        return nullptr;
    }
}

std::set<std::string> exrLayers(const Imf::Header& header) {
    std::set<std::string> layers;
    // A layer is the part of a channel name before its last dot: "diffuse.R" adds "diffuse", while
    // a plain "R" adds nothing. The unnamed layer is therefore not in the result.
    header.channels().layers(layers);
    return layers;
}

Veltra::uint32_2 exrDataWindowSize(const Imf::Header& header) {
    const Imath::Box2i& window = header.dataWindow();
    // Assumes a valid window; an inverted one would wrap to a huge unsigned size.
    return {uint32_t(int64_t(window.max.x) - window.min.x + 1), uint32_t(int64_t(window.max.y) - window.min.y + 1)};
}

ExrChannelSet detectExrChannels(Imf::InputFile& file, const std::string& layer, juce::String& sourceInfo) {
    const Imf::ChannelList& channels = file.header().channels();
    const Imf::Channel* r = channels.findChannel(exrChannelName(layer, "R"));
    const Imf::Channel* g = channels.findChannel(exrChannelName(layer, "G"));
    const Imf::Channel* b = channels.findChannel(exrChannelName(layer, "B"));
    const Imf::Channel* a = channels.findChannel(exrChannelName(layer, "A"));
    if (r && g && b) {
        // The text gives bits per pixel, judged by the red channel alone: half values with alpha
        // give 16 * 4 = 64, "64-bit RGBA HDR". Channels that are not half count as 32 bits.
        const int bits = (r->type == Imf::HALF ? 16 : 32) * (a ? 4 : 3);
        sourceInfo = juce::String(bits) + (a ? "-bit RGBA HDR" : "-bit RGB HDR");
        return a ? ExrChannelSet::RGBA : ExrChannelSet::RGB;
    }
    const Imf::Channel* y = channels.findChannel(exrChannelName(layer, "Y"));
    // Tested before plain luminance, because such a layer also has a Y channel and would otherwise
    // be read as a grey image.
    if (y && channels.findChannel(exrChannelName(layer, "RY")) && channels.findChannel(exrChannelName(layer, "BY"))) {
        // Luminance and chroma: read in colour, converted as the library's RGBA interface does.
        const int bits = (y->type == Imf::HALF ? 16 : 32) * (a ? 4 : 3);
        sourceInfo = juce::String(bits) + (a ? "-bit RGBA HDR" : "-bit RGB HDR");
        return a ? ExrChannelSet::RGBA : ExrChannelSet::RGB;
    }
    if (y) {
        const int bits = (y->type == Imf::HALF ? 16 : 32) * (a ? 2 : 1);
        sourceInfo = juce::String(bits) + (a ? "-bit mono+alpha HDR" : "-bit mono HDR");
        return a ? ExrChannelSet::YA : ExrChannelSet::Y;
    }
    // Nothing recognised: sourceInfo keeps its earlier value, and readExrPixels refuses this
    // channel set.
    return ExrChannelSet::NONE;
}

namespace {

// Whether the colour of a layer is stored as luminance and chroma (Y, RY, BY) rather than R, G, B.
bool isLuminanceChroma(const Imf::Header& header, const std::string& layer) {
    const Imf::ChannelList& channels = header.channels();
    // A layer that has an R channel is left to the plain path, even when Y, RY and BY are present
    // as well.
    return !channels.findChannel(exrChannelName(layer, "R")) && channels.findChannel(exrChannelName(layer, "Y")) &&
           channels.findChannel(exrChannelName(layer, "RY")) && channels.findChannel(exrChannelName(layer, "BY"));
}

// Reads Y, RY, BY (chroma at its own sampling, each sample taken for the pixels it covers) and A, and
// converts to RGBA floats with the luminance weights of the file's chromaticities.
void readLuminanceChroma(Imf::InputFile& file, const std::string& layer, float* destination, bool alpha) {
    const Imf::Header& header = file.header();
    const Imath::Box2i& window = header.dataWindow();
    const size_t width = size_t(int64_t(window.max.x) - window.min.x + 1);
    const size_t height = size_t(int64_t(window.max.y) - window.min.y + 1);
    const Imf::Channel* ry = header.channels().findChannel(exrChannelName(layer, "RY"));
    const int xs = std::max(1, ry->xSampling), ys = std::max(1, ry->ySampling);
    // Rounds up and adds one spare column: 5 pixels at sampling 2 give 3 + 1 = 4 entries. The rows
    // are sized in the same way.
    const size_t chromaWidth = (width + size_t(xs) - 1) / size_t(xs) + 1;
    const size_t chromaHeight = (height + size_t(ys) - 1) / size_t(ys) + 1;
    std::vector<float> redChroma(chromaWidth * chromaHeight, 0.0f), blueChroma(redChroma.size(), 0.0f);
    char* base = reinterpret_cast<char*>(destination);
    Imf::FrameBuffer frame;
    // The luminance goes into the first float of each four-float pixel, where the loop below picks
    // it up and replaces it with red. This avoids a separate plane for Y.
    frame.insert(exrChannelName(layer, "Y"),
                 Imf::Slice::Make(Imf::FLOAT, base, window, 16, width * 16, 1, 1, 0.0));
    if (alpha) {
        frame.insert(exrChannelName(layer, "A"),
                     Imf::Slice::Make(Imf::FLOAT, base + 12, window, 16, width * 16, 1, 1, 1.0));
    }
    // Chroma rows and columns are counted from the sampled origin of the data window.
    const int64_t originX = window.min.x / xs, originY = window.min.y / ys;
    auto chromaSlice = [&](std::vector<float>& plane) {
        // The library finds a sample at base + (x / xs) * 4 + (y / ys) * row size, with file
        // coordinates. Moving the base back by the window's sampled origin puts the first sample
        // at the start of the plane: with min.x 4 and sampling 2, originX is 2 and file column 6
        // lands at entry 3 - 2 = 1.
        char* origin = reinterpret_cast<char*>(plane.data()) - originX * 4 - originY * int64_t(chromaWidth) * 4;
        return Imf::Slice(Imf::FLOAT, origin, 4, chromaWidth * 4, xs, ys, 0.0);
    };
    frame.insert(exrChannelName(layer, "RY"), chromaSlice(redChroma));
    frame.insert(exrChannelName(layer, "BY"), chromaSlice(blueChroma));
    file.setFrameBuffer(frame);
    file.readPixels(window.min.y, window.max.y);

    // Files without chromaticities of their own use the library's default primaries for the
    // weights.
    const Imath::V3f weights = Imf::RgbaYca::computeYw(
        Imf::hasChromaticities(header) ? Imf::chromaticities(header) : Imf::Chromaticities());
    for (size_t row = 0; row < height; ++row) {
        const int64_t fileY = window.min.y + int64_t(row);
        const size_t chromaRow = size_t(fileY / ys - originY);
        for (size_t column = 0; column < width; ++column) {
            const int64_t fileX = window.min.x + int64_t(column);
            const size_t chroma = chromaRow * chromaWidth + size_t(fileX / xs - originX);
            float* pixel = destination + 4 * (row * width + column);
            const float luminance = pixel[0];
            // RY holds (R - Y) / Y and BY holds (B - Y) / Y, so a luminance of 0.5 with RY 0.2
            // gives red 0.6. Zero chroma gives red and blue equal to the luminance.
            const float red = (redChroma[chroma] + 1.0f) * luminance;
            const float blue = (blueChroma[chroma] + 1.0f) * luminance;
            // Solves Y = R * weights.x + G * weights.y + B * weights.z for green. The weights add
            // up to one, so a pixel with zero chroma comes out grey in all three channels.
            const float green = (luminance - red * weights.x - blue * weights.z) / weights.y;
            pixel[0] = red;
            pixel[1] = green;
            pixel[2] = blue;
            // No alpha slice was read in this case, so the fourth float has to be set to opaque
            // here.
            if (!alpha) pixel[3] = 1.0f;
        }
    }
}

}  // namespace

bool readExrPixels(Imf::InputFile& file, const std::string& layer, void* destination, ExrChannelSet channels) {
    // The destination must hold width * height pixels of the data window without row padding: one
    // float per pixel for Y, four floats for every other set, including RGB and YA. On a read
    // failure it may be partly filled.
    if (channels == ExrChannelSet::NONE || destination == nullptr) return false;
    if ((channels == ExrChannelSet::RGB || channels == ExrChannelSet::RGBA) && isLuminanceChroma(file.header(), layer)) {
        try {
            readLuminanceChroma(file, layer, static_cast<float*>(destination), channels == ExrChannelSet::RGBA);
            return true;
        } catch (const std::exception& e) {
            logReadFailure(e, &file.header());
            return false;
        }
    }
    try {
        const Imath::Box2i& window = file.header().dataWindow();
        const size_t width = size_t(int64_t(window.max.x) - window.min.x + 1);
        char* base = static_cast<char*>(destination);
        Imf::FrameBuffer frame;
        auto slice = [&](const char* channel, size_t offset, size_t pixelBytes, double fill) {
            // Make shifts the base so that the window's first pixel lands at the start of the
            // destination, whatever the window's origin is. Asking for FLOAT lets the library
            // convert half samples, and the fill value stands in for a channel the file does not
            // have.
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
                // Alpha keeps the place it has in an RGBA pixel, so Y lies at byte 0 and A at byte
                // 12; the two floats between them are not written.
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
        logReadFailure(e, &file.header());
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Writers

BaseExrWriter::BaseExrWriter(Veltra::uint32_2 size, int32_t compression, bool bottomUp) : mBottomUp(bottomUp) {
    const Imf::Compression chosen = compressionFor(compression);
    // The library's header takes int sizes, so larger values are refused together with empty
    // images. mValid then stays false, which makes later addLayer and write calls fail instead of
    // producing a file.
    if (size.x == 0 || size.y == 0 || size.x > uint32_t(INT32_MAX) || size.y > uint32_t(INT32_MAX)) {
        logError("OpenEXR: invalid image size %ux%u", size.x, size.y);
        return;
    }
    // The line order goes with the flipped rows in addLayer: writing from the highest line down
    // reads a bottom-up source from its first row onwards.
    mHeader = Imf::Header(int(size.x), int(size.y), 1.0f, Imath::V2f(0, 0), 1.0f,
                          bottomUp ? Imf::DECREASING_Y : Imf::INCREASING_Y, chosen);
    mValid = true;
}

void BaseExrWriter::setMetadata(const std::string& key, const std::string& value) {
    try {
        // The library throws for an empty key, or for one that already names an attribute of
        // another type, such as "compression". Only that entry is lost then; the image can still
        // be written.
        mHeader.insert(key, Imf::StringAttribute(value));
    } catch (const std::exception& e) {
        logError("OpenEXR: metadata '%s' skipped: %s", key.c_str(), e.what());
    }
}

ExrImageWriter::ExrImageWriter(Veltra::uint32_2 size, int32_t compression, bool bottomUp)
    : BaseExrWriter(size, compression, bottomUp) {}

bool ExrImageWriter::addLayer(const std::string& layer, Veltra::ImageType type, const void* pixels,
                              int64_t rowStride, bool half, bool alpha) {
    // On success without half, the frame buffer points straight into the caller's pixels, which
    // must stay valid and unchanged until the image is written. With half, a converted copy is
    // kept and the source can go once this returns. The alpha flag needs a type with a fourth
    // element for colour, or a second one for grey.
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
        // Distance between neighbouring pixels in bytes; it covers all elements of the pixel,
        // including an alpha that is not exported.
        int64_t xStride = pixelBytes;
        int64_t yStride = rowStride;
        Imf::PixelType channelType = Imf::FLOAT;
        int64_t elementBytes = 4;
        if (half) {
            auto copy = makeRef<HalfPixels>();
            const int64_t rowValues = w * info.channelCount;
            copy->values.resize(size_t(rowValues * h));
            for (int64_t y = 0; y < h; ++y) {
                // The copy is stored top row first, so its stride stays positive. For a bottom-up
                // source of 3 rows, image row 0 is taken from source row 2.
                const int64_t sourceRow = mBottomUp ? h - 1 - y : y;
                floatsToHalves(copy->values.data() + y * rowValues,
                               reinterpret_cast<const float*>(source + sourceRow * rowStride), size_t(rowValues));
            }
            // The reference keeps the copy alive after this call, since the slices below point
            // into it.
            mKept.push_back(RefPtr<RefCounter>(copy.get()));
            base = reinterpret_cast<const char*>(copy->values.data());
            // Halves take two bytes instead of four, so every step shrinks by half: a pixel of
            // four floats goes from 16 bytes to 8. The copied rows are packed, so any padding of
            // the source rows is gone.
            xStride = pixelBytes / 2;
            yStride = rowValues * 2;
            channelType = Imf::HALF;
            elementBytes = 2;
        } else if (mBottomUp && h > 0) {
            // Starts at the last source row and steps backwards, which flips the image without a
            // copy. With 3 rows, image row 2 is found at the start of the source.
            base = source + (h - 1) * rowStride;
            yStride = -rowStride;
        }
        auto add = [&](const char* channel, int element) {
            const std::string name = exrChannelName(layer, channel);
            // Header and frame buffer must name the same channels with the same type, so both are
            // filled together.
            mHeader.channels().insert(name, Imf::Channel(channelType, 1, 1));
            // The const cast is needed because a slice takes a writable pointer; writing an image
            // only reads through it.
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
    // Greyscale passes become Y and A channels, all others R, G, B and A.
    const Veltra::ImageType type = pass->isGreyscale() ? Veltra::HDR_MONO_ALPHA : Veltra::HDR_RGBA;
    const Veltra::uint32_2 size = exrDataWindowSize(mHeader);
    const uint64_t rowBytes = uint64_t(size.x) * imageTypeInfo(type).bytesPerPixel;
    // The pass must hold float pixels for the whole picture (an LDR pass has a quarter of the bytes).
    if (pass->pitch() < rowBytes || uint64_t(pass->pitch()) * size.y > pass->byteSize()) {
        logError("OpenEXR layer '%s': the render pass image does not hold %ux%u float pixels", passName.c_str(),
                 size.x, size.y);
        return false;
    }
    // Without half, the slices point into the pass itself, so the writer holds a reference to it.
    // With half, addLayer makes a copy and the pass need not be kept.
    if (!half) mKept.push_back(RefPtr<RefCounter>(pass.get()));
    return addLayer(passName, type, pass->buffer(), pass->pitch(), half, alpha);
}

bool ExrImageWriter::addPassLayers(const std::map<std::string, RefPtr<TonemapResultBuffer>>& passes, bool half,
                                   bool alpha) {
    // Runs in name order and stops at the first failure. Layers added before it stay in the
    // writer, so after a false result the writer holds only part of the passes.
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
    // The stream writes to the ReplacingFile, and leaving before commit means the new image is not
    // put in place.
    ReplacingFile file(path);
    if (!file.ok()) return false;
    try {
        ReplacingFileStream stream(file);
        // The output object writes the final table of block offsets when it is destroyed. It
        // therefore has to go out of scope with the try block, before the file is committed.
        Imf::OutputFile output(stream, mHeader, Imf::globalThreadCount());
        output.setFrameBuffer(mFrameBuffer);
        if (imageSaving) logPrefixFmt("\"imageSaving\"", "created EXR file buffer for '%s'", path.c_str());
        // The argument is the number of scanlines, so one call writes the whole image.
        output.writePixels(int(exrDataWindowSize(mHeader).y));
    } catch (const std::exception& e) {
        logExrException(e);
        return false;
    }
    if (imageSaving) logPrefixFmt("\"imageSaving\"", "wrote EXR pixels for '%s'", path.c_str());
    return file.commit();
}

bool ExrImageWriter::writeToStream(Imf::OStream& stream) {
    // There is no commit step here: after a failure the stream may already hold part of an image,
    // which the caller has to discard.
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
    // Deep scanline files allow only no compression, RLE or ZIPS. A null result gives a size of 0
    // x 0, which the base class refuses, so mValid is false in that case.
    if (mValid) mHeader.compression() = Imf::ZIPS_COMPRESSION;
}

bool ExrDeepImageWriter::write(const FileName& fileName) {
    const std::string path = fileName.getFullString();
    if (!mResult || mResult->statistics().deepImage == 0) {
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
    // The two budgets are the sample slots reserved for each pixel in the colour and in the depth
    // array. The colour budget is not zero after the first check, so the division below is valid.
    const uint64_t colourBudget = stats.deepImage;
    const uint64_t depthBudget = stats.deepSeedSamples;
    RefPtr<TonemapResultBuffer> beauty = mResult->findBuffer(Veltra::RENDER_PASS_BEAUTY);
    if (!beauty) {
        logError("buffer should never be NULL");
        return false;
    }
    // Never read past the arrays the result holds.
    if (beauty->isGreyscale() || beauty->byteSize() / 16 / colourBudget < pixels || !mDepth ||
        mDepth->size() / 2 < depthBudget * pixels || !mSampleCounts || mSampleCounts->size() / 2 < pixels) {
        logError("deep image data of '%s' does not match its %llux%llu pixels", path.c_str(),
                 (unsigned long long)w, (unsigned long long)h);
        return false;
    }
    std::vector<uint32_t> counts(pixels);
    for (uint64_t p = 0; p < pixels; ++p) {
        counts[p] = uint8_t((*mSampleCounts)[2 * p] + (*mSampleCounts)[2 * p + 1]);
        // A pixel with more samples than slots would make the library read on into the samples of
        // the next pixel.
        if (counts[p] > colourBudget || counts[p] > depthBudget) {
            logError("deep image '%s': pixel %llu has %u samples, more than its sample budget", path.c_str(),
                     (unsigned long long)p, counts[p]);
            return false;
        }
    }
    const char* channelNames[6] = {"R", "G", "B", "A", "Z", "ZBack"};
    std::vector<char*> pointers[6];
    // Each pixel owns a fixed run of slots, whether used or not: four floats per colour sample,
    // and a front and back pair per depth sample. With both budgets at 8, pixel 3 starts at colour
    // float 4 * 8 * 3 = 96 and depth float 2 * 8 * 3 = 48.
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
        // The deep channels and type go into a copy, so the writer's own header stays unchanged
        // and write can be called again.
        Imf::Header header(mHeader);
        for (const char* name : channelNames) header.channels().insert(name, Imf::Channel(Imf::FLOAT));
        // The deep scanline output accepts only a header of this type.
        header.setType(Imf::DEEPSCANLINE);
        Imf::DeepFrameBuffer frame;
        frame.insertSampleCountSlice(Imf::Slice(Imf::UINT, reinterpret_cast<char*>(counts.data()), 4, 4 * w));
        for (int c = 0; c < 6; ++c) {
            // A deep slice refers to a table with one pointer per pixel, so the pixel and row
            // steps are in pointer sizes. The last value is the step between samples of one pixel:
            // 16 bytes over four colour floats, 8 over a depth pair. The tables and counts must
            // live until writePixels returns.
            frame.insert(channelNames[c], Imf::DeepSlice(Imf::FLOAT, reinterpret_cast<char*>(pointers[c].data()),
                                                         sizeof(char*), sizeof(char*) * w, c < 4 ? 16 : 8));
        }
        ReplacingFileStream stream(file);
        Imf::DeepScanLineOutputFile output(stream, header, Imf::globalThreadCount());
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
    // Tested first, because with a position past the end the subtraction in the next check would
    // wrap around.
    if (mPosition > mSize) throw Iex::InputExc("Unexpected end of file.");
    if (n < 0 || uint64_t(n) > mSize - mPosition) throw Iex::InputExc("Reading past end of file.");
    // Returns an address inside the borrowed data without copying, so it stays valid only as long
    // as that data. With 100 bytes and position 90, a request for 10 moves to 100, while 11 throws
    // and leaves the position as it was.
    char* address = const_cast<char*>(mData) + mPosition;
    mPosition += uint64_t(n);
    return address;
}

bool ExrMemoryIStream::read(char c[], int n) {
    const char* source = readMemoryMapped(n);
    if (n > 0) std::memcpy(c, source, size_t(n));
    // False means that the last byte has now been read, as the library's stream interface expects;
    // it is not a failure, which is thrown instead.
    return mPosition < mSize;
}

ExrMemoryOStream::ExrMemoryOStream() : Imf::OStream("") {}

void ExrMemoryOStream::write(const char c[], int n) {
    if (n <= 0) return;
    const uint64_t end = mPosition + uint64_t(n);
    // Grows the block only when the write passes its end, so its size is the furthest point
    // reached. Writing 10 bytes, seeking to 4 and writing 3 leaves position 7 and size 10.
    if (mBlock.getSize() < end) mBlock.ensureSize(size_t(end), false);
    std::memcpy(static_cast<char*>(mBlock.getData()) + mPosition, c, size_t(n));
    mPosition = end;
}

void ExrMemoryOStream::seekp(uint64_t position) {
    // Seeking past the end extends the block at once; the bytes in between are not cleared and
    // hold no defined values until they are written.
    if (mBlock.getSize() < position) mBlock.ensureSize(size_t(position), false);
    mPosition = position;
}
