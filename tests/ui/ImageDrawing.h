// Helpers of the drawing tests: a look-and-feel with a clock the test sets, and painting into an image.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/AppLookAndFeel.h"

namespace uitest {

class ClockedLookAndFeel : public Veltra::AppLookAndFeel {
public:
    juce::uint32 now = 0;

protected:
    juce::uint32 millisecondCounter() const override { return now; }
};

// A transparent ARGB image of the size, painted by the function.
inline juce::Image paintImage(int width, int height, const std::function<void(juce::Graphics&)>& paint) {
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    paint(g);
    return image;
}

inline bool sameImages(const juce::Image& a, const juce::Image& b) {
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
    return true;
}

}  // namespace uitest
