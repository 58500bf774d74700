// The render output commands on the live render: the copy is a PNG another program reads from the X11
// clipboard (large images incrementally), the save writes a PNG of the film's size, the export opens its
// dialog, the render state is saved and loaded back while a foreign file is refused, and without a render
// every one of them says so and fails. A loaded state shows in the idle viewport at once.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "app/VeltraApp.h"
#include "clipboard_x11/X11ImageClipboard.h"
#include "binary/BinaryTableFile.h"
#include "imaging/ImageSaving.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "render/target/RenderTarget.h"
#include "viewport/RenderImageConversion.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "viewport/RenderPassesExportComponent.h"
#include "viewport/RenderViewComponent.h"
#include "viewport/RenderingComponent.h"
#include "viewport/SimpleRenderComponent.h"

namespace commandtest {

namespace {

class RenderOutputCommands : public CommandTest {
protected:
    FileName file(const std::string& name) const { return FileName((files.path() / name).string()); }
    // What another program reads from the clipboard for the target, through xclip.
    std::string readClipboard(const std::string& target) const {
        const std::filesystem::path out = files / ("clipboard-" + std::to_string(reads_++));
        const std::string command = "timeout 20 xclip -selection clipboard -t " + target + " -o > '" + out.string() + "'";
        if (std::system(command.c_str()) != 0) return {};
        return testsupport::readFileBytes(out);
    }
    void waitUntilConverged() {
        ASSERT_TRUE(runLoopUntil(
            [] { return veltraApp.renderTarget->getRenderResultStatistics().renderState == RENDER_STATE_FINISHED; },
            300000))
            << "the render did not finish";
        ASSERT_TRUE(runLoopUntil(
            [] {
                const RefPtr<TonemapResult> result = veltraApp.renderTarget->getTonemapResult();
                return result && result->statistics().renderState == RENDER_STATE_FINISHED;
            },
            60000));
    }

    void waitForImage() {
        ASSERT_TRUE(runLoopUntil(
            [] {
                const RefPtr<TonemapResult> result = veltraApp.renderTarget->getTonemapResult();
                return result && holdsPixels(*result);
            },
            300000))
            << "no pixels arrived";
    }

    // The image of the render target's latest result, as the render viewport draws it.
    static juce::Image resultImage() {
        const RefPtr<TonemapResult> result = veltraApp.renderTarget->getTonemapResult();
        if (!result || !holdsPixels(*result)) return {};
        const uint32_2 size = result->statistics().size;
        juce::Image image(juce::Image::ARGB, int(size.x), int(size.y), false, juce::SoftwareImageType());
        if (!convertRenderPass(*result, veltraApp.renderTarget->currentTonemapRenderPass(), image)) return {};
        return image;
    }
    // A copy of the image the render viewport shows now.
    juce::Image viewportImage() const {
        std::vector<WorkPaneModule*> modules;
        workspace->findModules(80, modules);
        for (WorkPaneModule* module : modules)
            if (auto* viewport = dynamic_cast<RenderViewComponent*>(module))
                return viewport->getView().getDisplay().renderImage().createCopy();
        ADD_FAILURE() << "no render viewport in the default layout";
        return {};
    }
    // The mean difference of the colour channels of two images of one size (255 for images of two sizes).
    static double meanDifference(const juce::Image& a, const juce::Image& b) {
        if (!a.isValid() || a.getBounds() != b.getBounds()) return 255.0;
        double sum = 0.0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x) {
                const juce::Colour p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
                sum += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                       std::abs(p.getBlue() - q.getBlue());
            }
        return sum / (3.0 * a.getWidth() * a.getHeight());
    }

private:
    mutable int reads_ = 0;
};

TEST_F(RenderOutputCommands, TheCopyIsAPngOnTheX11Clipboard) {
    waitForImage();
    EXPECT_TRUE(run(39));
    const std::string targets = readClipboard("TARGETS");
    EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
    const std::string png = readClipboard("image/png");
    const juce::Image image = juce::ImageFileFormat::loadFrom(png.data(), png.size());
    ASSERT_TRUE(image.isValid()) << png.size() << " bytes";
    const uint32_2 size = veltraApp.renderTarget->getTonemapResult()->statistics().size;
    EXPECT_EQ(image.getWidth(), int(size.x));
    EXPECT_EQ(image.getHeight(), int(size.y));

    // Copying text takes the selection back (the toolkit answers on the message thread, which xclip would block).
    juce::SystemClipboard::copyTextToClipboard("text");
    EXPECT_TRUE(runLoopUntil([] { return !X11ImageClipboard::instance().ownsSelection(); }, 5000));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "text");
}

TEST_F(RenderOutputCommands, ALargeImageGoesIncrementally) {
    std::string bytes(1500000, '\0');
    std::mt19937 random(7);
    for (char& byte : bytes) byte = char(random());
    ASSERT_TRUE(X11ImageClipboard::instance().putPng(bytes));
    EXPECT_EQ(readClipboard("image/png"), bytes);
}

TEST_F(RenderOutputCommands, TheSaveWritesAPngOfTheFilmsSize) {
    waitUntilConverged();
    chooser.answers.push_back(file("render"));
    EXPECT_TRUE(run(40));
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].wildcards, "*.png;*.exr");
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::SAVE);
    waitForImageSaves();
    const std::string png = testsupport::readFileBytes(files / "render.png");
    const juce::Image image = juce::ImageFileFormat::loadFrom(png.data(), png.size());
    ASSERT_TRUE(image.isValid()) << "the suffix was added and the file written";
    EXPECT_EQ(image.getWidth(), 64);
    EXPECT_EQ(image.getHeight(), 64);
}

TEST_F(RenderOutputCommands, TheExportOpensItsDialog) {
    waitForImage();
    EXPECT_TRUE(run(41));
    auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dynamic_cast<RenderPassesExportComponent*>(dialog->getContentComponent()), nullptr);
    screenshotOf(*dialog, "export-passes");
    dialog->exitModalState(0);
}

TEST_F(RenderOutputCommands, TheRenderStateIsSavedAndLoadedBackAndAForeignFileRefused) {
    waitUntilConverged();
    chooser.answers.push_back(file("state"));
    EXPECT_TRUE(run(105));
    ASSERT_TRUE(std::filesystem::exists(files / "state.vlstate"));
    std::ifstream written((files / "state.vlstate").string(), std::ios::binary);
    EXPECT_TRUE(verifyBinaryHeader(written, "RENDER_STATE_MAGIC", kBinaryFileContentVersion));

    chooser.answers.push_back(file("state.vlstate"));
    EXPECT_TRUE(run(106));
    EXPECT_TRUE(messageBoxes().empty());

    // Another kind of binary file, and a file that is none.
    const RefPtr<BinaryTable> table = makeRef<BinaryTable>();
    ASSERT_TRUE(writeBinaryTableFile(kModuleDataMagic, kBinaryFileContentVersion, table,
                                     (files / "other.vlstate").string()));
    testsupport::writeFileBytes(files / "text.vlstate", "not a render state");
    for (const char* name : {"other.vlstate", "text.vlstate"}) {
        chooser.answers.push_back(file(name));
        EXPECT_FALSE(run(106)) << name;
        ASSERT_FALSE(messageBoxes().empty());
        EXPECT_EQ(messageBoxes().back(), "Load render state: Could not load the render state.");
    }

    // A state of another film size does not fit.
    RenderTarget& target = *veltraApp.renderTarget;
    target.filmSettingsNode()->pin(P_RESOLUTION)->setInt2({32, 32}, 4, false);
    ASSERT_TRUE(runLoopUntil([&] { return target.beautyFilm().getResolution() == Vec2<uint32_t>{32, 32}; }, 60000));
    const size_t shown = messageBoxes().size();
    chooser.answers.push_back(file("state.vlstate"));
    EXPECT_FALSE(run(106));
    ASSERT_EQ(messageBoxes().size(), shown + 1);
    EXPECT_EQ(messageBoxes().back(), "Load render state: Could not load the render state.");
    EXPECT_EQ(target.beautyFilm().getResolution(), (Vec2<uint32_t>{32, 32})) << "the film as it was";
}

TEST_F(RenderOutputCommands, ALoadedStateShowsInTheIdleViewportAtOnce) {
    waitUntilConverged();
    const juce::Image first = resultImage();
    ASSERT_TRUE(runLoopUntil([&] { return meanDifference(viewportImage(), first) == 0.0; }, 60000));
    chooser.answers.push_back(file("first"));
    ASSERT_TRUE(run(105));

    // The box seen from elsewhere renders to the end: the viewport idles on another image.
    RenderTarget& target = *veltraApp.renderTarget;
    NodePin* position = target.cameraNode()->pin(P_POSITION);
    position->setFloat3(position->getFloat3() + Vec3<float>{150.0f, 80.0f, 0.0f}, 4, false);
    ASSERT_TRUE(runLoopUntil([&] { return meanDifference(resultImage(), first) > 5.0; }, 300000));
    waitUntilConverged();
    const juce::Image second = resultImage();
    ASSERT_GT(meanDifference(second, first), 5.0);
    ASSERT_TRUE(runLoopUntil([&] { return meanDifference(viewportImage(), second) == 0.0; }, 60000));
    const uint32_t samples = target.beautyFilm().getFinishedSamplesPerPixel();

    // The state of the same sample count shows without a render: nothing is left to render.
    chooser.answers.push_back(file("first.vlstate"));
    ASSERT_TRUE(run(106));
    EXPECT_TRUE(runLoopUntil([&] { return meanDifference(viewportImage(), first) == 0.0; }, 60000))
        << "the viewport still differs by " << meanDifference(viewportImage(), first);
    EXPECT_EQ(target.getRenderResultStatistics().renderState, RENDER_STATE_FINISHED);
    EXPECT_EQ(target.beautyFilm().getFinishedSamplesPerPixel(), samples);
    screenshot("loaded-state");
}

TEST_F(RenderOutputCommands, WithoutARenderEachSaysNothingWasRendered) {
    // The render target goes for a moment: no result to work on.
    RenderTarget* target = veltraApp.renderTarget;
    veltraApp.renderTarget = nullptr;
    for (int32_t id : {39, 40, 41, 105, 106}) {
        bar->showMessage("", 0);
        EXPECT_FALSE(run(id)) << id;
        EXPECT_EQ(statusMessage(), "Nothing has been rendered yet.") << id;
    }
    veltraApp.renderTarget = target;
    EXPECT_TRUE(chooser.requests.empty()) << "no chooser without a render";
    screenshot("nothing-rendered");
}

}  // namespace

}  // namespace commandtest
