// The per-pixel conversion of a tonemapped pass into the view's image.
#include "viewport/RenderImageConversion.h"

namespace Veltra {

// For pass ids up to 999 a kept environment turns the alpha off even if the result has one; passes
// with higher ids follow hasAlpha alone.
bool showsAlpha(const RenderResultStatistics& statistics, RenderPassId pass) {
    if (int32_t(pass) <= 999) return statistics.hasAlpha && !statistics.keepEnvironment;
    return statistics.hasAlpha;
}

namespace {

// How the source alpha reaches the image: replaced by 255, copied along with colours already
// multiplied by it, or multiplied into the colours here.
enum class AlphaRule { Opaque, Premultiplied, Straight };

// One row: source pixels of `channels` bytes (grey and alpha, or RGBA) to blue, green, red, alpha.
template <int Channels, AlphaRule Rule>
void convertRow(const uint8_t* source, uint8_t* destination, int width) {
    for (int x = 0; x < width; ++x, source += Channels, destination += 4) {
        const uint8_t r = source[0];
        // With two channels the single grey value fills red, green and blue, and the last byte is
        // the alpha: source[1] here, source[3] for RGBA.
        const uint8_t g = Channels == 2 ? source[0] : source[1];
        const uint8_t b = Channels == 2 ? source[0] : source[2];
        const uint8_t a = source[Channels - 1];
        if constexpr (Rule == AlphaRule::Opaque) {
            destination[0] = b, destination[1] = g, destination[2] = r, destination[3] = 255;
        } else if constexpr (Rule == AlphaRule::Premultiplied) {
            destination[0] = b, destination[1] = g, destination[2] = r, destination[3] = a;
        } else {
            // A juce ARGB image holds premultiplied colours, so straight ones are scaled first.
            // The cast drops the fraction: a value of 200 with alpha 128 gives 200 * 0.502 =
            // 100.4, stored as 100.
            const float share = float(a) / 255.0f;
            destination[0] = uint8_t(float(b) * share);
            destination[1] = uint8_t(float(g) * share);
            destination[2] = uint8_t(float(r) * share);
            destination[3] = a;
        }
    }
}

// Picks the row function once per row, so the pixel loop has no branch on the rule. Source rows
// lie pitch bytes apart, which may be more than the pixels take; the image has its own line
// stride, hence getLinePointer().
template <int Channels>
void convertRows(const uint8_t* pixels, uint32_t pitch, juce::Image::BitmapData& bitmap, AlphaRule rule) {
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t* source = pixels + size_t(y) * pitch;
        uint8_t* destination = bitmap.getLinePointer(y);
        switch (rule) {
            case AlphaRule::Opaque: convertRow<Channels, AlphaRule::Opaque>(source, destination, bitmap.width); break;
            case AlphaRule::Premultiplied:
                convertRow<Channels, AlphaRule::Premultiplied>(source, destination, bitmap.width);
                break;
            case AlphaRule::Straight:
                convertRow<Channels, AlphaRule::Straight>(source, destination, bitmap.width);
                break;
        }
    }
}

}  // namespace

bool holdsPixels(const TonemapResult& result) {
    return result.statistics().size.x > 0 && result.statistics().size.y > 0 && result.bufferCount() > 0;
}

// An empty optional means nothing was converted and the image is unchanged. Otherwise the value
// tells whether the image carries the pass's alpha, so false is also a success. The caller
// supplies an ARGB image of exactly the result's size; it is not resized here.
std::optional<bool> convertRenderPass(const TonemapResult& result, RenderPassId pass, juce::Image& image) {
    const RenderResultStatistics& statistics = result.statistics();
    // convertRow() reads one byte per channel, so an HDR result is shown from its LDR buffer.
    const RefPtr<TonemapResultBuffer> buffer =
        statistics.isHdr ? result.findLdrBuffer(pass) : result.findBuffer(pass);
    if (!buffer || buffer->buffer() == nullptr || !image.isValid() || image.getFormat() != juce::Image::ARGB)
        return std::nullopt;
    const int width = int(statistics.size.x), height = int(statistics.size.y);
    // Channels are one byte each, which sets the smallest buffer accepted below: 100 pixels of 4
    // channels need a pitch of at least 400, and 50 such rows at least 20000 bytes.
    const uint32_t channels = buffer->channelCount();
    if (image.getWidth() != width || image.getHeight() != height) return std::nullopt;
    // A buffer too small for its rows is refused rather than read past its end.
    if (buffer->pitch() < uint32_t(width) * channels || uint64_t(buffer->pitch()) * uint32_t(height) > buffer->byteSize())
        return std::nullopt;
    const bool alpha = showsAlpha(statistics, pass);
    const AlphaRule rule = !alpha ? AlphaRule::Opaque
                           : statistics.premultipliedAlpha ? AlphaRule::Premultiplied
                                                           : AlphaRule::Straight;
    // Opened only after all the checks, so a refused buffer leaves the image as it was.
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readWrite);
    if (channels == 2)
        convertRows<2>(buffer->buffer(), buffer->pitch(), bitmap, rule);
    else
        convertRows<4>(buffer->buffer(), buffer->pitch(), bitmap, rule);
    return alpha;
}

}  // namespace Veltra
