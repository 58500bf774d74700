// FreeImage: loading image files from memory with a normalised bit depth, conversion between FreeImage
// bitmaps and image buffer pixels, and the PNG writer.
#pragma once

#include <cstdint>
#include <string>

#include <FreeImagePlus.h>
#include <juce_core/juce_core.h>

#include "imaging/ImageBuffer.h"

// A loaded bitmap and what it came from ("24-bit RGB", "1-bit mono LDR", ...).
struct LoadedFreeImage {
    fipImage image;
    juce::String sourceInfo;
};

// Loads the bytes of one of the formats of the image file extensions (JPEG, PNG, TIFF, BMP, TGA, GIF, the
// PNM family, HDR, ...); afterwards the bitmap is 8, 24 or 32 bits per pixel or one of the HDR types. False,
// without a log line, for other formats, complex or unconvertible images and EXR data (OpenEXR's to read).
// False with an error line for a recognised format that fails to decode, for a header whose size exceeds
// the image size limits ("image too large: ...") or the bytes given, and for a failed allocation; no
// exception leaves it.
bool loadFreeImage(LoadedFreeImage& loaded, const void* bytes, uint64_t count);

Veltra::uint32_2 freeImageSize(const fipImage& image);
bool freeImageIsColour(const fipImage& image);
// Every type but FIT_BITMAP counts as HDR.
bool freeImageIsHdr(const fipImage& image);
// Whether some pixel is not fully opaque (RGBAF, RGBA16 and 32-bit bitmaps; false for the others).
bool freeImageHasAlpha(const fipImage& image);

namespace ImageConvert {

// Writes the bitmap into tight rows of the target type, FreeImage's bottom row first. Logs "Tried to
// convert between HDR and LDR." and writes nothing when the ranges differ.
void bitmapToBuffer(const fipImage& image, void* destination, Veltra::ImageType type);
// LDR image pixels into an 8-bit bitmap (red and blue swapped); strides in bytes, the source one may be
// negative.
void ldrBufferToBitmap(Veltra::ImageType type, const void* source, int64_t sourceStride, bool alpha,
                       void* destination, int64_t destinationStride, Veltra::uint32_2 size);
// HDR image pixels into 16-bit unsigned channels (0 at or below 0, 65535 from 1 up), no swap.
void hdrBufferToBitmap(Veltra::ImageType type, const void* source, int64_t sourceStride, bool alpha,
                       void* destination, int64_t destinationStride, Veltra::uint32_2 size);

}  // namespace ImageConvert

// Writes a bitmap in a FreeImage format: 8 bits per channel from LDR images, 16 from HDR images.
class FipImageWriter : public ImageFileWriter {
public:
    static constexpr int32_t kPngFormat = FIF_PNG;

    // format: a FreeImage format number, or -1 to take it from the file name.
    explicit FipImageWriter(int32_t format = kPngFormat);

    // Builds the bitmap from the pixels; a top-down source (bottomUp false) is stored upright.
    void setImage(Veltra::ImageType type, const void* pixels, int64_t rowStride, Veltra::uint32_2 size,
                  bool bottomUp, bool alpha);
    void setImageFromBuffer(const ImageBuffer& image);

    // Attached as a comment tag, which PNG files hold as a text chunk.
    void setMetadata(const std::string& key, const std::string& value) override;
    bool write(const FileName& file) override;
    bool writeToMemory(fipMemoryIO& memory);

    const fipImage& image() const { return mImage; }

private:
    int32_t mFormat;
    fipImage mImage;
};

// Whether FreeImage, guessing the format from the file name, can write float RGB images.
bool canExportHdr(const FileName& file);
