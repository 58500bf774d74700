// The scriptable bitmap: its background, the picture made from 8-bit images (rows turned over, colour
// premultiplied), the refusals of images it cannot show, its opacity and the eight mouse events.
#include <limits>

#include "LuaWidgetFixture.h"
#include "lua/gui/LuaBitmap.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luaguitest {
namespace {

class LuaBitmapTest : public LuaWidgetTest {
protected:
    // Checks with EXPECT, since gtest's ASSERT macros need a function returning void. The bitmap
    // is returned even for an image it refuses, which the refusal tests rely on.
    LuaBitmap* bitmapShowing(const RefPtr<ImageBuffer>& image) {
        auto* bitmap = create<LuaBitmap>(LuaComponentType::BITMAP);
        EXPECT_TRUE(apply(*bitmap, [&](LuaProperties& r) { set(r, "image", LuaValue(image)); }));
        return bitmap;
    }
    // The premultiplied pixel the picture holds.
    static juce::PixelARGB stored(const juce::Image& picture, int x, int y) {
        // The mapping ends with this function, so the pixel is returned by value. The cast reads
        // four bytes, which requires a picture in JUCE's ARGB format.
        const juce::Image::BitmapData data(picture, juce::Image::BitmapData::readOnly);
        return *reinterpret_cast<const juce::PixelARGB*>(data.getPixelPointer(x, y));
    }
    // Four bytes per pixel in the order red, green, blue, alpha. The tests count on pixels they
    // never write being 0, that is, wholly transparent.
    static RefPtr<ImageBuffer> rgbaImage(uint32_t width, uint32_t height) {
        return ImageBuffer::create({width, height}, Veltra::LDR_RGBA, true);
    }
};

// Covers the default background first, then one whose components do not fit in a byte.
TEST_F(LuaBitmapTest, WithoutAnImageItPaintsItsBackgroundFromTheLowBits) {
    auto* bitmap = create<LuaBitmap>(LuaComponentType::BITMAP);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(apply(*bitmap, [&](LuaProperties& r) {
        set(r, "width", LuaValue(64));
        set(r, "height", LuaValue(32));
    }));
    EXPECT_NE(bitmap->getCachedComponentImage(), nullptr) << "buffered to an image";
    show(*bitmap, 64, 32);
    // Two opposite corners and a point near the middle, so a background that fills only part of
    // the 64 x 32 area is noticed.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 31}, std::pair{30, 15}})
        EXPECT_EQ(pixel(*bitmap, x, y), juce::Colour::fromRGBA(255, 255, 255, 64)) << x << "," << y;
    EXPECT_TRUE(screenshot().existsAsFile());

    // Only the low eight bits of a component count: 256 is 0x100, which leaves 0. With three
    // values the alpha is missing and taken as 0, so the whole pixel becomes 0.
    const int32_t wrapped[] = {256, 0, 0};
    ASSERT_TRUE(apply(*bitmap, [&](LuaProperties& r) { set(r, "backgroundColour", LuaValueArray(wrapped, 3)); }));
    EXPECT_EQ(pixel(*bitmap, 10, 10).getARGB(), 0u) << "red 256 is 0 and the missing alpha 0";
}

// Marks only the first and the last pixel of the image. Finding them at opposite ends of the
// picture shows that the rows are turned over while the columns stay in place.
TEST_F(LuaBitmapTest, AnRgbaImageIsShownUpsideDownPremultipliedAtItsOwnSize) {
    RefPtr<ImageBuffer> image = rgbaImage(200, 100);
    uint8_t* bytes = image->bytes();
    const uint8_t first[] = {100, 50, 25, 128};
    std::copy(first, first + 4, bytes);
    const uint8_t last[] = {255, 255, 255, 255};
    // Row 99, column 199: the last pixel of the 200 x 100 image. The row offset uses rowBytes()
    // and the column offset four bytes per pixel.
    std::copy(last, last + 4, bytes + image->rowBytes() * 99 + 4 * 199);

    auto* bitmap = create<LuaBitmap>(LuaComponentType::BITMAP);
    ASSERT_TRUE(apply(*bitmap, [&](LuaProperties& r) {
        set(r, "x", LuaValue(10));
        set(r, "y", LuaValue(20));
        set(r, "image", LuaValue(image));
    }));
    // Width and height were never set, so the size comes from the image while the position comes
    // from the record.
    EXPECT_EQ(bitmap->getBounds(), juce::Rectangle<int>(10, 20, 200, 100));
    EXPECT_EQ(bitmap->width(), 200);
    EXPECT_EQ(bitmap->height(), 100);
    const juce::Image& picture = bitmap->picture();
    ASSERT_TRUE(picture.isValid());
    ASSERT_EQ(picture.getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    // Image row 0 lands in picture row 99. Premultiplying cuts the fraction off: 100 * 128 / 255 =
    // 50.2 gives 50, 50 gives 25.1 and so 25, and 25 gives 12.5 and so 12.
    const juce::PixelARGB bottomLeft = stored(picture, 0, 99);
    EXPECT_EQ(bottomLeft.getRed(), 50);
    EXPECT_EQ(bottomLeft.getGreen(), 25);
    EXPECT_EQ(bottomLeft.getBlue(), 12);
    EXPECT_EQ(bottomLeft.getAlpha(), 128);
    EXPECT_EQ(stored(picture, 199, 0).getNativeARGB(), 0xffffffffu) << "the image's last row is the top row";
    EXPECT_EQ(stored(picture, 5, 50).getNativeARGB(), 0u);
}

// The bitmap may reuse its pixel memory only while nobody else holds the picture. The first half
// checks the shared case, the second half the unshared one.
TEST_F(LuaBitmapTest, ANewImageOfTheSameSizeIsShownWithoutChangingAPictureSomeoneHolds) {
    RefPtr<ImageBuffer> first = rgbaImage(2, 2);
    // 2 x 2 pixels of four bytes make 16 bytes, all 255: opaque white.
    std::fill(first->bytes(), first->bytes() + 16, uint8_t(255));
    LuaBitmap* bitmap = bitmapShowing(first);
    // Copying a juce::Image shares its pixels instead of duplicating them, so writing the second
    // image into the same memory would change this copy too.
    const juce::Image held = bitmap->picture();
    RefPtr<ImageBuffer> second = rgbaImage(2, 2);
    ASSERT_TRUE(apply(*bitmap, [&](LuaProperties& r) { set(r, "image", LuaValue(second)); }));
    EXPECT_EQ(stored(bitmap->picture(), 0, 0).getNativeARGB(), 0u) << "the new image's pixels";
    EXPECT_EQ(stored(held, 0, 0).getNativeARGB(), 0xffffffffu) << "a picture held elsewhere keeps its pixels";

    // Byte 3 is the alpha of the first pixel in image row 0. The image object stays the same, so
    // the bitmap has to read its bytes again when the record is applied.
    second->bytes()[3] = 255;
    // Only the address is kept, for comparison after the update. The held copy still refers to the
    // earlier picture, so the bitmap is now the sole holder of this one.
    const uint8_t* pixelsBefore = juce::Image::BitmapData(bitmap->picture(), juce::Image::BitmapData::readOnly).data;
    ASSERT_TRUE(bitmap->setProperties(bitmap->properties()));
    EXPECT_EQ(juce::Image::BitmapData(bitmap->picture(), juce::Image::BitmapData::readOnly).data, pixelsBefore)
        << "a picture held by the bitmap alone is rewritten in place";
    EXPECT_EQ(stored(bitmap->picture(), 0, 1).getAlpha(), 255) << "the first row at the bottom";
}

// Without an alpha channel the grey value is repeated in all three colours and the pixel is
// opaque: 77 is 0x4d, hence 0xff4d4d4d.
TEST_F(LuaBitmapTest, MonochromeImagesAreGreyAndTheirAlphaPremultiplies) {
    RefPtr<ImageBuffer> mono = ImageBuffer::create({2, 1}, Veltra::LDR_MONO, false);
    mono->bytes()[0] = 77;
    auto* grey = bitmapShowing(mono);
    EXPECT_EQ(stored(grey->picture(), 0, 0).getNativeARGB(), 0xff4d4d4du);

    // Two bytes per pixel here: the grey value, then the alpha.
    RefPtr<ImageBuffer> withAlpha = ImageBuffer::create({1, 1}, Veltra::LDR_MONO_ALPHA, true);
    withAlpha->bytes()[0] = 200;
    withAlpha->bytes()[1] = 100;
    auto* translucent = bitmapShowing(withAlpha);
    const juce::PixelARGB p = stored(translucent->picture(), 0, 0);
    // 200 * 100 / 255 is 78.4 and the cast cuts it to 78. The alpha itself is stored unchanged as
    // 100.
    const int v = static_cast<int>(200 * (100 / 255.0f));
    EXPECT_EQ(p.getRed(), v);
    EXPECT_EQ(p.getGreen(), v);
    EXPECT_EQ(p.getBlue(), v);
    EXPECT_EQ(p.getAlpha(), 100);
}

// Each refused image costs one log line and leaves the picture invalid. The log is cleared between
// the cases so that the lines can be counted for each.
TEST_F(LuaBitmapTest, ImagesItCannotShowLogOneLineAndLeaveTheBackground) {
    testsupport::LogCapture log;
    bitmapShowing(ImageBuffer::create({8, 4}, Veltra::HDR_RGBA, true));
    bitmapShowing(ImageBuffer::create({8, 4}, Veltra::HDR_MONO_ALPHA, true));
    EXPECT_EQ(log.count("HDR image displaying not yet supported in lua"), 2);

    log.clear();
    RefPtr<ImageBuffer> shortArray = rgbaImage(4, 4);
    // Fifteen elements are too few for 4 x 4 pixels, so the array no longer matches the size the
    // image states, and copying by that size would read past its end.
    shortArray->pixels.resize(15);
    LuaBitmap* cut = bitmapShowing(shortArray);
    EXPECT_FALSE(cut->picture().isValid());
    EXPECT_EQ(cut->getWidth(), 4) << "the bitmap still takes the image's size";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("4 x 4"), std::string::npos) << log.lines()[0];

    log.clear();
    // One pixel beyond the limit is refused, and the last check shows that the limit itself is
    // still accepted. The 16385 in the message is kMaxPictureSide + 1.
    RefPtr<ImageBuffer> tooWide = ImageBuffer::create({LuaBitmap::kMaxPictureSide + 1, 1}, Veltra::LDR_MONO, false);
    EXPECT_FALSE(bitmapShowing(tooWide)->picture().isValid());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("16385 x 1"), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(bitmapShowing(ImageBuffer::create({LuaBitmap::kMaxPictureSide, 1}, Veltra::LDR_MONO, false))
                    ->picture()
                    .isValid());
}

// Values above 1 become 1, and negative ones become 0. NaN needs its own case because every
// ordered comparison with it is false, so a plain clamp would let it through.
TEST_F(LuaBitmapTest, OpacityIsClampedToWhollyOrNotAtAll) {
    RefPtr<ImageBuffer> red = rgbaImage(4, 4);
    // Makes all 16 pixels opaque red by setting bytes 0 and 3 of each, so the image hides the
    // background completely at opacity 1.
    for (int i = 0; i < 16; ++i) {
        red->bytes()[4 * i] = 255;
        red->bytes()[4 * i + 3] = 255;
    }
    LuaBitmap* bitmap = bitmapShowing(red);
    show(*bitmap, 4, 4);
    struct Case {
        float opacity, clamped;
        juce::Colour shown;
    };
    const juce::Colour background = juce::Colour::fromRGBA(255, 255, 255, 64);
    const Case cases[] = {{2.5f, 1.0f, juce::Colour(255, 0, 0)},
                          {-1.0f, 0.0f, background},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f, background}};
    for (const Case& c : cases) {
        // At opacity 0 the image adds nothing and the pixel shows the default background, white
        // with alpha 64.
        ASSERT_TRUE(apply(*bitmap, [&](LuaProperties& r) { set(r, "opacity", LuaValue(c.opacity)); }));
        EXPECT_EQ(bitmap->opacity(), c.clamped) << c.opacity;
        EXPECT_EQ(pixel(*bitmap, 1, 1), c.shown) << c.opacity;
    }
}

// The callback stores its arguments under the event number, so a later event of the same number
// replaces the earlier one and only the last position of each is compared.
TEST_F(LuaBitmapTest, EachMouseEventReachesTheMouseCallbackWithItsPosition) {
    auto* bitmap = create<LuaBitmap>(LuaComponentType::BITMAP);
    ASSERT_EQ(run("seen = {}"), "");
    ASSERT_TRUE(setFunction(*bitmap, "mouseCallback",
                            "function(c, event, x, y, wx, wy) seen[event] = string.format('%d,%d,%g,%g', x, y, wx, wy) "
                            "end"));
    ASSERT_TRUE(setFunction(*bitmap, "callback", "function(c, event) note('callback', event) end"));
    ASSERT_TRUE(apply(*bitmap, [&](LuaProperties& r) {
        set(r, "width", LuaValue(64));
        set(r, "height", LuaValue(32));
    }));
    // The holder is larger than the bitmap and places it at 8,8. That leaves room for the pointer
    // to leave the bitmap, and positions counted from the holder would be off by 8.
    juce::Component holder;
    holder.addAndMakeVisible(bitmap);
    bitmap->setBounds(8, 8, 64, 32);
    show(holder, 80, 48);

    move(*bitmap, 5, 6);
    press(*bitmap, 6, 7);
    drag(*bitmap, 10, 8);
    release(*bitmap, 10, 8);
    wheel(*bitmap, 12, 9, 0.5f, -0.25f);
    // Two clicks at the same place let the toolkit report a double click as well as the single
    // ones.
    click(*bitmap, 20, 10);
    click(*bitmap, 20, 10);
    // The point 2,2 lies in the holder but outside the bitmap, so the pointer leaves the bitmap
    // here.
    move(holder, 2, 2);

    // A null text means that only the arrival of the event is checked, not its position.
    const std::pair<int, const char*> expected[] = {
        {5, "5,6,0,0"},   {7, nullptr},        {3, nullptr},        {4, "10,8,0,0"},
        {8, "20,10,0,0"}, {9, "12,9,0.5,-0.25"}, {2, "20,10,0,0"}, {6, nullptr},
    };
    for (const auto& [event, text] : expected) {
        const std::string got = evaluate("seen[" + std::to_string(event) + "]");
        ASSERT_NE(got, "nil") << "event " << event << " never reached the callback";
        if (text != nullptr) {
            EXPECT_EQ(got, text) << "event " << event;
        }
        // Event 9 is the only one with wheel movement. For the others both deltas must be 0, so
        // the text ends in ",0,0", which is the four characters cut off here.
        if (event != 9) {
            EXPECT_EQ(got.substr(got.size() - 4), ",0,0") << "event " << event;
        }
    }
    EXPECT_EQ(noted(), "") << "a bitmap fires no callback events";
    // A JUCE parent does not own its children, so the bitmap is only detached here and goes on
    // without a parent.
    holder.removeChildComponent(bitmap);
}

}  // namespace
}  // namespace Veltra::luaguitest
