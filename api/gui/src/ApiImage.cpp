// The image facade: a heap-allocated toolkit image handle over shared, reference-counted pixels, loaded
// through the toolkit's image cache (by path, or by a hash of the encoded bytes).
#include "veltra/ApiImage.h"

#include "GuiFacade.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

// The handle is the address of a heap juce::Image and nothing more. Constness is cast away so that
// reading and writing methods can share this one accessor.
juce::Image& imageOf(const ApiImage* facade) {
    return *reinterpret_cast<juce::Image*>(const_cast<ApiImage*>(facade));
}

// Both loaders end here. The new handle is a second reference to the same pixels, not a copy of
// them, and an image that failed to load becomes a null pointer instead of a handle.
ApiImage* facadeOfImage(const juce::Image& image) {
    if (!image.isValid()) return nullptr;
    return reinterpret_cast<ApiImage*>(new juce::Image(image));
}

ApiImage::PixelFormat formatOf(const juce::Image& image) {
    if (!image.isValid()) return ApiImage::NO_FORMAT;
    const int format = static_cast<int>(image.getFormat());
    // The cast relies on both enums numbering their formats alike. The range check turns a value
    // outside 0 to 3 into NO_FORMAT instead of an enumerator that does not exist.
    return format >= 0 && format <= 3 ? static_cast<ApiImage::PixelFormat>(format) : ApiImage::NO_FORMAT;
}

// The colour as the image stores it: an RGB image drops the alpha instead of multiplying it in.
juce::Colour colourFor(const juce::Image& image, const ApiColor<unsigned char>& color) {
    if (image.getFormat() == juce::Image::RGB) return juce::Colour(color.r, color.g, color.b);
    return juce::Colour(color.r, color.g, color.b, color.a);
}

// The cache key of encoded bytes: FNV-1a over the bytes, mixed with their size, so that new bytes at a reused
// address decode anew and the same bytes twice share one image.
juce::int64 keyOfBytes(const void* data, size_t size) {
    uint64_t hash = 14695981039346656037ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        // The byte is mixed in before the multiplication, which is what makes this the 1a variant.
        // The unsigned product wraps modulo 2^64 by design.
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    hash ^= static_cast<uint64_t>(size) * 0x9e3779b97f4a7c15ull;
    return static_cast<juce::int64>(hash);
}

}  // namespace

ApiImage::ApiImage() = default;

ApiImage* ApiImage::create(PixelFormat format, int width, int height, bool clearImage) {
    const int value = static_cast<int>(format);
    // A bad format or a side below 1 still gives a handle, to a null image, where the loaders
    // would return a null pointer. For example, create(RGB, 0, 10, true) returns a handle whose
    // width() is 0 and whose pixelFormat() is NO_FORMAT, and it needs destroy() like any other.
    if (value < 1 || value > 3 || width < 1 || height < 1) return reinterpret_cast<ApiImage*>(new juce::Image());
    return reinterpret_cast<ApiImage*>(
        new juce::Image(static_cast<juce::Image::PixelFormat>(value), width, height, clearImage));
}

ApiImage* ApiImage::loadFromFile(const char* path) {
    if (path == nullptr) {
        logError("specified path is null");
        return nullptr;
    }
    // A relative path is taken from the process's current working directory; an absolute path
    // replaces that directory altogether.
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(apigui::fromBytes(path));
    if (!file.existsAsFile()) {
        logError("specified path '%s' is invalid", path);
        return nullptr;
    }
    // A file that exists but cannot be decoded comes back invalid and so ends as null, without an
    // error line.
    return facadeOfImage(juce::ImageCache::getFromFile(file));
}

ApiImage* ApiImage::loadFromMemory(const void* data, size_t size) {
    if (data == nullptr) {
        logError("image data is null");
        return nullptr;
    }
    // Four bytes or fewer are refused without an error line, before anything is hashed or decoded.
    if (size <= 4) return nullptr;
    const juce::int64 key = keyOfBytes(data, size);
    juce::Image image = juce::ImageCache::getFromHashCode(key);
    // Decoding happens only on a cache miss. A failed decode is not stored, so the same bad bytes
    // are tried afresh on the next call.
    if (!image.isValid()) {
        image = juce::ImageFileFormat::loadFrom(data, size);
        if (!image.isValid()) return nullptr;
        juce::ImageCache::addImageToCache(image, key);
    }
    // The handle shares its pixels with the cache entry, so an edit made through it also shows in
    // other handles loaded from the same bytes.
    return facadeOfImage(image);
}

void ApiImage::destroy() {
    ApiImage* self = this;
    if (self == nullptr) return;
    // This frees the handle only. The pixels live on while the cache, an image component or
    // another handle still refers to them.
    delete &imageOf(self);
}

int ApiImage::width() const { return imageOf(this).getWidth(); }

int ApiImage::height() const { return imageOf(this).getHeight(); }

ApiImage::PixelFormat ApiImage::pixelFormat() const { return formatOf(imageOf(this)); }

bool ApiImage::isARGB() const { return pixelFormat() == ARGB; }

bool ApiImage::isRGB() const { return pixelFormat() == RGB; }

bool ApiImage::isSingleChannel() const { return pixelFormat() == SINGLE_CHANNEL; }

// Single-channel images count as having alpha, since the test only rules out RGB.
bool ApiImage::hasAlphaChannel() const { return pixelFormat() != RGB; }

void ApiImage::clear(int x, int y, int width, int height, const ApiColor<unsigned char>& color) {
    juce::Image& image = imageOf(this);
    if (!image.isValid()) return;
    // The request is clipped to the image: clearing 20 by 20 at (90, 90) in a 100 by 100 image
    // touches only the 10 by 10 corner, and an area wholly outside does nothing.
    const juce::Rectangle<int> area = juce::Rectangle<int>(x, y, width, height).getIntersection(image.getBounds());
    if (!area.isEmpty()) image.clear(area, colourFor(image, color));
}

ApiColor<unsigned char> ApiImage::pixelAt(int x, int y) const {
    const juce::Image& image = imageOf(this);
    // Outside the image the answer is transparent black, which a caller cannot tell from a real
    // pixel of that value.
    if (!image.isValid() || !image.getBounds().contains(x, y)) return {0, 0, 0, 0};
    const juce::Colour colour = image.getPixelAt(x, y);
    // The aggregate is filled in the order blue, green, red, alpha, so the order of these values
    // matters.
    return {colour.getBlue(), colour.getGreen(), colour.getRed(), colour.getAlpha()};
}

void ApiImage::setPixelAt(int x, int y, const ApiColor<unsigned char>& color) {
    juce::Image& image = imageOf(this);
    if (!image.isValid() || !image.getBounds().contains(x, y)) return;
    image.setPixelAt(x, y, colourFor(image, color));
}

void ApiImage::multiplyAlphaAt(int x, int y, float factor) {
    juce::Image& image = imageOf(this);
    // An RGB image has no alpha to scale, so the call leaves it unchanged, as multiplyAllAlphas
    // does.
    if (!image.isValid() || image.getFormat() == juce::Image::RGB || !image.getBounds().contains(x, y)) return;
    image.multiplyAlphaAt(x, y, factor);
}

void ApiImage::multiplyAllAlphas(float factor) {
    juce::Image& image = imageOf(this);
    if (!image.isValid() || image.getFormat() == juce::Image::RGB) return;
    image.multiplyAllAlphas(factor);
}

void ApiImage::desaturate() {
    juce::Image& image = imageOf(this);
    if (image.isValid()) image.desaturate();
}

}  // namespace Veltra
