// The in-memory image: a size, a pixel type and the pixels, rows stored bottom-up without gaps, with its
// decoding from files and bytes and its saving; and the interface of every image file writer.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <juce_core/juce_core.h>

#include "foundation/FileName.h"
#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/ImageType.h"
#include "render/RenderTypes.h"

class IesProfile;
class ImageSaveJob;
using ImageMetadata = std::map<std::string, std::string>;

// How a decoded image is shaped: 0 and 1 are the values scripts see as COLOUR and MONOCHROME; 3 is accepted
// without a name (see the decoders); anything above 3 is refused.
enum class ImageChannelMode : uint32_t {
    COLOUR = 0,
    MONOCHROME = 1,
    // Colour when the decoded image has a meaningful alpha channel, monochrome otherwise.
    MONOCHROME_UNLESS_ALPHA = 2,
};

class ImageBuffer : public RefCounter {
public:
    // An empty image: 0 x 0 LDR_RGBA, no pixel words, wrapping both ways.
    ImageBuffer() = default;

    // A new zero-filled image; hasAlpha is the type's alpha column and withAlpha.
    static RefPtr<ImageBuffer> create(Veltra::uint32_2 size, Veltra::ImageType type, bool withAlpha);

    // Sets size, type and wrap flags, hasAlpha from the type, and brings the pixel array to
    // (width * height * bytes per pixel + 3) / 4 words: new words are zero, old words keep their bytes.
    // Throws std::bad_alloc when the image cannot be held.
    void resize(Veltra::uint32_2 newSize, Veltra::ImageType newType, bool wrapX, bool wrapY);
    // resize for decoders: checks the size against the image size limits first, and turns an allocation
    // failure into the same logged "image too large" error; false (image unchanged) when refused.
    bool resizeWithinLimits(Veltra::uint32_2 newSize, Veltra::ImageType newType, bool wrapX, bool wrapY) noexcept;

    // Hands the pixel bytes to a new array and leaves the image 0 x 0 (type, flags and text stay).
    RefPtr<ConstRefArray<unsigned char>> takePixels();

    // Writes a colour image into an 8-bit bitmap of the same size, top row first: 3 bytes per destination
    // pixel, 4 with destinationHasAlpha; destinationStride bytes between destination rows. swapRedBlue
    // stores blue, green, red. Monochrome types log "only implemented for color images"; value-and-alpha
    // types write nothing either.
    void copyToBitmap(uint8_t* destination, int64_t destinationStride, bool destinationHasAlpha,
                      bool swapRedBlue) const;

    // Multiplies colour by alpha and makes the picture opaque (colour types only).
    void compositOnBlack();
    // Turns a colour image into LDR_MONO or HDR_MONO (luma 0.3, 0.59, 0.11; alpha dropped).
    void reduceToMono();
    // Whether any pixel of a colour image is not fully opaque (a NaN alpha counts as not opaque).
    bool detectAlpha() const;
    // Reverses the row order in place.
    void flipVertical();

    // Reads the whole file and decodes it; null when the mode is above 3 ("Invalid arguments", the file is
    // not read), the name is relative, the file cannot be read or no decoder takes it.
    static RefPtr<ImageBuffer> loadFromFile(const FileName& file, ImageChannelMode mode);
    static RefPtr<ImageBuffer> loadFromMemory(const void* bytes, uint64_t count, ImageChannelMode mode);
    // Fills image from the bytes, trying OpenEXR, FreeImage and IES profiles in that order. No exception
    // leaves a decoder.
    static bool decode(ImageBuffer& image, const void* bytes, uint64_t count, ImageChannelMode mode);
    // The steps of decode: the unnamed layer of EXR data; the grey-and-alpha result of an EXR read (a
    // bottom-up HDR_MONO for MONOCHROME_UNLESS_ALPHA, else grey RGBA flipped upright); an IES profile.
    bool decodeExr(const void* data, uint64_t count, ImageChannelMode mode, const std::string& layer = {});
    void convertExrMonoAlpha(ImageChannelMode mode);
    bool decodeIes(const IesProfile& profile, ImageChannelMode mode);

    // Writes the image now: HDR types as EXR, LDR types as PNG, whatever the file's suffix. False for an image
    // without pixels, a relative or unwritable file, or a failed write.
    bool save(const FileName& file, const ImageMetadata& metadata) const;
    // A background save job for the image; the job keeps the image alive until it has been written, and
    // picks its writer by the file name's suffix.
    RefPtr<ImageSaveJob> makeSaveJob(const FileName& file, const ImageMetadata& metadata);

    const Veltra::ImageTypeInfo& typeInfo() const { return imageTypeInfo(type); }
    uint64_t rowBytes() const { return uint64_t(size.x) * typeInfo().bytesPerPixel; }
    uint8_t* bytes() noexcept { return reinterpret_cast<uint8_t*>(pixels.data()); }
    const uint8_t* bytes() const noexcept { return reinterpret_cast<const uint8_t*>(pixels.data()); }

    Veltra::uint32_2 size{0, 0};
    Veltra::ImageType type = Veltra::LDR_RGBA;
    SourceArray<float> pixels;  // storage only: the bytes follow the layout of the type
    juce::String sourceInfo;    // where the pixels came from
    bool hasAlpha = false;
    bool canWrapX = true;
    bool canWrapY = true;
};

// Receives the string metadata of a file about to be written.
class ImageMetadataHolder {
public:
    virtual ~ImageMetadataHolder() = default;
    virtual void setMetadata(const std::string& key, const std::string& value) = 0;
};

// An image file writer: prepared (pixels and metadata) on one thread, written on another.
class ImageFileWriter : public ImageMetadataHolder, public RefCounter {
public:
    // Writes the prepared image to the file; true on success. The file is replaced only by a complete
    // write.
    virtual bool write(const FileName& file) = 0;
};

// Calls setMetadata once per entry, in ascending key order.
void applyImageMetadata(ImageMetadataHolder& writer, const ImageMetadata& metadata);
