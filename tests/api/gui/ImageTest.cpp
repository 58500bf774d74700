// The image facades: formats, pixel access in the API's channel order, the image cache by path and by content,
// the image component's own reference to the pixels, and the file chooser's results after a cancel.
#include <functional>
#include <string>
#include <vector>

#include "ApiGuiFixture.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "veltra/ApiImage.h"

namespace Veltra::apiguitest {
namespace {

// Drives the image, image component and file chooser facades through raw handles and checks them
// by reading pixels back, by captured log lines and by painted output. Encoded sources come from
// pngOf and reach the loaders either as a file in a temporary folder or as bytes in memory. The
// chooser test needs a second actor, because its browse calls block in a modal loop: a
// ChooserDriver started beforehand works the dialog from a timer and finds its widgets with
// findChildOf. Handles are released with destroy, and several checks depend on which of them are
// still alive at that moment.
class Images : public ApiGuiTest {};

// Encodes a solid square. PNG is lossless, so an opaque colour decodes exactly: red reads back as
// r = 255.
juce::MemoryBlock pngOf(juce::Colour colour, int size) {
    juce::Image image(juce::Image::ARGB, size, size, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

TEST_F(Images, FormatsAndImagesWithoutPixels) {
    struct Case {
        // The format is a plain int so that values outside the named formats, 0 and 7, can be cast
        // and tried. An expected width of 0 marks an image without pixels.
        int format, width, height;
        ApiImage::PixelFormat expected;
        int expectedWidth;
    };
    // The last three cases must still give a non-null handle, but one without pixels: two for
    // their format, the last for its zero width although its format is valid.
    for (const Case& c : {Case{1, 4, 3, ApiImage::RGB, 4}, Case{2, 4, 3, ApiImage::ARGB, 4},
                          Case{3, 4, 3, ApiImage::SINGLE_CHANNEL, 4}, Case{7, 4, 3, ApiImage::NO_FORMAT, 0},
                          Case{0, 4, 3, ApiImage::NO_FORMAT, 0}, Case{2, 0, 3, ApiImage::NO_FORMAT, 0}}) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.width << " x " << c.height);
        ApiImage* image = ApiImage::create(static_cast<ApiImage::PixelFormat>(c.format), c.width, c.height, true);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelFormat(), c.expected);
        EXPECT_EQ(image->width(), c.expectedWidth);
        // An image without pixels reports an alpha channel too; RGB is the single format that does
        // not.
        EXPECT_EQ(image->hasAlphaChannel(), c.expected != ApiImage::RGB);
        image->setPixelAt(0, 0, {1, 2, 3, 4});
        const ApiColor<unsigned char> read = image->pixelAt(0, 0);
        if (c.expected == ApiImage::NO_FORMAT) {
            // The channels are promoted to int, so the sum cannot wrap to 0. Had the write taken
            // effect, it would be 1 + 2 + 3 + 4 = 10.
            EXPECT_EQ(read.a + read.r + read.g + read.b, 0);
        }
        image->destroy();
    }
    // Has no expectation of its own: a null handle must simply survive the call.
    nullHandle<ApiImage>()->destroy();
}

TEST_F(Images, PixelsInTheApiChannelOrder) {
    ApiImage* argb = ApiImage::create(ApiImage::ARGB, 4, 4, true);
    // The initialiser runs blue, green, red, alpha, so 200 is the blue value.
    argb->setPixelAt(1, 2, ApiColor<unsigned char>{200, 100, 50, 128});
    const ApiColor<unsigned char> read = argb->pixelAt(1, 2);
    // ARGB pixels are stored premultiplied: at alpha 128 a channel is held at about half its
    // value, and scaling it back can be off by one. Alpha itself is stored unscaled and compared
    // exactly.
    EXPECT_NEAR(read.b, 200, 1);
    EXPECT_NEAR(read.g, 100, 1);
    EXPECT_NEAR(read.r, 50, 1);
    EXPECT_EQ(read.a, 128);
    // Valid coordinates run from 0 to 3, so these lie one step beyond the left, right and bottom
    // edges. Writes there are dropped and reads give zeros.
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, 4}}) {
        argb->setPixelAt(x, y, {9, 9, 9, 9});
        const ApiColor<unsigned char> outside = argb->pixelAt(x, y);
        EXPECT_EQ(outside.b + outside.g + outside.r + outside.a, 0) << x << ", " << y;
    }
    argb->multiplyAlphaAt(1, 2, 0.5f);
    EXPECT_NEAR(argb->pixelAt(1, 2).a, 64, 1);
    // The rectangle covers -2 to 1 on both axes, so (1, 1) is the last pixel filled and (2, 2)
    // keeps the transparency it was created with.
    argb->clear(-2, -2, 4, 4, {10, 20, 30, 255});
    EXPECT_EQ(argb->pixelAt(1, 1).g, 20);
    EXPECT_EQ(argb->pixelAt(2, 2).a, 0) << "clipped to the rectangle";
    argb->destroy();

    ApiImage* rgb = ApiImage::create(ApiImage::RGB, 2, 2, true);
    // Red must come back as the full 30. Scaled by the alpha of 40 it would be about 5.
    rgb->setPixelAt(0, 0, {10, 20, 30, 40});
    rgb->multiplyAlphaAt(0, 0, 0.0f);
    const ApiColor<unsigned char> opaque = rgb->pixelAt(0, 0);
    EXPECT_EQ(opaque.r, 30);
    EXPECT_EQ(opaque.a, 255) << "RGB drops alpha, and multiplying it does nothing";
    // Starts from pure red, so equal channels afterwards can only come from the desaturation.
    rgb->setPixelAt(1, 1, {0, 0, 255, 255});
    rgb->desaturate();
    const ApiColor<unsigned char> grey = rgb->pixelAt(1, 1);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    rgb->destroy();
}

TEST_F(Images, LoadsShareThePixelsOfOneSource) {
    testsupport::TempDir dir;
    const juce::File file = juce::File(dir.path().string()).getChildFile("red.png");
    const juce::MemoryBlock png = pngOf(juce::Colours::red, 3);
    ASSERT_TRUE(file.replaceWithData(png.getData(), png.getSize()));
    ApiImage* first = ApiImage::loadFromFile(file.getFullPathName().toRawUTF8());
    ApiImage* second = ApiImage::loadFromFile(file.getFullPathName().toRawUTF8());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->width(), 3);
    // Written through one handle and read through the other, which works only if both loads refer
    // to the same pixels.
    first->setPixelAt(0, 0, {0, 255, 0, 255});
    EXPECT_EQ(second->pixelAt(0, 0).g, 255) << "one set of pixels";
    // Created before both handles are destroyed, so from then on the component's reference is what
    // keeps the pixels alive.
    ApiImageComponent* shown = ApiImageComponent::create(*first);
    first->destroy();
    second->destroy();
    EXPECT_EQ(shown->width(), 3);
    show(componentOf(shown), 30, 30);
    // The 3 x 3 image is scaled to 30 x 30, ten screen pixels to one. Point (15, 15) falls in
    // source pixel (1, 1), which is still red; the green one is at (0, 0).
    EXPECT_EQ(pixel(componentOf(shown), 15, 15), juce::Colours::red) << "its own reference, fitted";
    screenshot();
    shown->destroy();

    testsupport::LogCapture log;
    EXPECT_EQ(ApiImage::loadFromFile(nullptr), nullptr);
    EXPECT_TRUE(log.contains("specified path is null"));
    const std::string missing = (dir.path() / "missing.png").string();
    EXPECT_EQ(ApiImage::loadFromFile(missing.c_str()), nullptr);
    EXPECT_TRUE(log.contains("specified path '" + missing + "' is invalid"));
    EXPECT_EQ(ApiImage::loadFromFile(dir.path().string().c_str()), nullptr) << "a directory";
    EXPECT_EQ(ApiImage::loadFromMemory(nullptr, 10), nullptr);
    EXPECT_TRUE(log.contains("image data is null"));
}

TEST_F(Images, MemoryLoadsAreKeyedByTheirBytes) {
    const juce::MemoryBlock red = pngOf(juce::Colours::red, 2);
    const juce::MemoryBlock blue = pngOf(juce::Colours::blue, 2);
    // The buffer is later refilled in place, so both encodings need the same length. Otherwise the
    // size alone would tell the two loads apart.
    ASSERT_EQ(red.getSize(), blue.getSize());
    // Four bytes do not even hold the eight-byte PNG signature.
    EXPECT_EQ(ApiImage::loadFromMemory(red.getData(), 4), nullptr);
    std::vector<char> buffer(static_cast<const char*>(red.getData()),
                             static_cast<const char*>(red.getData()) + red.getSize());
    ApiImage* first = ApiImage::loadFromMemory(buffer.data(), buffer.size());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pixelAt(0, 0).r, 255);
    // The same bytes at another address than the buffer's, so a match has to come from the
    // content.
    ApiImage* again = ApiImage::loadFromMemory(red.getData(), red.getSize());
    first->setPixelAt(1, 1, {0, 0, 0, 255});
    EXPECT_EQ(again->pixelAt(1, 1).r, 0) << "the same bytes share one image";
    // Overwrites the buffer while the red image is still alive. A cache keyed by address and size
    // would now hand back red.
    std::copy(static_cast<const char*>(blue.getData()), static_cast<const char*>(blue.getData()) + blue.getSize(),
              buffer.begin());
    ApiImage* refilled = ApiImage::loadFromMemory(buffer.data(), buffer.size());
    ASSERT_NE(refilled, nullptr);
    EXPECT_EQ(refilled->pixelAt(0, 0).b, 255) << "new bytes at the same address decode anew";
    EXPECT_EQ(refilled->pixelAt(0, 0).r, 0);
    const char garbage[] = "not an image at all";
    EXPECT_EQ(ApiImage::loadFromMemory(garbage, sizeof garbage), nullptr);
    first->destroy();
    again->destroy();
    refilled->destroy();
}

// Searches depth first and returns the first match, or null. The parent itself is not tested, and
// an empty predicate accepts any child of the wanted type.
template <typename Kind>
Kind* findChildOf(juce::Component& parent, const std::function<bool(Kind&)>& wanted = {}) {
    for (juce::Component* child : parent.getChildren()) {
        if (auto* found = dynamic_cast<Kind*>(child); found != nullptr && (!wanted || wanted(*found))) return found;
        if (Kind* deeper = findChildOf<Kind>(*child, wanted)) return deeper;
    }
    return nullptr;
}

// Acts on the chooser's modal dialog from a timer while the browse call runs its modal loop: the steps in turn,
// each once it returns true; a dialog still open after 12 s is ended.
struct ChooserDriver : juce::Timer {
    // A step that returns false is tried again on the next tick, so it can wait for a widget that
    // is not ready.
    std::vector<std::function<bool(juce::Component&)>> steps;
    // Equals the number of steps once they are done; the tests check it to tell a finished run
    // from a timed-out one.
    size_t next = 0;
    int ticks = 0;
    void timerCallback() override {
        juce::Component* modal = juce::Component::getCurrentlyModalComponent();
        // At the 60 ms interval used below, 200 ticks make the 12 s. Ending the dialog lets the
        // blocked browse call return, so the test fails instead of hanging.
        if (++ticks > 200 && modal != nullptr) modal->exitModalState(0);
        if (next == steps.size() || modal == nullptr || !modal->isShowing()) return;
        // At most one step runs per tick, which gives the dialog time to react before the next
        // one.
        if (steps[next](*modal)) ++next;
    }
};

TEST_F(Images, FileChooserResults) {
    testsupport::TempDir folder;
    for (const char* name : {"a.png", "b.png", "c.png", "d.txt"})
        juce::File(folder.path().string()).getChildFile(name).replaceWithText("x");
    // The trailing slash lets the expected paths be formed as start + "a.png".
    const std::string start = folder.path().string() + "/";
    ApiFileChooser* chooser = ApiFileChooser::create("Pick", start.c_str(), "*.png;*.jpg");
    const auto press = [this](const char* text) {
        return [this, text](juce::Component& dialog) {
            juce::TextButton* button = findChildOf<juce::TextButton>(
                dialog, [text](juce::TextButton& b) { return b.getButtonText() == text; });
            // A button that is missing or still disabled is no failure yet: the step reports false
            // and is retried.
            if (button == nullptr || !button->isEnabled()) return false;
            click(*button, 10, 5);
            return true;
        };
    };
    {
        // The block ends the driver, and with it its timer, before the next one starts. The timer
        // must be running before the browse call, which does not return until the dialog closes.
        ChooserDriver driver;
        driver.steps = {press("Cancel")};
        driver.startTimer(60);
        EXPECT_FALSE(chooser->browseForFileToOpen());
        // A timed-out dialog would also make the browse call return false; this shows that Cancel
        // was really pressed.
        EXPECT_EQ(driver.next, 1u);
    }
    EXPECT_STREQ(chooser->result(), "");
    EXPECT_EQ(chooser->results().size, 0u);
    {
        ChooserDriver driver;
        driver.steps = {[](juce::Component& dialog) {
                            auto* list = findChildOf<juce::FileListComponent>(dialog);
                            // Waits until the three .png files are listed; d.txt does not match
                            // the filter and adds no row.
                            if (list == nullptr || list->getModel()->getNumRows() < 3) return false;
                            list->selectRangeOfRows(0, 2);
                            return true;
                        },
                        press("Open")};
        driver.startTimer(60);
        EXPECT_TRUE(chooser->browseForMultipleFilesToOpen());
        EXPECT_EQ(driver.next, 2u);
    }
    const ApiArray<const char*> results = chooser->results();
    ASSERT_EQ(results.size, 3u);
    EXPECT_EQ(std::string(results.data[0]), start + "a.png");
    EXPECT_EQ(std::string(results.data[2]), start + "c.png");
    EXPECT_STREQ(chooser->result(), results.data[0]);
    chooser->destroy();
    nullHandle<ApiFileChooser>()->destroy();
}

}  // namespace
}  // namespace Veltra::apiguitest
