// Reads the root window of the display with Xlib; on a display without compositing it holds what every
// window shows. Kept out of the unity build: Xlib's macros must not meet the toolkit's names.
#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Veltra::cataloguetest {
namespace {

int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

ScreenPicture captureScreen() {
    ScreenPicture picture;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return picture;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, root, &attributes) != 0)
        image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        picture.width = attributes.width;
        picture.height = attributes.height;
        picture.rgb.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
        const int red = shiftOf(image->red_mask), green = shiftOf(image->green_mask), blue = shiftOf(image->blue_mask);
        size_t at = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                picture.rgb[at++] = static_cast<uint8_t>((pixel & image->red_mask) >> red);
                picture.rgb[at++] = static_cast<uint8_t>((pixel & image->green_mask) >> green);
                picture.rgb[at++] = static_cast<uint8_t>((pixel & image->blue_mask) >> blue);
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return picture;
}

}  // namespace Veltra::cataloguetest
