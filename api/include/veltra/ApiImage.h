// Images in memory with pixel access, the component that shows one, and the application's file chooser.
// Image pixels are shared: loads of one source and the components made from an image see the same pixels.
// Message thread only.
#ifndef VELTRA_API_IMAGE_H
#define VELTRA_API_IMAGE_H

#include <cstddef>

#include "veltra/ApiGuiComponent.h"
#include "veltra/ApiTypes.h"

namespace Veltra {

class VELTRA_API ApiImage {
public:
    enum PixelFormat { NO_FORMAT = 0, RGB = 1, ARGB = 2, SINGLE_CHANNEL = 3 };

    ApiImage();
    // Format 0, another value or a size below 1: an image without pixels (0 x 0, format 0).
    static ApiImage* create(PixelFormat format, int width, int height, bool clearImage);
    // PNG, JPEG or GIF; the path one byte a character, relative to the working directory. Null on failure.
    static ApiImage* loadFromFile(const char* path);
    // Decoded bytes are cached by their content: the same bytes load as one image.
    static ApiImage* loadFromMemory(const void* data, size_t size);
    void destroy();

    int width() const;
    int height() const;
    PixelFormat pixelFormat() const;
    bool isARGB() const;
    bool isRGB() const;
    bool isSingleChannel() const;
    bool hasAlphaChannel() const;

    // Replaces the pixels of the rectangle (clipped) with the colour.
    void clear(int x, int y, int width, int height, const ApiColor<unsigned char>& color);
    // Not premultiplied; all zero outside the image.
    ApiColor<unsigned char> pixelAt(int x, int y) const;
    void setPixelAt(int x, int y, const ApiColor<unsigned char>& color);
    void multiplyAlphaAt(int x, int y, float factor);
    void multiplyAllAlphas(float factor);
    void desaturate();
};

// Shows an image fitted and centred; keeps its own reference to the pixels.
class VELTRA_API ApiImageComponent : public ApiGuiComponent {
public:
    ApiImageComponent();
    static ApiImageComponent* create(const ApiImage& image);
    void destroy();
};

class VELTRA_API ApiFileChooser {
public:
    ApiFileChooser();
    // All three one byte a character; patterns are wildcards separated by ';' or ','. Null: empty.
    static ApiFileChooser* create(const char* title, const char* initialFileOrDirectory, const char* patterns);
    void destroy();

    // Modal; true when the user chose something.
    bool browseForFileToOpen();
    bool browseForMultipleFilesToOpen();
    bool browseForFileToSave(bool warnAboutOverwriting);
    bool browseForDirectory();
    bool browseForMultipleFilesOrDirectories();

    // The first chosen path (UTF-8), empty when none; valid until the next result call.
    const char* result();
    // Every chosen path (UTF-8); the array belongs to the chooser, the texts stay valid until the next browse.
    ApiArray<const char*> results();
};

}  // namespace Veltra

#endif  // VELTRA_API_IMAGE_H
