/*
 * Decodes image bytes through FreeImage, converts between its bitmaps and the application's pixel
 * buffers, and encodes such buffers to a file or memory. Loading goes from loadFreeImage to
 * loadAndNormalise, which checks the format and the declared size before the full decode and then
 * reduces bitmaps to 8, 24 or 32 bits, the depths the ImageConvert functions read. Writing starts
 * with setImage, which fills the writer's bitmap; metadata is attached after that, and write or
 * writeToMemory encodes the result. FreeImage's error texts reach the log through a pointer kept
 * per thread.
 */
#include "imaging/FreeImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "foundation/ReplacingFile.h"
#include "foundation/Log.h"
#include "imaging/ExrImage.h"
#include "imaging/ImageSizeLimits.h"
#include "imaging/ImagingLog.h"

namespace {

constexpr float kInv65535 = 1.0f / 65535.0f;
constexpr float kInv2Pow32 = 1.0f / 4294967296.0f;

// The weights add up to 1, so the result stays on the scale of the input, be it 0 to 255, 0 to
// 65535 or 0 to 1.
float luma(float r, float g, float b) { return b * 0.11f + (g * 0.59f + r * 0.3f); }

// The negated comparison also sends NaN to 0, which would otherwise reach an undefined conversion
// to integer. Values between 0 and 1 are cut, not rounded: 0.5 gives 32767.5 and so 32767. From 1
// upwards, infinity included, the result is 65535.
uint16_t toUint16(float v) {
    if (!(v > 0.0f)) return 0;
    if (v < 1.0f) return uint16_t(std::floor(v * 65535.0f));
    return 65535;
}

// One pixel of an HDR bitmap as floats (r, g, b, a).
void hdrPixel(FREE_IMAGE_TYPE type, const uint8_t* row, uint32_t x, float out[4]) {
    // Stays 0 for types the switch does not list, which therefore come out as opaque black.
    float v = 0.0f;
    switch (type) {
        case FIT_UINT16: v = float(reinterpret_cast<const uint16_t*>(row)[x]) * kInv65535; break;
        // Shifts the signed range up before scaling, so -32768 becomes 0 and 32767 becomes 1.
        case FIT_INT16: v = (float(reinterpret_cast<const int16_t*>(row)[x]) + 32768.0f) * kInv65535; break;
        case FIT_UINT32: v = float(reinterpret_cast<const uint32_t*>(row)[x]) * kInv2Pow32; break;
        case FIT_INT32: v = (float(reinterpret_cast<const int32_t*>(row)[x]) + 2147483648.0f) * kInv2Pow32; break;
        case FIT_FLOAT: v = reinterpret_cast<const float*>(row)[x]; break;
        case FIT_DOUBLE: v = float(reinterpret_cast<const double*>(row)[x]); break;
        case FIT_RGB16: {
            const uint16_t* p = reinterpret_cast<const uint16_t*>(row) + 3 * x;
            // The two integer colour types stay on the 0 to 65535 scale, unlike the mono types
            // above, and the caller multiplies by kInv65535. The alpha made up here is 65535 so
            // that the same scaling turns it into 1.
            out[0] = float(p[0]), out[1] = float(p[1]), out[2] = float(p[2]), out[3] = 65535.0f;
            return;
        }
        case FIT_RGBA16: {
            const uint16_t* p = reinterpret_cast<const uint16_t*>(row) + 4 * x;
            out[0] = float(p[0]), out[1] = float(p[1]), out[2] = float(p[2]), out[3] = float(p[3]);
            return;
        }
        case FIT_RGBF: {
            const float* p = reinterpret_cast<const float*>(row) + 3 * x;
            out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 1.0f;
            return;
        }
        case FIT_RGBAF: {
            const float* p = reinterpret_cast<const float*>(row) + 4 * x;
            out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = p[3];
            return;
        }
        default: break;
    }
    out[0] = out[1] = out[2] = v;
    out[3] = 1.0f;
}

// The last message FreeImage reported on this thread while a load was in progress.
thread_local std::string* freeImageMessage = nullptr;

// Each message overwrites the one before, so the last one survives. With no capture active on the
// thread the pointer is null and the message is dropped.
void captureFreeImageMessage(FREE_IMAGE_FORMAT, const char* message) {
    if (freeImageMessage != nullptr && message != nullptr) *freeImageMessage = message;
}

// Collects FreeImage's messages for the lifetime of one load.
class ScopedMessageCapture {
public:
    ScopedMessageCapture() : previous_(freeImageMessage) {
        // FreeImage has one handler for the whole process, so it is installed once, and the
        // initialisation of a local static is thread safe. Which string receives a message is
        // decided by the thread's own pointer, so parallel loads do not mix their texts.
        static const bool installed = (FreeImage_SetOutputMessage(captureFreeImageMessage), true);
        (void)installed;
        freeImageMessage = &message_;
    }
    // Putting back the earlier pointer lets captures nest on one thread, and leaves no pointer to
    // the destroyed message_.
    ~ScopedMessageCapture() { freeImageMessage = previous_; }
    // The thread's pointer holds the address of this object's message_, so a copy would reset that
    // pointer when it is destroyed.
    ScopedMessageCapture(const ScopedMessageCapture&) = delete;
    ScopedMessageCapture& operator=(const ScopedMessageCapture&) = delete;
    const std::string& message() const { return message_; }

private:
    std::string message_;
    std::string* previous_;
};

// The most a format's compression shrinks pixel data by, with room to spare: a file smaller than its raw
// pixel bytes divided by this cannot hold the picture its header declares.
uint64_t maxCompressionRatio(FREE_IMAGE_FORMAT format) {
    switch (format) {
        case FIF_BMP:
        case FIF_TARGA:
        case FIF_PCX:
        case FIF_ICO: return 256;  // run-length coding: at most a few hundred pixels per packet
        case FIF_PBM:
        case FIF_PBMRAW:
        case FIF_PGM:
        case FIF_PGMRAW:
        case FIF_PPM:
        case FIF_PPMRAW:
        case FIF_PFM:
        case FIF_XPM:
        case FIF_XBM: return 8;  // no compression (1-bit rows pack eight pixels per byte)
        // A loose bound for the formats with stronger compression, so that valid files of large
        // even areas still pass.
        default: return 8192;
    }
}

// A TGA file holds its 18-byte header, the image id, the palette and all pixels its header declares:
// uncompressed rows, or run-length packets (a count byte, then one pixel or that many pixels) that cover
// every pixel. FreeImage's own reader trusts these counts and reads past the data otherwise.
bool tgaFits(const uint8_t* bytes, uint64_t count) {
    // The header fields are read by fixed offset below, so all 18 bytes must be there first.
    if (count < 18) return false;
    const uint64_t idLength = bytes[0];
    // Multi-byte fields are little endian and are put together byte by byte, which works for any
    // host order and alignment.
    const uint64_t paletteEntries = uint64_t(bytes[5]) | uint64_t(bytes[6]) << 8;
    const uint64_t paletteBits = bytes[7];
    const uint64_t width = uint64_t(bytes[12]) | uint64_t(bytes[13]) << 8;
    const uint64_t height = uint64_t(bytes[14]) | uint64_t(bytes[15]) << 8;
    // Bits are rounded up to whole bytes: 15 bits take 2 bytes, 24 take 3. The palette entries are
    // rounded the same way.
    const uint64_t pixelBytes = (uint64_t(bytes[16]) + 7) / 8;
    const uint64_t pixels = width * height;
    const uint64_t start = 18 + idLength + (bytes[1] != 0 ? paletteEntries * ((paletteBits + 7) / 8) : 0);
    if (start > count) return false;
    // Bit 3 of the image type marks run-length data. Without it the size follows from the header
    // alone. The fields are too small for the 64-bit product to overflow.
    if ((bytes[2] & 8) == 0) return pixels * pixelBytes <= count - start;
    uint64_t covered = 0;
    // Walks the packets without decoding them. For 24-bit pixels, packet 0x83 covers 4 pixels with
    // 3 bytes of data, and packet 0x02 covers 3 pixels with 9 bytes. Each round consumes at least
    // the count byte, so the loop ends even if pixelBytes is 0.
    for (uint64_t at = start; covered < pixels;) {
        if (at >= count) return false;
        const uint8_t packet = bytes[at++];
        const uint64_t run = uint64_t(packet & 0x7F) + 1;
        const uint64_t data = (packet & 0x80) ? pixelBytes : run * pixelBytes;
        // Compares with the bytes left instead of adding to at, so at stays within count and the
        // subtraction cannot wrap.
        if (data > count - at) return false;
        at += data;
        covered += run;
    }
    return true;
}

// Reads only the header (where the format supports it) and checks the declared size against the image
// size limits and the byte count. Logs the refusal.
// A PNM file (P1 to P6) must declare its width, height and maximum value as decimal numbers that fit 32
// bits, and hold at least the pixel bytes they need. FreeImage's own reader overflows on longer numbers.
bool pnmFits(const uint8_t* bytes, uint64_t count) {
    if (count < 3 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6') return true;  // not a PNM header
    const int kind = bytes[1] - '0';
    uint64_t at = 2;
    // Skips white space and comments, then reads one decimal number and leaves at on the byte
    // after it. It fails if there is no digit or more than nine.
    auto number = [&](uint64_t& value) {
        for (;;) {  // white space and comments
            while (at < count && (bytes[at] == ' ' || (bytes[at] >= '\t' && bytes[at] <= '\r'))) ++at;
            if (at < count && bytes[at] == '#') {
                while (at < count && bytes[at] != '\n' && bytes[at] != '\r') ++at;
                continue;
            }
            break;
        }
        // The loop takes a tenth digit at most, which is enough to tell that the number is too
        // long. Accepted values end at 999999999, so width * height * 6 below still fits 64 bits.
        int digits = 0;
        value = 0;
        while (at < count && bytes[at] >= '0' && bytes[at] <= '9' && digits <= 9) value = value * 10 + (bytes[at++] - '0'), ++digits;
        return digits > 0 && digits <= 9 && (at >= count || bytes[at] < '0' || bytes[at] > '9');
    };
    uint64_t width = 0, height = 0, maximum = 1;
    if (!number(width) || !number(height) || width == 0 || height == 0) return false;
    // The bitmap kinds 1 and 4 have no maximum value in their header, so maximum keeps its 1 and
    // sampleBytes is 1 for them.
    if (kind != 1 && kind != 4 && (!number(maximum) || maximum == 0 || maximum > 65535)) return false;
    // One white space byte separates the last number from the pixels. In "P5 4 2 255" and a line
    // feed, at is 10, so the pixels start at byte 11; 4 x 2 samples need 8 bytes, and the file
    // must have at least 19. The min keeps the subtraction from wrapping when the file ends right
    // after the number.
    const uint64_t available = count - std::min(count, at + 1);
    const uint64_t sampleBytes = maximum > 255 ? 2 : 1;
    uint64_t needed = 0;
    switch (kind) {
        // Packed rows start on a byte boundary, so a row of 10 pixels takes 2 bytes.
        case 4: needed = (width + 7) / 8 * height; break;
        case 5: needed = width * height * sampleBytes; break;
        case 6: needed = width * height * 3 * sampleBytes; break;
        default: needed = width * height * (kind == 3 ? 3 : 1); break;  // at least one digit per ASCII sample
    }
    return needed <= available;
}

// Runs the checks that go by the raw bytes first, because the header-only load further down
// already hands the data to FreeImage's reader. A true result means only that nothing spoke
// against the full load.
bool headerFits(FREE_IMAGE_FORMAT format, fipMemoryIO& memory, const void* memoryBytes, uint64_t count) {
    const bool pnm = format == FIF_PBM || format == FIF_PBMRAW || format == FIF_PGM || format == FIF_PGMRAW ||
                     format == FIF_PPM || format == FIF_PPMRAW;
    if (pnm && !pnmFits(static_cast<const uint8_t*>(memoryBytes), count)) {
        logError("%s image of %llu bytes has an invalid or cut short header", FreeImage_GetFormatFromFIF(format),
                 (unsigned long long)count);
        return false;
    }
    if (format == FIF_TARGA && !tgaFits(static_cast<const uint8_t*>(memoryBytes), count)) {
        logError("TARGA image of %llu bytes is cut short", (unsigned long long)count);
        return false;
    }
    // For formats without a header-only mode the byte checks above are all that can be done before
    // decoding.
    if (!FreeImage_FIFSupportsNoPixels(format)) return true;
    fipImage header;
    const bool read = header.loadFromMemory(format, memory, FIF_LOAD_NOPIXELS);
    // The header read has moved the stream, and the full load in loadAndNormalise uses the same
    // object, so it must start from the beginning again.
    memory.seek(0, SEEK_SET);
    if (!read || !header.isValid()) return true;  // the full load reports the damage
    const uint64_t width = header.getWidth(), height = header.getHeight();
    const uint64_t bits = std::max(1u, header.getBitsPerPixel());
    const FREE_IMAGE_TYPE type = header.getImageType();
    // Palette and 16-bit bitmaps count as one channel here, 24-bit ones as 3 and 32-bit ones as 4.
    const uint64_t channels = type == FIT_BITMAP ? (bits >= 24 ? bits / 8 : 1) : std::max<uint64_t>(1, bits / 16);
    // The loaded bitmap and the image buffer made from it: four bytes per pixel at least, sixteen for HDR.
    const uint64_t bytesPerPixel = std::max<uint64_t>(type == FIT_BITMAP ? 4 : 16, (bits + 7) / 8);
    // The size check comes before the product below and before the full load allocates its pixels.
    if (!checkImageSize(width, height, channels, bytesPerPixel)) return false;
    const uint64_t rawBytes = width * height * bits / 8;
    // A 10000 x 10000 PNG of 24 bits has 300000000 raw bytes; divided by 8192 that is 36621, so a
    // file with fewer bytes is refused. Dividing the raw size avoids multiplying count, and rounds
    // in favour of the file.
    if (rawBytes / maxCompressionRatio(format) > count) {
        logError("%s image of %llu bytes cannot hold %llu x %llu pixels", FreeImage_GetFormatFromFIF(format),
                 (unsigned long long)count, (unsigned long long)width, (unsigned long long)height);
        return false;
    }
    return true;
}

// Declared ahead because loadFreeImage, outside the unnamed namespace, calls it before the
// definition further down.
bool loadAndNormalise(LoadedFreeImage& loaded, const void* bytes, uint64_t count);

// The formats of the application's image file extensions; FreeImage's other codecs never see outside bytes.
bool isListedImageFormat(FREE_IMAGE_FORMAT format) {
    switch (format) {
        case FIF_BMP: case FIF_ICO: case FIF_JPEG: case FIF_JNG: case FIF_LBM: case FIF_MNG:
        case FIF_PBM: case FIF_PBMRAW: case FIF_PCD: case FIF_PCX: case FIF_PGM: case FIF_PGMRAW:
        case FIF_PNG: case FIF_PPM: case FIF_PPMRAW: case FIF_RAS: case FIF_TARGA: case FIF_TIFF:
        case FIF_WBMP: case FIF_PSD: case FIF_CUT: case FIF_XBM: case FIF_XPM: case FIF_DDS:
        case FIF_GIF: case FIF_HDR: case FIF_SGI: case FIF_J2K: case FIF_JP2: case FIF_PFM:
        case FIF_PICT: case FIF_RAW:
            return true;
        // Unrecognised data, reported as FIF_UNKNOWN, ends here too. This list governs loading;
        // the writer does not consult it.
        default:
            return false;
    }
}

// FreeImage's output handle over the temporary file of a ReplacingFile.
struct ReplacingFileHandle {
    // Held by reference, so the ReplacingFile must outlive the save that uses this handle.
    ReplacingFile& file;
    uint64_t position = 0;
    // The furthest byte written so far. It is kept apart from position because an encoder may seek
    // back to fill in a header, and SEEK_END must still refer to the real end.
    uint64_t end = 0;
};

// Follows the fwrite convention of returning whole items. A failed write reports 0 items and
// leaves position and end as they were, which tells the encoder to give up.
unsigned DLL_CALLCONV writeToReplacingFile(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto& out = *static_cast<ReplacingFileHandle*>(handle);
    const uint64_t bytes = uint64_t(size) * count;
    if (bytes == 0) return count;
    if (!out.file.writeAt(out.position, buffer, size_t(bytes))) return 0;
    out.position += bytes;
    out.end = std::max(out.end, out.position);
    return count;
}

// The output is write only, so an encoder that tries to read back gets zero items.
unsigned DLL_CALLCONV readNothing(void*, unsigned, unsigned, fi_handle) { return 0; }

// Returns 0 on success and -1 for a target before the start, leaving position unchanged then. From
// position 100, an offset of -20 with SEEK_CUR gives 80. Seeking past the end is allowed, and end
// moves only when something is written there.
int DLL_CALLCONV seekReplacingFile(fi_handle handle, long offset, int origin) {
    auto& out = *static_cast<ReplacingFileHandle*>(handle);
    const int64_t base = origin == SEEK_CUR ? int64_t(out.position) : origin == SEEK_END ? int64_t(out.end) : 0;
    if (base + offset < 0) return -1;
    out.position = uint64_t(base + offset);
    return 0;
}

long DLL_CALLCONV tellReplacingFile(fi_handle handle) { return long(static_cast<ReplacingFileHandle*>(handle)->position); }

}  // namespace

bool loadFreeImage(LoadedFreeImage& loaded, const void* bytes, uint64_t count) {
    // The upper bound matters because loadAndNormalise narrows count to a 32-bit DWORD; a larger
    // one would be cut to a wrong length.
    if (bytes == nullptr || count == 0 || count > 0xFFFFFFFFu) return false;
    // FreeImage cannot read what OpenEXR refuses, and some damaged EXR data makes its EXR path run on.
    if (isExrData(bytes, count)) return false;
    // No standard or foreign exception leaves this function: each handler empties the image, logs
    // and falls through to the false below. bad_alloc has to come first, since the handler for
    // std::exception would take it as well.
    try {
        return loadAndNormalise(loaded, bytes, count);
    } catch (const std::bad_alloc&) {
        loaded.image.clear();
        logError("image too large: out of memory while decoding %llu bytes", (unsigned long long)count);
    } catch (const std::exception& e) {
        loaded.image.clear();
        logError("FreeImage: %s", e.what());
    } catch (...) {
        loaded.image.clear();
        logError("FreeImage: the image could not be decoded");
    }
    return false;
}

namespace {

// On success the image is an 8-bit grey, 24-bit or 32-bit bitmap, or one of the HDR types just as
// FreeImage delivered it. sourceInfo describes the depth before conversion, so a 4-bit palette
// picture reads "4-bit RGB palette" although it is then held in 24 bits.
bool loadAndNormalise(LoadedFreeImage& loaded, const void* bytes, uint64_t count) {
    // The stream works on the caller's buffer, so the bytes must stay valid until the load is
    // done. The cast is there because the constructor takes a non-const pointer; the stream is
    // only read from.
    fipMemoryIO memory(static_cast<BYTE*>(const_cast<void*>(bytes)), DWORD(count));
    const FREE_IMAGE_FORMAT format = memory.getFileType();
    if (!isListedImageFormat(format) || !FreeImage_FIFSupportsReading(format)) return false;
    if (!headerFits(format, memory, bytes, count)) return false;
    fipImage& image = loaded.image;
    // Created after headerFits, so the text logged below belongs to the full load and not to the
    // header-only read.
    ScopedMessageCapture messages;
    if (!image.loadFromMemory(format, memory, 0) || !image.isValid() || image.getWidth() == 0 ||
        image.getHeight() == 0) {
        logError("FreeImage could not read the %s image: %s", FreeImage_GetFormatFromFIF(format),
                 messages.message().empty() ? "the data is damaged" : messages.message().c_str());
        image.clear();
        return false;
    }
    const FREE_IMAGE_TYPE type = image.getImageType();
    const unsigned bits = image.getBitsPerPixel();
    switch (type) {
        case FIT_BITMAP:
            // bitmapToBuffer has no case for 16-bit pixels, so they are widened here.
            if (bits == 16) {
                loaded.sourceInfo = "16-bit hi-color";
                return image.convertTo32Bits();
            }
            if (bits == 24 || bits == 32) {
                loaded.sourceInfo = bits == 24 ? "24-bit RGB" : "32-bit RGBA";
                return true;
            }
            if (bits < 16) {
                const FREE_IMAGE_COLOR_TYPE colour = image.getColorType();
                // Grey pictures of either polarity go to 8 bits, the depth that freeImageIsColour
                // and bitmapToBuffer take as plain grey without looking at a palette.
                if (colour == FIC_MINISWHITE || colour == FIC_MINISBLACK) {
                    loaded.sourceInfo = juce::String(bits) + "-bit mono LDR";
                    return image.convertToGrayscale();
                }
                // A palette with transparency needs the fourth channel, otherwise its alpha would
                // be lost; other palettes fit 24 bits.
                if (colour == FIC_RGBALPHA) {
                    loaded.sourceInfo = juce::String(bits) + "-bit RGBA palette";
                    return image.convertTo32Bits();
                }
                loaded.sourceInfo = juce::String(bits) + "-bit RGB palette";
                return image.convertTo24Bits();
            }
            return false;
        case FIT_RGB16:
        case FIT_RGBF:
            loaded.sourceInfo = juce::String(bits) + "-bit RGB HDR";
            return true;
        case FIT_RGBA16:
        case FIT_RGBAF:
            loaded.sourceInfo = juce::String(bits) + "-bit RGBA HDR";
            return true;
        case FIT_UINT16:
        case FIT_INT16:
        case FIT_UINT32:
        case FIT_INT32:
        case FIT_FLOAT:
        case FIT_DOUBLE:
            loaded.sourceInfo = juce::String(bits) + "-bit mono HDR";
            return true;
        default:  // FIT_COMPLEX and unknown types
            return false;
    }
}

}  // namespace

Veltra::uint32_2 freeImageSize(const fipImage& image) { return {image.getWidth(), image.getHeight()}; }

bool freeImageIsColour(const fipImage& image) {
    switch (image.getImageType()) {
        // Relies on loadAndNormalise having expanded colour palettes, which leaves 8 bits for grey
        // alone.
        case FIT_BITMAP: return image.getBitsPerPixel() != 8;
        case FIT_RGB16:
        case FIT_RGBA16:
        case FIT_RGBF:
        case FIT_RGBAF: return true;
        default: return false;
    }
}

bool freeImageIsHdr(const fipImage& image) { return image.getImageType() != FIT_BITMAP; }

// Looks at the pixels, not just the type: the scan stops at the first one that is not fully
// opaque, so a 32-bit picture with alpha 255 throughout gives false.
bool freeImageHasAlpha(const fipImage& image) {
    const FREE_IMAGE_TYPE type = image.getImageType();
    const unsigned bits = image.getBitsPerPixel();
    const uint32_t w = image.getWidth(), h = image.getHeight();
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = image.getScanLine(y);
        for (uint32_t x = 0; x < w; ++x) {
            if (type == FIT_RGBAF) {
                if (!(reinterpret_cast<const float*>(row)[4 * x + 3] == 1.0f)) return true;
            } else if (type == FIT_RGBA16) {
                if (reinterpret_cast<const uint16_t*>(row)[4 * x + 3] != 65535) return true;
            } else if (type == FIT_BITMAP && bits == 32) {
                if (row[4 * x + FI_RGBA_ALPHA] != 255) return true;
            } else {
                // Type and depth are the same for all pixels, so a bitmap without an alpha channel
                // is settled at its first pixel.
                return false;
            }
        }
    }
    return false;
}

// Writes tightly packed rows in FreeImage's order, bottom row first, so destination must hold
// height * width * bytesPerPixel bytes. On a refused combination it logs and leaves the
// destination untouched.
void ImageConvert::bitmapToBuffer(const fipImage& image, void* destination, Veltra::ImageType type) {
    const Veltra::ImageTypeInfo& info = imageTypeInfo(type);
    const FREE_IMAGE_TYPE sourceType = image.getImageType();
    // LDR buffers take bytes and HDR buffers take floats, and no tone mapping happens here, so
    // both sides must be of the same kind.
    if (bool(info.isHdr) != (sourceType != FIT_BITMAP)) {
        logError("Tried to convert between HDR and LDR.");
        return;
    }
    const bool mono = type == Veltra::LDR_MONO || type == Veltra::HDR_MONO;
    if (!mono && !info.isColor) {
        // Value-and-alpha targets have no conversion; writing colour pixels would overrun them.
        logError("Tried to convert a bitmap into a two-channel image type (%d).", int(type));
        return;
    }
    const uint32_t w = image.getWidth(), h = image.getHeight();
    const unsigned bits = image.getBitsPerPixel();
    const uint64_t rowBytes = uint64_t(w) * info.bytesPerPixel;
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* src = image.getScanLine(y);
        uint8_t* dst = static_cast<uint8_t*>(destination) + y * rowBytes;
        if (sourceType == FIT_BITMAP) {
            if (bits == 8) {
                if (mono) {
                    std::memcpy(dst, src, w);
                } else {
                    // Grey is repeated into the three colour channels with full alpha.
                    for (uint32_t x = 0; x < w; ++x) dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = src[x], dst[4 * x + 3] = 255;
                }
                continue;
            }
            if (bits != 24 && bits != 32) continue;
            const unsigned step = bits / 8;
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* p = src + x * step;
                // FreeImage's index constants hide its byte order, which is blue first on
                // little-endian platforms.
                const uint8_t r = p[FI_RGBA_RED], g = p[FI_RGBA_GREEN], b = p[FI_RGBA_BLUE];
                if (mono) {
                    // The fraction is dropped: pure red 255 gives 76.5 and is stored as 76.
                    dst[x] = uint8_t(luma(float(r), float(g), float(b)));
                } else {
                    dst[4 * x] = r, dst[4 * x + 1] = g, dst[4 * x + 2] = b;
                    dst[4 * x + 3] = step == 4 ? p[FI_RGBA_ALPHA] : 255;
                }
            }
            continue;
        }
        // hdrPixel leaves these two types on the 0 to 65535 scale, so the branches below must
        // bring them to 0 to 1. Float sources are copied unscaled and may exceed 1.
        const bool integerColour = sourceType == FIT_RGB16 || sourceType == FIT_RGBA16;
        float* out = reinterpret_cast<float*>(dst);
        for (uint32_t x = 0; x < w; ++x) {
            float p[4];
            hdrPixel(sourceType, src, x, p);
            if (mono) {
                const bool colourSource = integerColour || sourceType == FIT_RGBF || sourceType == FIT_RGBAF;
                // Mono sources have the same value in all three channels, so the first one is
                // enough.
                const float v = colourSource ? luma(p[0], p[1], p[2]) : p[0];
                out[x] = integerColour ? v * kInv65535 : v;
            } else if (integerColour) {
                for (int c = 0; c < 4; ++c) out[4 * x + c] = p[c] * kInv65535;
            } else {
                for (int c = 0; c < 4; ++c) out[4 * x + c] = p[c];
            }
        }
    }
}

// Strides are in bytes and signed, and a negative source stride walks the rows upwards, which
// setImage uses to flip a picture. The destination must have the layout that setImage picks for
// the same type and alpha flag.
void ImageConvert::ldrBufferToBitmap(Veltra::ImageType type, const void* source, int64_t sourceStride, bool alpha,
                                     void* destination, int64_t destinationStride, Veltra::uint32_2 size) {
    if (type == Veltra::LDR_MONO && alpha) logError("TODO: implementation missing (%s)", __PRETTY_FUNCTION__);
    const auto* srcRow = static_cast<const uint8_t*>(source);
    auto* dstRow = static_cast<uint8_t*>(destination);
    for (uint32_t y = 0; y < size.y; ++y, srcRow += sourceStride, dstRow += destinationStride) {
        switch (type) {
            case Veltra::LDR_RGBA: {
                const unsigned step = alpha ? 4 : 3;
                for (uint32_t x = 0; x < size.x; ++x) {
                    const uint8_t* s = srcRow + 4 * x;
                    uint8_t* d = dstRow + step * x;
                    // Swaps red and blue, since the buffer is red first and the bitmap blue first.
                    d[0] = s[2], d[1] = s[1], d[2] = s[0];
                    if (alpha) d[3] = s[3];
                }
                break;
            }
            case Veltra::LDR_MONO: std::memcpy(dstRow, srcRow, size.x); break;
            // With alpha, a pair such as (80, 200) becomes the four bytes 80, 80, 80, 200. Without
            // it the second value is dropped and the row is plain 8-bit grey.
            case Veltra::LDR_MONO_ALPHA:
                for (uint32_t x = 0; x < size.x; ++x) {
                    const uint8_t* s = srcRow + 2 * x;
                    if (alpha) {
                        uint8_t* d = dstRow + 4 * x;
                        d[0] = d[1] = d[2] = s[0];
                        d[3] = s[1];
                    } else {
                        dstRow[x] = s[0];
                    }
                }
                break;
            default: return;  // HDR types
        }
    }
}

// Same row walk as ldrBufferToBitmap, but float samples become 16-bit integers through toUint16,
// so anything above 1 is clipped to 65535.
void ImageConvert::hdrBufferToBitmap(Veltra::ImageType type, const void* source, int64_t sourceStride, bool alpha,
                                     void* destination, int64_t destinationStride, Veltra::uint32_2 size) {
    if (type == Veltra::HDR_MONO && alpha) logError("TODO: implementation missing (%s)", __PRETTY_FUNCTION__);
    const auto* srcRow = static_cast<const uint8_t*>(source);
    auto* dstRow = static_cast<uint8_t*>(destination);
    for (uint32_t y = 0; y < size.y; ++y, srcRow += sourceStride, dstRow += destinationStride) {
        const float* s = reinterpret_cast<const float*>(srcRow);
        uint16_t* d = reinterpret_cast<uint16_t*>(dstRow);
        switch (type) {
            case Veltra::HDR_RGBA: {
                const unsigned step = alpha ? 4 : 3;
                for (uint32_t x = 0; x < size.x; ++x) {
                    // No channel swap here: FreeImage stores its 16-bit colour types red first,
                    // like the buffer.
                    for (unsigned c = 0; c < step; ++c) d[step * x + c] = toUint16(s[4 * x + c]);
                }
                break;
            }
            case Veltra::HDR_MONO:
                for (uint32_t x = 0; x < size.x; ++x) d[x] = toUint16(s[x]);
                break;
            // With alpha, a pair such as (0.5, 1.0) becomes 32767 three times and then 65535.
            case Veltra::HDR_MONO_ALPHA:
                for (uint32_t x = 0; x < size.x; ++x) {
                    if (alpha) {
                        d[4 * x] = d[4 * x + 1] = d[4 * x + 2] = toUint16(s[2 * x]);
                        d[4 * x + 3] = toUint16(s[2 * x + 1]);
                    } else {
                        d[x] = toUint16(s[2 * x]);
                    }
                }
                break;
            default: return;  // LDR types
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Writer

FipImageWriter::FipImageWriter(int32_t format) : mFormat(format) {}

// rowStride is in bytes. Empty input, an unsupported type or a failed allocation returns early and
// keeps the image set before.
void FipImageWriter::setImage(Veltra::ImageType type, const void* pixels, int64_t rowStride, Veltra::uint32_2 size,
                              bool bottomUp, bool alpha) {
    if (pixels == nullptr || size.x == 0 || size.y == 0) {
        logError("no pixels to write (%ux%u)", size.x, size.y);
        return;
    }
    const auto* source = static_cast<const uint8_t*>(pixels);
    if (!bottomUp) {
        source += (int64_t(size.y) - 1) * rowStride;
        rowStride = -rowStride;
    }
    FREE_IMAGE_TYPE bitmapType = FIT_BITMAP;
    unsigned bits = 0;
    // These choices must match what the converters write per pixel. Value-and-alpha types become
    // four-channel bitmaps when alpha is kept and one-channel ones when it is not.
    switch (type) {
        case Veltra::LDR_RGBA: bits = alpha ? 32 : 24; break;
        case Veltra::LDR_MONO: bits = 8; break;
        case Veltra::HDR_RGBA: bitmapType = alpha ? FIT_RGBA16 : FIT_RGB16, bits = alpha ? 64 : 48; break;
        case Veltra::HDR_MONO: bitmapType = FIT_UINT16, bits = 16; break;
        case Veltra::LDR_MONO_ALPHA: bits = alpha ? 32 : 8; break;
        case Veltra::HDR_MONO_ALPHA: bitmapType = alpha ? FIT_RGBA16 : FIT_UINT16, bits = alpha ? 64 : 16; break;
        default: return;
    }
    fipImage bitmap(bitmapType, size.x, size.y, bits);
    if (!bitmap.isValid()) {
        logError("could not create a %ux%u bitmap", size.x, size.y);
        return;
    }
    uint8_t* destination = bitmap.getScanLine(0);
    // Scan lines are padded to 4 bytes, so the stride can exceed the pixel bytes: 5 pixels of 24
    // bits take 15 bytes but 16 per line.
    const int64_t destinationStride = bitmap.getScanWidth();
    // Copied directly because grey has no alpha to convert, and ldrBufferToBitmap would log an
    // error for mono with the alpha flag, which setImageFromBuffer sets for every type.
    if (type == Veltra::LDR_MONO) {
        for (uint32_t y = 0; y < size.y; ++y) std::memcpy(bitmap.getScanLine(y), source + int64_t(y) * rowStride, size.x);
    } else if (imageTypeInfo(type).isHdr) {
        // The flag is masked for HDR_MONO for the same reason; its bitmap has a single channel
        // whatever the caller asked for.
        ImageConvert::hdrBufferToBitmap(type, source, rowStride, alpha && type != Veltra::HDR_MONO, destination,
                                        destinationStride, size);
    } else {
        ImageConvert::ldrBufferToBitmap(type, source, rowStride, alpha, destination, destinationStride, size);
    }
    // Assigned last, when all rows are filled. This replaces the whole bitmap along with metadata
    // attached to the old one, so setMetadata belongs after setImage.
    mImage = bitmap;
}

void FipImageWriter::setImageFromBuffer(const ImageBuffer& image) {
    setImage(image.type, image.bytes(), int64_t(image.rowBytes()), image.size, true, true);
}

// Stores the pair as a comment tag on the current bitmap, so an image must have been set. Failure
// is logged and does not stop a later write.
void FipImageWriter::setMetadata(const std::string& key, const std::string& value) {
    fipTag tag;
    if (!tag.setKeyValue(key.c_str(), value.c_str()) || !mImage.setMetadata(FIMD_COMMENTS, tag.getKey(), tag)) {
        logError("could not attach the metadata '%s'", key.c_str());
    }
}

bool FipImageWriter::write(const FileName& file) {
    const std::string path = file.getFullString();
    if (path.empty()) {
        logError("invalid characters in file path: %s", path.c_str());
        return false;
    }
    const FREE_IMAGE_FORMAT format =
        mFormat == -1 ? fipImage::identifyFIF(path.c_str()) : static_cast<FREE_IMAGE_FORMAT>(mFormat);
    if (imageSaving) {
        logPrefixFmt("\"imageSaving\"", "saving into PNG file '%s': size [%u,%u] image-type %d", path.c_str(),
                     mImage.getWidth(), mImage.getHeight(), int(mImage.getImageType()));
    }
    bool saved = false;
    if (format == FIF_UNKNOWN || !mImage.isValid()) {
        logError("can't save '%s': %s", path.c_str(), format == FIF_UNKNOWN ? "unknown image format" : "no image");
    } else {
        ReplacingFile temp(path);
        if (temp.ok()) {
            // Encoding through callbacks sends all output to the ReplacingFile instead of letting
            // FreeImage open the target path itself.
            FreeImageIO io{readNothing, writeToReplacingFile, seekReplacingFile, tellReplacingFile};
            ReplacingFileHandle handle{temp};
            const bool encoded = FreeImage_SaveToHandle(format, const_cast<FIBITMAP*>(static_cast<const FIBITMAP*>(mImage)),
                                                        &io, &handle, 0);
            // A failed encode is marked on temp and not committed, so saved is true only when both
            // the encoding and the commit succeeded.
            if (!encoded) temp.fail();
            saved = encoded && temp.commit();
        }
    }
    if (imageSaving) logPrefixFmt("\"imageSaving\"", "saved file '%s': %s", path.c_str(), saved ? "success" : "failed");
    return saved;
}

bool FipImageWriter::writeToMemory(fipMemoryIO& memory) {
    if (imageSaving) logPrefixFmt("\"imageSaving\"", "saving into image stream");
    // There is no path to derive a format from here, so the writer must have been created with a
    // definite one.
    if (mFormat == -1) {
        logError("FIF_UNKNOWN is not a valid output format for saving into memory");
        return false;
    }
    const bool saved = mImage.isValid() && mImage.saveToMemory(static_cast<FREE_IMAGE_FORMAT>(mFormat), memory, 0);
    if (imageSaving) logPrefixFmt("\"imageSaving\"", "saved stream: %s", saved ? "success" : "failed");
    return saved;
}

bool canExportHdr(const FileName& file) {
    const FREE_IMAGE_FORMAT format = fipImage::identifyFIF(file.getFullString().c_str());
    // The unknown format is ruled out before FreeImage is asked whether it can store pixels of
    // three floats.
    return format != FIF_UNKNOWN && FreeImage_FIFSupportsExportType(format, FIT_RGBF);
}
