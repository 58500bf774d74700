// OpenEXR: recognising EXR data, channel detection and reading of a layer as floats, the scanline and deep
// writers, and memory streams.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfInputFile.h>
#include <juce_core/juce_core.h>

#include "foundation/RefArrays.h"
#include "imaging/ImageBuffer.h"
#include "render/TonemapResult.h"

// What a layer offers, decided from its channel names.
enum class ExrChannelSet : int32_t {
    NONE = 0,  // neither R, G, B nor Y
    RGB = 1,
    RGBA = 2,
    Y = 3,
    YA = 4,
};

// The compression codes of scripts and export settings; code k is OpenEXR's compression k - 1.
enum class ExrCompressionType : int32_t {
    NO_COMPRESSION = 1,
    RLE = 2,
    ZIPS = 3,
    ZIP = 4,
    PIZ = 5,
    PXR24 = 6,
    B44 = 7,
    B44A = 8,
};

// The bare channel letter for the empty layer, else layer + "." + channel.
std::string exrChannelName(const std::string& layer, const std::string& channel);

// True when count is above 4 and the data starts with the EXR magic number.
bool isExrData(const void* bytes, uint64_t count);

// Opens an input file with the library's global thread count; null (and an "OpenEXR: " error line) when
// the library refuses the data. Before the library reads more than the headers, each header's data window
// and channels are checked against the image size limits ("image too large: ...") and, where the size of
// the data is known (a file, an ExrMemoryIStream), against what that many bytes can hold.
std::unique_ptr<Imf::InputFile> openExrInput(Imf::IStream& stream);
std::unique_ptr<Imf::InputFile> openExrInput(const std::string& path);

// The layer names of the header's channel list (the unnamed layer is not listed).
std::set<std::string> exrLayers(const Imf::Header& header);
// Width and height of the data window.
Veltra::uint32_2 exrDataWindowSize(const Imf::Header& header);

// The channel set of a layer; sets sourceInfo (for example "48-bit RGB HDR") unless the set is NONE. A
// layer of luminance and chroma (Y, RY, BY) counts as RGB or RGBA and reads in colour.
ExrChannelSet detectExrChannels(Imf::InputFile& file, const std::string& layer, juce::String& sourceInfo);

// Reads the layer as floats into destination, which holds the data window: 16 bytes per pixel for RGB,
// RGBA and YA (Y at float 0, A at float 3), 4 for Y. The data window's first pixel lands first, rows in
// the file's top-to-bottom order; RGB layers read with alpha 1. False for NONE and after a library error.
bool readExrPixels(Imf::InputFile& file, const std::string& layer, void* destination, ExrChannelSet channels);

// The header shared by the EXR writers.
class BaseExrWriter : public ImageFileWriter {
public:
    // An unknown compression code logs "invalid EXR compression type %d" and selects ZIP. bottomUp tells
    // that every layer given to the writer stores its rows bottom-up. An empty or oversized image logs an
    // error and gives a writer whose operations fail.
    BaseExrWriter(Veltra::uint32_2 size, int32_t compression, bool bottomUp);

    // Adds a string attribute; a key the header refuses is skipped with an error line.
    void setMetadata(const std::string& key, const std::string& value) override;

    const Imf::Header& header() const { return mHeader; }

protected:
    Imf::Header mHeader;
    bool mBottomUp;
    bool mValid = false;
};

// A scanline EXR file of one or more layers of half or float channels.
class ExrImageWriter : public BaseExrWriter {
public:
    ExrImageWriter(Veltra::uint32_2 size, int32_t compression, bool bottomUp);

    // Adds the channels of a layer of an HDR image type (float pixels, rowStride bytes between rows). Float
    // channels point into the caller's pixels, which must stay valid until the writer has written; half
    // channels are converted into a copy. False (with an error line) for LDR types and library errors.
    bool addLayer(const std::string& layer, Veltra::ImageType type, const void* pixels, int64_t rowStride,
                  bool half, bool alpha);
    // Adds a render pass image (two or four float channels) as a layer, keeping a reference to it.
    bool addPassLayer(const std::string& passName, const RefPtr<TonemapResultBuffer>& pass, bool half, bool alpha);
    // addPassLayer for each entry in name order; stops at the first failure.
    bool addPassLayers(const std::map<std::string, RefPtr<TonemapResultBuffer>>& passes, bool half, bool alpha);

    bool write(const FileName& file) override;
    bool writeToStream(Imf::OStream& stream);

private:
    Imf::FrameBuffer mFrameBuffer;
    std::vector<RefPtr<RefCounter>> mKept;  // half copies and pass images the slices point into
};

// A deep scanline EXR file (channels R, G, B, A, Z, ZBack) of a deep render result.
class ExrDeepImageWriter : public BaseExrWriter {
public:
    // The beauty pass of the result holds deepImage RGBA float samples per pixel, depth holds
    // 2 * deepSeedSamples floats (Z, ZBack) per pixel, sampleCounts two bytes per pixel whose sum
    // modulo 256 is the pixel's sample count.
    ExrDeepImageWriter(const RefPtr<TonemapResult>& result, const RefPtr<ConstRefArray<float>>& depth,
                       const RefPtr<ConstRefArray<unsigned char>>& sampleCounts);

    bool write(const FileName& file) override;

private:
    RefPtr<TonemapResult> mResult;
    RefPtr<ConstRefArray<float>> mDepth;
    RefPtr<ConstRefArray<unsigned char>> mSampleCounts;
};

// Reads EXR data from memory it does not own.
class ExrMemoryIStream : public Imf::IStream {
public:
    ExrMemoryIStream(const void* data, uint64_t size);

    bool isMemoryMapped() const override { return true; }
    // Throws Iex::InputExc "Unexpected end of file." beyond the end, "Reading past end of file." when fewer
    // than n bytes remain.
    char* readMemoryMapped(int n) override;
    // True while bytes remain after the read.
    bool read(char c[], int n) override;
    uint64_t tellg() override { return mPosition; }
    void seekg(uint64_t position) override { mPosition = position; }
    void clear() override {}
    uint64_t size() const { return mSize; }

private:
    const char* mData;
    uint64_t mSize;
    uint64_t mPosition = 0;
};

// Collects written EXR data in a growing memory block.
class ExrMemoryOStream : public Imf::OStream {
public:
    ExrMemoryOStream();

    void write(const char c[], int n) override;
    uint64_t tellp() override { return mPosition; }
    // Grows the block to at least position bytes; seeking back never shrinks it.
    void seekp(uint64_t position) override;

    const juce::MemoryBlock& data() const { return mBlock; }
    // Swaps the block into the caller's block.
    void takeData(juce::MemoryBlock& destination) { destination.swapWith(mBlock); }

private:
    uint64_t mPosition = 0;
    juce::MemoryBlock mBlock;
};
