// The render view's geometry on the real component: the offset clamp, the scroll bars and their ranges, the
// display's size, the lasso's feather, the image pixel under a point, at desktop scales 1 and 2; the cursors of
// the interaction modes and their images (a cross through the hot spot); and the conversion of hand-made tonemapped passes into the view's image.
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/ResourceRecordTable.h"
#include "files/ResourceData.h"
#include "guitestsupport/GuiTest.h"
#include "nodetypes/services/ResourceRecords.h"
#include "render/target/RenderTarget.h"
#include "widgets/IconRecordTable.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "viewport/RenderImageConversion.h"
#include "viewport/RenderingComponent.h"

namespace {

using namespace Veltra;

// The view with the navigation gestures' setters at hand.
class SteeredView : public RenderingComponent {
public:
    using RenderingComponent::RenderingComponent;
    using RenderingComponent::setLasso;
    using RenderingComponent::setZoomAndOffset;
    // Gives the display an image size without any rendered image. The clamp must follow, since it
    // is what brings the offsets and scroll bars in line with the new size.
    void setImageSize(uint32_t w, uint32_t h) {
        getDisplay().imageWidth = w;
        getDisplay().imageHeight = h;
        clampOffsets();
    }
};

// Runs each geometry test at the desktop scale given by the parameter.
class RenderViewGeometry : public testsupport::GuiTest, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The scale is set before the view is built. It belongs to the process-wide desktop
        // object, so TearDown puts it back to 1 for the tests that follow, after the view has
        // gone.
        juce::Desktop::getInstance().setGlobalScaleFactor(GetParam());
        view = std::make_unique<SteeredView>(target);
    }
    void TearDown() override {
        view.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
        GuiTest::TearDown();
    }
    // Expected sizes are worked out from the look and feel's own bar width, so the tests hold for
    // other widths too.
    int thickness() { return lookAndFeel.getDefaultScrollbarWidth(); }
    float scale() const { return GetParam(); }

    testsupport::AppLookAndFeelScope lookAndFeel;
    RenderTarget target;
    std::unique_ptr<SteeredView> view;
};

TEST_P(RenderViewGeometry, WithoutImageTheOffsetsKeepThirtyUnitsInsideAndNoBarShows) {
    view->setSize(400, 300);
    view->setZoomAndOffset(1.0f, 1000, -1000);
    // The limit is half the view less 30 units: 400 / 2 - 30 = 170 across and 300 / 2 - 30 = 120
    // down. The requested 1000 and -1000 end at 170 and -120.
    EXPECT_EQ(view->offsetX(), 170);
    EXPECT_EQ(view->offsetY(), -120);
    view->setZoomAndOffset(1.0f, -1000, 1000);
    EXPECT_EQ(view->offsetX(), -170);
    EXPECT_FALSE(view->getHorizontalBar().isVisible());
    EXPECT_FALSE(view->getVerticalBar().isVisible());
    EXPECT_EQ(view->getDisplay().getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
}

// The display must keep at least one unit per side even where the bar's width would leave nothing
// or less. The large image afterwards asks for bars in a view that has no room for them.
TEST_P(RenderViewGeometry, AViewNarrowerThanABarGivesADisplayOneWide) {
    view->setSize(thickness() - 1, 300);
    EXPECT_EQ(view->getDisplay().getWidth(), 1);
    EXPECT_EQ(view->getDisplay().getHeight(), 300);
    view->setImageSize(2000, 2000);
    EXPECT_GE(view->getDisplay().getWidth(), 1);
    EXPECT_GE(view->getDisplay().getHeight(), 1);
}

// An image of 1000 by 500 is larger than the 400 by 300 view and would normally bring up the bars.
// With the fit lock on they stay hidden, and clampOffsets() brings them back after the lock is
// released.
TEST_P(RenderViewGeometry, FitLockAtZoomOneShowsNoBarForALargerImage) {
    view->setSize(400, 300);
    view->setFitLock(true);
    view->setImageSize(1000, 500);
    EXPECT_FALSE(view->getHorizontalBar().isVisible());
    EXPECT_FALSE(view->getVerticalBar().isVisible());
    view->setFitLock(false);
    view->clampOffsets();
    EXPECT_TRUE(view->getHorizontalBar().isVisible());
}

TEST_P(RenderViewGeometry, ALargeImageShowsBothBarsAndTheHorizontalOneMovesTheOffset) {
    view->setSize(400, 300);
    view->setImageSize(1000, 500);
    const int t = thickness();
    juce::ScrollBar& horizontal = view->getHorizontalBar();
    juce::ScrollBar& vertical = view->getVerticalBar();
    ASSERT_TRUE(horizontal.isVisible());
    ASSERT_TRUE(vertical.isVisible());
    // Each bar stops one thickness short of the corner, so the two never overlap, and the display
    // gets the rectangle that remains.
    EXPECT_EQ(horizontal.getBounds(), juce::Rectangle<int>(0, 300 - t, 400 - t, t));
    EXPECT_EQ(vertical.getBounds(), juce::Rectangle<int>(400 - t, 0, t, 300 - t));
    EXPECT_EQ(view->getDisplay().getBounds(), juce::Rectangle<int>(0, 0, 400 - t, 300 - t));
    // The extents use the zoom alone, whatever the desktop scale.
    const double v = 400 - t, vv = 300 - t;
    // Ranges are centred on the image: a width of 1000 runs from -500 to 500, and at offset 0 the
    // visible part is the display's width laid evenly around 0.
    EXPECT_EQ(horizontal.getRangeLimit(), juce::Range<double>(-500, 500));
    EXPECT_EQ(horizontal.getCurrentRange(), juce::Range<double>(-v / 2, v / 2));
    EXPECT_EQ(vertical.getRangeLimit(), juce::Range<double>(-250, 250));
    EXPECT_EQ(vertical.getCurrentRange(), juce::Range<double>(-vv / 2, vv / 2));
    // A fractional start shows the truncation. Were the bar 10 thick, v would be 390 and the
    // offset -trunc(100.3 + 195) = -295. The sign is reversed because moving the bar to the right
    // shifts the image to the left.
    const double r = 100.3;
    horizontal.setCurrentRangeStart(r, juce::sendNotificationSync);
    EXPECT_EQ(view->offsetX(), -int(std::trunc(r + v / 2)));
    EXPECT_EQ(view->offsetY(), 0);
}

TEST_P(RenderViewGeometry, TheLassoFeatherFollowsItsLongerSide) {
    juce::Point<int> min, max;
    // Starting at -1 proves that the call writes 0 to the feather even when it returns false for
    // lack of a lasso.
    int feather = -1;
    EXPECT_FALSE(view->lassoRectangle(min, max, feather));
    EXPECT_EQ(feather, 0);
    struct Case {
        juce::Point<int> start, end;
        int feather;
    };
    // The longer sides cover 100, 10 and 1000 pixels, counting both ends. The feather is not
    // proportional to them: 100 gives 8, a tenth of that still gives 5, and ten times as much
    // gives only 50. The corners come in different orders, and the third case takes its minimum x
    // from the start and its minimum y from the end.
    for (const Case& c : {Case{{99, 39}, {0, 0}, 8}, Case{{5, 5}, {14, 14}, 5}, Case{{0, 999}, {999, 0}, 50}}) {
        view->setLasso(true, c.start, c.end);
        ASSERT_TRUE(view->lassoRectangle(min, max, feather));
        EXPECT_EQ(min, juce::Point<int>(std::min(c.start.x, c.end.x), std::min(c.start.y, c.end.y)));
        EXPECT_EQ(max, juce::Point<int>(std::max(c.start.x, c.end.x), std::max(c.start.y, c.end.y)));
        EXPECT_EQ(feather, c.feather);
    }
}

// The distance from the view's centre is divided by zoom over desktop scale and added to the
// image's centre. At zoom 2 and scale 1, the point gives x = 50 + 12 / 2 = 56 and y = 25 - 4 / 2 =
// 23. At zoom 0.5 and scale 2 the factor is 0.25, giving 98 and 9.
TEST_P(RenderViewGeometry, TheImagePixelUnderAPointFollowsZoomAndScale) {
    view->setSize(400, 300);
    view->setImageSize(100, 50);
    for (float zoom : {2.0f, 0.5f}) {
        view->setZoomAndOffset(zoom, 0, 0);
        const float k = zoom / scale();
        // 12 units right of and 4 above the centre.
        const juce::Point<int> pixel = view->viewToImagePixel({212.0f, 146.0f}, false);
        EXPECT_EQ(pixel.x, int(std::floor(50.0f + 12.0f / k))) << zoom;
        EXPECT_EQ(pixel.y, int(std::floor(25.0f - 4.0f / k))) << zoom;
        // At zoom 2 and scale 1 the view's corners lie outside the image. The top left gives x =
        // 50 - 200 / 2 = -50 when the last argument is false. With true, the result is clamped to
        // the image, from 0, 0 to 99, 49.
        if (k > 1.0f) {
            EXPECT_EQ(view->viewToImagePixel({0.0f, 0.0f}, false).x, int(std::floor(50.0f - 200.0f / k)));
            EXPECT_EQ(view->viewToImagePixel({0.0f, 0.0f}, true), juce::Point<int>(0, 0));
            EXPECT_EQ(view->viewToImagePixel({399.0f, 299.0f}, true), juce::Point<int>(99, 49));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DesktopScale, RenderViewGeometry, ::testing::Values(1.0f, 2.0f));

// Loads the resource file so that the cursor images come from their records. The resource source
// is shared beyond one test, so the previous one is kept and restored.
class RenderViewModes : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Taken before the binding is installed and before the load can fail, so TearDown has the
        // right source to restore even when the assertion below ends SetUp early.
        previousSource = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        // The loader is given the folder that holds the resource file, not the path of the file.
        ASSERT_TRUE(loadResourceDataFile(error, FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
            << error;
    }
    void TearDown() override {
        // The records are released first, then the binding is cleared, and the earlier source is
        // restored last.
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource);
        GuiTest::TearDown();
    }
    testsupport::AppLookAndFeelScope lookAndFeel;
    RenderTarget target;
    ResourceRecordSource* previousSource = nullptr;
};

TEST_F(RenderViewModes, EachModeSetsItsCursorAndTheCurrentModeSetsItAgain) {
    RenderingComponent view(target);
    const juce::MouseCursor hand(juce::MouseCursor::DraggingHandCursor);
    EXPECT_EQ(view.getInteractionMode(), NAVIGATE);
    EXPECT_EQ(view.getDisplay().getMouseCursor(), hand);
    for (ViewportInteractionMode mode : {FILM_REGION_LASSO, MATERIAL_PICK, OBJECT_PICK, FOCUS_PICK,
                                         WHITE_BALANCE_PICK, TARGET_PICK, RENDER_REGION_LASSO}) {
        view.setInteractionMode(mode);
        EXPECT_EQ(view.getInteractionMode(), mode);
        const juce::MouseCursor cursor = view.getDisplay().getMouseCursor();
        EXPECT_NE(cursor, hand) << mode;
        // A crosshair here would mean that the mode's image record could not be decoded.
        EXPECT_NE(cursor, juce::MouseCursor(juce::MouseCursor::CrosshairCursor)) << mode << ": the record decodes";
    }
    // The loop ended in RENDER_REGION_LASSO, so the next call asks for the mode that is already
    // current. The cursor was changed behind the view's back, and a setter that returned early for
    // an unchanged mode would leave it wrong.
    view.getDisplay().setMouseCursor(juce::MouseCursor::NormalCursor);
    view.setInteractionMode(RENDER_REGION_LASSO);
    EXPECT_NE(view.getDisplay().getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    // A value outside the modes tried above ends with the navigation hand.
    view.setInteractionMode(ViewportInteractionMode(12));
    EXPECT_EQ(view.getDisplay().getMouseCursor(), hand);
}

// The image of a resource record, decoded.
juce::Image recordImage(int32_t record) {
    const unsigned char* data = nullptr;
    int32_t size = 0;
    // A record that is absent or has no bytes gives a null image, which the caller's isValid()
    // assertion reports.
    if (!binaryResource(record, data, size) || data == nullptr || size <= 0) return {};
    return juce::ImageFileFormat::loadFrom(data, size_t(size));
}

// Each cursor is a cross on a transparent picture, not the numbered grey tile of a record without a drawing:
// the hot spot and the cross's four arms are light and opaque, the corners and most pixels see-through.
TEST_F(RenderViewModes, EachCursorImageIsACrossThroughItsHotSpot) {
    // One hot spot serves the whole range of cursor records, so each image has to place its cross
    // at the same point.
    const int hx = kCursorHotSpotX, hy = kCursorHotSpotY;
    for (int32_t record = kFirstViewportCursorRecord; record <= kLastViewportCursorRecord; ++record) {
        SCOPED_TRACE(record);
        const juce::Image image = recordImage(record);
        ASSERT_TRUE(image.isValid());
        ASSERT_EQ(image.getWidth(), 24);
        ASSERT_EQ(image.getHeight(), 24);
        for (const auto& [x, y] : {std::pair{hx, hy}, {hx - 4, hy}, {hx + 4, hy}, {hx, hy - 4}, {hx, hy + 4}}) {
            const juce::Colour pixel = image.getPixelAt(x, y);
            EXPECT_GT(pixel.getAlpha(), 200) << x << ", " << y;
            EXPECT_GT(pixel.getBrightness(), 0.8f) << x << ", " << y;
        }
        // Off the cross, diagonally from the hot spot, the picture behind shows.
        EXPECT_LT(image.getPixelAt(hx + 3, hy + 3).getAlpha(), 64);
        int transparent = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) transparent += image.getPixelAt(x, y).getAlpha() < 32 ? 1 : 0;
        // The picture has 24 * 24 = 576 pixels, so more than 288 of them must have an alpha below
        // 32. The corners checked next are held to exactly 0.
        EXPECT_GT(transparent, 24 * 24 / 2);
        for (const auto& [x, y] : {std::pair{0, 0}, {23, 23}, {0, 23}}) EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
    }
}

// ---- the conversion ----

// A one-pixel result of the pass with the given bytes (or floats for an HDR result).
RefPtr<TonemapResult> onePixelResult(RenderPassId pass, bool grey, const void* pixel, size_t bytes, bool hdr) {
    RefPtr<TonemapResult> result(new TonemapResult());
    result->statistics().size = {1, 1};
    result->statistics().isHdr = hdr;
    RefPtr<TonemapResultBuffer> buffer(new TonemapResultBuffer(pass, grey, uint32_t(bytes), 1));
    // Copies the given number of bytes, so the caller's array must be at least that long: 4 for
    // colour bytes, 2 for grey with alpha, 16 for four floats. The buffer is marked as filled only
    // once the data is in it.
    std::memcpy(buffer->allocateBuffer(), pixel, bytes);
    buffer->setFilled(true);
    result->addBuffer(buffer);
    return result;
}

// Blue, green, red, alpha as stored in the view's image.
std::array<uint8_t, 4> convertedPixel(const TonemapResult& result, RenderPassId pass, bool& showAlpha) {
    // The image is not cleared, so the conversion has to write each byte that is compared. Its
    // size must match the result's 1 by 1, or nothing is converted.
    juce::Image image(juce::Image::ARGB, 1, 1, false, juce::SoftwareImageType());
    const std::optional<bool> alpha = convertRenderPass(result, pass, image);
    EXPECT_TRUE(alpha.has_value());
    showAlpha = alpha.value_or(false);
    // The raw bytes are read because JUCE stores ARGB pixels premultiplied, while getPixelAt()
    // would undo the multiplication and hide the difference the alpha tests look for.
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readOnly);
    const uint8_t* p = bitmap.getPixelPointer(0, 0);
    return {p[0], p[1], p[2], p[3]};
}

TEST(RenderPassConversion, AlphaRulesAndChannelLayouts) {
    const uint8_t rgba[] = {200, 100, 50, 128};
    const uint8_t greyAlpha[] = {90, 60};
    struct Case {
        const char* name;
        bool grey, hasAlpha, premultiplied;
        std::array<uint8_t, 4> expected;
    };
    // Straight alpha is multiplied in: red 200 * 128 / 255 gives 100, green 100 gives 50 and blue
    // 50 gives 25. Premultiplied colours are copied as they are. Without alpha the stored alpha
    // byte is ignored and the pixel becomes opaque, and a grey value is repeated in all three
    // colours.
    const Case cases[] = {
        {"straight alpha", false, true, false, {25, 50, 100, 128}},
        {"premultiplied alpha", false, true, true, {50, 100, 200, 128}},
        {"without alpha", false, false, false, {50, 100, 200, 255}},
        {"grey and alpha", true, true, true, {90, 90, 90, 60}},
        {"grey without alpha", true, false, false, {90, 90, 90, 255}},
    };
    for (const Case& c : cases) {
        RefPtr<TonemapResult> result = c.grey ? onePixelResult(RENDER_PASS_BEAUTY, true, greyAlpha, 2, false)
                                              : onePixelResult(RENDER_PASS_BEAUTY, false, rgba, 4, false);
        result->statistics().hasAlpha = c.hasAlpha;
        result->statistics().premultipliedAlpha = c.premultiplied;
        bool showAlpha = false;
        EXPECT_EQ(convertedPixel(*result, RENDER_PASS_BEAUTY, showAlpha), c.expected) << c.name;
        EXPECT_EQ(showAlpha, c.hasAlpha) << c.name;
    }
}

TEST(RenderPassConversion, HdrValuesAboveOneShowAsFull) {
    const float rgba[] = {3.5f, 0.5f, 1.0f, 1.0f};
    RefPtr<TonemapResult> result = onePixelResult(RENDER_PASS_BEAUTY, false, rgba, sizeof rgba, true);
    // Starts as true, so the check for false below shows that the conversion's answer was passed
    // on.
    bool showAlpha = true;
    EXPECT_EQ(convertedPixel(*result, RENDER_PASS_BEAUTY, showAlpha), (std::array<uint8_t, 4>{255, 127, 255, 255}));
    EXPECT_FALSE(showAlpha);
}

TEST(RenderPassConversion, KeptEnvironmentHidesAlphaOfTheBeautyPassOnly) {
    const uint8_t rgba[] = {10, 20, 30, 0};
    RefPtr<TonemapResult> result = onePixelResult(RENDER_PASS_BEAUTY, false, rgba, 4, false);
    // The depth buffer is taken from a second one-pixel result, so that a single result holds both
    // passes under the same statistics and only the pass id can make the difference.
    result->addBuffer(onePixelResult(RENDER_PASS_Z_DEPTH, false, rgba, 4, false)->findBuffer(RENDER_PASS_Z_DEPTH));
    result->statistics().hasAlpha = true;
    result->statistics().keepEnvironment = true;
    EXPECT_FALSE(showsAlpha(result->statistics(), RENDER_PASS_BEAUTY));
    EXPECT_TRUE(showsAlpha(result->statistics(), RENDER_PASS_Z_DEPTH));
    bool showAlpha = true;
    // The source alpha is 0. With the environment kept, the beauty pass must come out opaque at
    // 255, while the depth pass keeps its 0.
    EXPECT_EQ(convertedPixel(*result, RENDER_PASS_BEAUTY, showAlpha)[3], 255);
    EXPECT_FALSE(showAlpha);
    EXPECT_EQ(convertedPixel(*result, RENDER_PASS_Z_DEPTH, showAlpha)[3], 0);
    EXPECT_TRUE(showAlpha);
}

// Both refusals come back as an empty optional, which differs from a conversion that succeeded
// without alpha and holds false. A 2 by 2 image is refused for a 1 by 1 result, not filled in part
// or scaled.
TEST(RenderPassConversion, AMissingPassOrAnotherSizeConvertsNothing) {
    const uint8_t rgba[] = {1, 2, 3, 4};
    RefPtr<TonemapResult> result = onePixelResult(RENDER_PASS_BEAUTY, false, rgba, 4, false);
    juce::Image image(juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType());
    EXPECT_FALSE(convertRenderPass(*result, RENDER_PASS_Z_DEPTH, image).has_value());
    juce::Image larger(juce::Image::ARGB, 2, 2, true, juce::SoftwareImageType());
    EXPECT_FALSE(convertRenderPass(*result, RENDER_PASS_BEAUTY, larger).has_value());
}

}  // namespace
