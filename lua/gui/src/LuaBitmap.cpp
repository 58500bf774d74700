// The scriptable bitmap: its record, the update that takes the image and makes the picture, the painting of
// background and picture, and the mouse events passed to the script.
#include "lua/gui/LuaBitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "LuaBitmapPicture.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

// White at alpha 64 of 255, about a quarter opaque. The count 4 passed along with it to the record
// has to match the number of entries here.
const int32_t kDefaultBitmapBackground[] = {255, 255, 255, 64};

// Image sides are unsigned and component sizes are int: a side of 3000000000 becomes 2147483647
// here instead of a negative number.
int clampedSide(uint32_t side) { return static_cast<int>(std::min<uint32_t>(side, INT_MAX)); }

}  // namespace

LuaBitmapProperties::LuaBitmapProperties() : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::BITMAP)) {
    addProperty("image", Property(true,
                                  "Image displayed in the bitmap. When using an image, the bitmap  is scaled to the "
                                  "dimensions of the image.",
                                  LuaValue(LuaValue::IMAGE), true));
    addProperty("opacity", Property(true,
                                    "Opacity of this bitmap. A value in [0, 1], 0 means transparent and 1 means fully "
                                    "opaque.",
                                    LuaValue(1.0f), true));
    addProperty("backgroundColour",
                Property(true,
                         "Background colour for this bitmap, a table in the form { r, g, b, a }. Updating the colour "
                         "clears the bitmap with the same colour.",
                         LuaValueArray(kDefaultBitmapBackground, 4), true));
}

LuaBitmap::LuaBitmap(LuaEnvironment* environment) : LuaComponent(environment, new LuaBitmapProperties()) {
    // The toolkit keeps the painted result and reuses it, so paint() is not run for every redraw;
    // new pixels show only after a repaint().
    setBufferedToImage(true);
}

LuaBitmap::~LuaBitmap() = default;

bool LuaBitmap::update() {
    RefPtr<ImageBuffer> image = properties().property("image").value().toImage();
    // Only the pointer is compared. The same buffer with changed pixels still gets a new picture,
    // because the conversion below runs at every update.
    if (image.get() != image_.get()) image_ = image;

    if (image_) {
        const int w = clampedSide(image_->size.x), h = clampedSide(image_->size.y);
        // Only the position comes from the record; the size is the image's and is written back, so
        // the record's "width" and "height" follow the image. Without an image this block is
        // skipped and the last size stays.
        setBounds(x(), y(), w, h);
        setWidth(w);
        setHeight(h);
        if (image_->typeInfo().isHdr) {
            logErrorFmt("HDR image displaying not yet supported in lua");
            // The size has been taken over by now, so an HDR image leaves an area of its own size
            // that shows just the background.
            picture_ = juce::Image();
        } else {
            // Moving the member hands over its reference. A copy left here would raise the
            // reference count to 2, and the pixels could not be written over, so each update would
            // allocate a new picture.
            picture_ = pictureOfImage(*image_, kMaxPictureSide, std::move(picture_));
        }
    } else {
        // A cleared picture draws nothing: the background alone shows.
        picture_ = juce::Image();
    }

    const float opacity = properties().property("opacity").value().toFloat();
    // NaN is tested first because std::clamp would return it unchanged. An opacity of 1.5 becomes
    // 1, and -0.2 becomes 0.
    opacity_ = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
    repaint();
    return true;
}

void LuaBitmap::paint(juce::Graphics& g) {
    const LuaValueArray& colour = properties().property("backgroundColour").arrayValue();
    auto channel = [&colour](size_t i) {
        // A missing entry counts as 0, so a colour of three entries has alpha 0 and fills nothing
        // visible. Only the low byte is kept: 256 becomes 0 and -1 becomes 255.
        return static_cast<juce::uint8>(i < colour.size() ? colour.at(i).toInt() & 0xff : 0);
    };
    g.fillAll(juce::Colour(channel(0), channel(1), channel(2), channel(3)));
    if (picture_.isValid() && opacity_ > 0.0f) {
        // Set after the fill, so the opacity fades the picture and not the background.
        g.setOpacity(opacity_);
        g.drawImageAt(picture_, 0, 0);
    }
}

void LuaBitmap::fireMouse(LuaEventType type, const juce::MouseEvent& e, float wheelX, float wheelY) {
    fireMouseEvent(static_cast<int32_t>(type), e.x, e.y, wheelX, wheelY);
}

void LuaBitmap::mouseMove(const juce::MouseEvent& e) { fireMouse(LuaEventType::MOUSE_MOVE, e); }
void LuaBitmap::mouseEnter(const juce::MouseEvent& e) { fireMouse(LuaEventType::MOUSE_ENTER, e); }
void LuaBitmap::mouseExit(const juce::MouseEvent& e) { fireMouse(LuaEventType::MOUSE_EXIT, e); }
void LuaBitmap::mouseDown(const juce::MouseEvent& e) { fireMouse(LuaEventType::MOUSE_DOWN, e); }
void LuaBitmap::mouseDrag(const juce::MouseEvent& e) { fireMouse(LuaEventType::MOUSE_DRAG, e); }
void LuaBitmap::mouseUp(const juce::MouseEvent& e) { fireMouse(LuaEventType::MOUSE_UP, e); }
void LuaBitmap::mouseDoubleClick(const juce::MouseEvent& e) { fireMouse(LuaEventType::MOUSE_DOUBLE_CLICK, e); }
// The toolkit's own handler passes wheel moves on to the parent component; this override does not
// call it.
void LuaBitmap::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
    fireMouse(LuaEventType::MOUSE_WHEEL_MOVE, e, wheel.deltaX, wheel.deltaY);
}

}  // namespace Veltra
