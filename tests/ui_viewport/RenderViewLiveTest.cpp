// The render view on a live render of the bundled Cornell box (64 x 64, few samples, the CPU device): the first
// image shows inside its rectangle over grey, the pixel storage is kept while the size stays and replaced when
// the film grows, the render region shows only in its mode, the stopped render leaves grey, and the 3D mouse
// goes to the view while it renders unlocked.
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationProjectManager.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/Attribute.h"
#include "nodes/Project.h"
#include "render/target/RenderTarget.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/TempDir.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "viewport/RenderingComponent.h"

namespace {

using namespace Veltra;

const std::filesystem::path kScene = std::filesystem::path(VELTRA_SAMPLES_FOLDER) / "cornell_box" / "cornell_box.vls";
constexpr int kSide = 64;
constexpr int kViewSide = 200;
const juce::Colour kGrey(128, 128, 128);

class RecordingNavigator : public SpaceNavigator {
public:
    bool setConsumer(Consumer* consumer, juce::ComponentPeer*) override {
        consumers.push_back(consumer);
        return true;
    }
    std::vector<Consumer*> consumers;
};

class RenderViewLive : public startuptest::StartupTest {
protected:
    RenderViewLive() { factory.realDevices = true; }
    ~RenderViewLive() override {
        host.removeFromDesktop();
        veltraApp.spaceNavigator = nullptr;
        veltraApp.shutdown();
    }

    // The view on the desktop, in a window of its own.
    void showView(RenderingComponent& view) {
        host.setSize(kViewSide, kViewSide);
        host.addAndMakeVisible(view);
        view.setBounds(0, 0, kViewSide, kViewSide);
        host.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        host.setVisible(true);
        testsupport::runMessageLoopUntil([&] { return host.isShowing(); }, 3000);
    }
    static juce::Colour at(juce::Component& c, int x, int y) {
        return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f).getPixelAt(x, y);
    }
    static void screenshot(juce::Component& c, const std::string& name) {
        const juce::File folder(VELTRA_GUI_SCREENSHOT_DIR);
        folder.createDirectory();
        const juce::File file = folder.getChildFile(juce::String("RenderViewLive.") + name + ".png");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f), stream);
    }
    static Node* filmNode() { return veltraApp.renderTarget->filmSettingsNode(); }

    testsupport::AppLookAndFeelScope lookAndFeel;
    juce::Component host;
    RecordingNavigator navigator;
};

TEST_F(RenderViewLive, TheRenderShowsInTheViewAndFollowsTheFilm) {
    ASSERT_TRUE(start({kScene.string(), "--target-node", "cornell", "--samples", "4", "--film-width",
                       std::to_string(kSide), "--film-height", std::to_string(kSide)}))
        << error;
    RenderTarget& target = *veltraApp.renderTarget;
    veltraApp.spaceNavigator = &navigator;
    auto view = std::make_unique<RenderingComponent>(target);
    showView(*view);
    SimpleRenderComponent& display = view->getDisplay();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return display.renderImage().isValid(); }, 300000))
        << "no image arrived";
    EXPECT_EQ(display.imageWidth, uint32_t(kSide));
    EXPECT_NE(at(display, kViewSide / 2, kViewSide / 2), kGrey) << "the image centre shows the render";
    EXPECT_EQ(at(display, 5, 5), kGrey) << "outside the image the surround is grey";
    EXPECT_FALSE(view->getHorizontalBar().isVisible());
    screenshot(host, "image");

    // A later image of the same size reuses the pixels.
    const uint8_t* pixels = juce::Image::BitmapData(display.renderImage(), juce::Image::BitmapData::readOnly).data;
    const uint64_t serial = target.getTonemapResult()->serial();
    target.restartRendering();
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return target.getTonemapResult() && target.getTonemapResult()->serial() != serial; }, 300000));
    // The new image taken in by a paint of the display, whether or not its notice has arrived yet.
    display.imagePending = true;
    display.createComponentSnapshot(display.getLocalBounds());
    EXPECT_FALSE(display.imagePending);
    EXPECT_EQ(juce::Image::BitmapData(display.renderImage(), juce::Image::BitmapData::readOnly).data, pixels);

    // The render region shows only in its own mode: white at its top left corner.
    target.setRenderRegion(true, {10, 10}, {40, 40}, 5);
    const int left = (kViewSide - kSide) / 2 + 10 - 1, top = (kViewSide - kSide) / 2 + 10 - 1;
    view->setInteractionMode(NAVIGATE);
    EXPECT_NE(at(display, left, top + 3), juce::Colours::white);
    view->setInteractionMode(RENDER_REGION_LASSO);
    EXPECT_EQ(at(display, left, top + 3), juce::Colours::white);
    EXPECT_EQ(at(display, left + 3, top), juce::Colours::white);
    screenshot(host, "region");
    view->setInteractionMode(NAVIGATE);
    target.setRenderRegion(false, {0, 0}, {0, 0}, 0);

    // A larger film gives a new image of its size.
    filmNode()->pin(P_RESOLUTION)->setInt2({kSide + 16, kSide + 16}, 3, false);
    AppServices::changeManager()->notifyUpdate();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return display.imageWidth == uint32_t(kSide + 16); }, 300000));
    EXPECT_EQ(display.renderImage().getWidth(), kSide + 16);

    // The 3D mouse: the view on a start, none on the stop, the lock and the destruction.
    navigator.consumers.clear();
    view->onRenderStart();
    ASSERT_EQ(navigator.consumers.size(), 1u);
    EXPECT_EQ(navigator.consumers.back(), view.get());
    view->setControlsLocked(true);
    EXPECT_EQ(navigator.consumers.back(), nullptr);
    EXPECT_EQ(view->cameraNodeIfUnlocked(), nullptr);
    view->setControlsLocked(false);
    EXPECT_EQ(navigator.consumers.back(), view.get());
    EXPECT_EQ(view->cameraNodeIfUnlocked(), target.cameraNode());

    // After the stop the next paint is grey.
    target.stop();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return navigator.consumers.back() == nullptr; }, 5000))
        << "the stop event takes the 3D mouse away";
    EXPECT_EQ(at(display, kViewSide / 2, kViewSide / 2), kGrey);
    EXPECT_FALSE(display.renderImage().isValid());
    navigator.consumers.clear();
    view.reset();
    ASSERT_EQ(navigator.consumers.size(), 1u);
    EXPECT_EQ(navigator.consumers.back(), nullptr);
}

// The background image shows under the render where the film keeps an alpha channel, and only there: with the
// camera's far clip plane at 1 mm every pixel sees the environment, transparent with alpha and opaque without.
TEST_F(RenderViewLive, TheBackgroundImageShowsThroughTheFilmsAlphaOnly) {
    ASSERT_TRUE(start({kScene.string(), "--target-node", "cornell", "--samples", "1", "--film-width",
                       std::to_string(kSide), "--film-height", std::to_string(kSide)}))
        << error;
    RenderTarget& target = *veltraApp.renderTarget;
    Node* settings = AppServices::projectManager()->currentProject()->projectSettings();
    ASSERT_NE(settings, nullptr);
    testsupport::TempDir files;
    const std::filesystem::path png = files.path() / "background.png";
    {
        juce::Image image(juce::Image::RGB, 4, 3, true);
        juce::Graphics(image).fillAll(juce::Colours::orange);
        juce::FileOutputStream stream(juce::File(png.string()));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
    auto view = std::make_unique<RenderingComponent>(target);
    showView(*view);
    SimpleRenderComponent& display = view->getDisplay();
    settings->attributes().attribute(A_USE_BACKGROUND_IMAGE).setBool(true);
    settings->attributes().attribute(A_BACKGROUND_IMAGE_PATH).setString(png.c_str());
    view->loadBackgroundImage(settings);
    ASSERT_TRUE(display.background().isValid());
    target.cameraNode()->pin(P_FAR_CLIP_DEPTH)->setFloat(0.001f, 3, false);
    for (const bool alpha : {true, false, true}) {
        target.kernelNode()->pin(P_ALPHA_CHANNEL)->setBool(alpha, 3, false);
        AppServices::changeManager()->notifyUpdate();
        // The view takes in a new image when it paints.
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] {
                display.createComponentSnapshot(display.getLocalBounds());
                return display.renderImage().isValid() && display.showsAlpha() == alpha;
            },
            300000))
            << "no image " << (alpha ? "with" : "without") << " alpha arrived";
        const juce::Colour centre = at(display, kViewSide / 2, kViewSide / 2);
        if (alpha)
            EXPECT_EQ(centre, juce::Colours::orange) << "the background shows through the transparent film";
        else
            EXPECT_NE(centre, juce::Colours::orange) << "the opaque film covers the background";
        EXPECT_EQ(at(display, 5, 5), kGrey) << "outside the image the surround stays grey";
        screenshot(host, alpha ? "background-alpha" : "background-opaque");
    }
    // Without the background image the transparent film shows over the checkerboard.
    settings->attributes().attribute(A_USE_BACKGROUND_IMAGE).setBool(false);
    view->loadBackgroundImage(settings);
    EXPECT_NE(at(display, kViewSide / 2, kViewSide / 2), juce::Colours::orange);
}

// The project settings' background image: a regular image file is read, anything else gives none and one line.
TEST_F(RenderViewLive, TheBackgroundImageIsReadOnlyFromARegularImageFile) {
    ASSERT_TRUE(start({})) << error;
    Node* settings = AppServices::projectManager()->currentProject()->projectSettings();
    ASSERT_NE(settings, nullptr);
    testsupport::TempDir files;
    const std::filesystem::path png = files.path() / "background.png";
    {
        juce::Image image(juce::Image::RGB, 4, 3, true);
        juce::Graphics(image).fillAll(juce::Colours::orange);
        juce::FileOutputStream stream(juce::File(png.string()));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
    const std::filesystem::path garbage = files.path() / "garbage.png", fifo = files.path() / "pipe.png";
    testsupport::writeFileBytes(garbage, "not an image");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    RenderingComponent view(*veltraApp.renderTarget);
    SimpleRenderComponent& display = view.getDisplay();
    auto use = [&](bool on, const std::filesystem::path& path) {
        settings->attributes().attribute(A_USE_BACKGROUND_IMAGE).setBool(on);
        settings->attributes().attribute(A_BACKGROUND_IMAGE_PATH).setString(path.c_str());
        view.loadBackgroundImage(settings);
    };
    use(true, png);
    ASSERT_TRUE(display.background().isValid());
    EXPECT_EQ(display.background().getBounds(), juce::Rectangle<int>(0, 0, 4, 3));
    EXPECT_EQ(display.background().getPixelAt(1, 1), juce::Colours::orange);
    use(false, png);
    EXPECT_FALSE(display.background().isValid());
    struct Case {
        std::filesystem::path path;
        const char* line;
    };
    for (const Case& c : {Case{fifo, "is not a regular file"}, Case{files.path(), "is not a regular file"},
                          Case{garbage, "Could not read background image"}}) {
        testsupport::LogCapture log;
        use(true, png);
        use(true, c.path);
        EXPECT_FALSE(display.background().isValid()) << c.path;
        ASSERT_EQ(log.lines().size(), 1u) << c.path;
        EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0];
    }
}

}  // namespace
