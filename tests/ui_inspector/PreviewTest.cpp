// The inline node preview with the render side played by the test: one request per component that absorbs
// changes while it waits and is renewed after a delivery, the samples rule, the conversion of results, the
// lifetime against a delivering thread, the ruler, the mode buttons, the stored settings and the layout.
#include <atomic>
#include <chrono>
#include <thread>

#include "PreviewFixture.h"
#include "inspector/NodeStackResizerBar.h"
#include "widgets/MiniIconButton.h"
#include "widgets/NumericBox.h"

namespace inspectortest {
namespace {

uint32_t edgeOf(const PreviewRequest& request) { return request.width; }

// pendingCount covers requests not yet picked up, while requestsHeld also covers one a renderer
// has taken, so after a take the first drops to 0 and the second stays at 1.
TEST_F(PreviewTest, ChangesBeforePickUpGoIntoTheOneWaitingRequest) {
    Node* texture = add(NT_TEX_RGB, "Red");
    NodePreviewComponent preview(texture, false);
    EXPECT_EQ(preview.getHeight(), 72);
    ASSERT_NE(preview.requestId(), 0u);
    EXPECT_EQ(manager->pendingCount(), 1u);

    // The height decides the edge of the rendered square, which is 8 smaller: 90 gives 82, and the
    // initial 72 gives 64.
    preview.setSize(preview.getWidth(), 90);
    preview.samplesBox().setValue(100, true);
    EXPECT_EQ(manager->pendingCount(), 1u);
    EXPECT_EQ(requestsHeld(), 1u);
    PreviewRequest request;
    const uint32_t id = take(request);
    ASSERT_EQ(id, preview.requestId());
    EXPECT_EQ(edgeOf(request), 82u);
    EXPECT_EQ(request.height, 82u);
    EXPECT_EQ(request.maxSamples, 100u);
    EXPECT_EQ(request.previewType, PreviewType::PLANE);
    EXPECT_FALSE(preview.isDirty());

    // A change while the render runs stays wanted and is rendered the moment the result arrives.
    preview.sphereButton().triggerClick();
    // triggerClick posts a message instead of calling the handler at once, so the loop has to run
    // before the new mode can be seen.
    testsupport::runMessageLoopUntil([&] { return preview.mode() == 2; });
    EXPECT_TRUE(preview.isDirty());
    EXPECT_EQ(manager->pendingCount(), 0u);
    EXPECT_EQ(requestsHeld(), 1u);
    // This result still belongs to the flat preview, yet its image is shown. The delivery ends the
    // old request, and because the preview is dirty a new one is queued in its place, which keeps
    // the held count at 1.
    deliver(preview, id, greyResult(82));
    EXPECT_TRUE(preview.getImage().isValid());
    EXPECT_EQ(manager->pendingCount(), 1u);
    EXPECT_EQ(requestsHeld(), 1u);
    ASSERT_NE(preview.requestId(), 0u);
    const uint32_t next = take(request);
    EXPECT_EQ(next, preview.requestId());
    EXPECT_EQ(request.previewType, PreviewType::SPHERE);
    deliver(preview, next, greyResult(82));
    EXPECT_EQ(requestsHeld(), 0u);
    EXPECT_EQ(preview.requestId(), 0u);
    EXPECT_FALSE(preview.needsRender());
}

TEST_F(PreviewTest, FewerSamplesKeepTheImageAndMoreRenderAgain) {
    Node* texture = add(NT_TEX_RGB, "Red");
    NodePreviewComponent preview(texture, false);
    preview.samplesBox().setValue(100, true);
    PreviewRequest request;
    uint32_t id = take(request);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(request.maxSamples, 100u);
    deliver(preview, id, greyResult(64));
    ASSERT_EQ(requestsHeld(), 0u);

    // The image was requested with 100 samples. Going down to 50 and back up to 100 stays within
    // that number, so the image is kept; the 200 below exceeds it and queues a request.
    preview.samplesBox().setValue(50, true);
    preview.samplesBox().setValue(100, true);
    EXPECT_EQ(requestsHeld(), 0u) << "samples at most the rendered ones ask for nothing";
    preview.samplesBox().setValue(200, true);
    EXPECT_EQ(manager->pendingCount(), 1u);
    id = take(request);
    EXPECT_EQ(request.maxSamples, 200u);

    // With a request held only its sample target changes.
    preview.samplesBox().setValue(400, true);
    EXPECT_EQ(requestsHeld(), 1u);
    EXPECT_EQ(manager->pendingCount(), 0u);
    uint32_t target = 0;
    ASSERT_TRUE(manager->requestState(id, target));
    EXPECT_EQ(target, 400u);
    // The value follows the target asked for: it reads 400 before a result with that many samples
    // has arrived.
    EXPECT_EQ(preview.renderedSamples(), 400);
    EXPECT_FALSE(manager->deliverResult(id, greyResult(64, 200))) << "fewer samples than wanted are not delivered";
    deliver(preview, id, greyResult(64, 400));
    EXPECT_EQ(requestsHeld(), 0u);
}

TEST_F(PreviewTest, ResultsBecomePremultipliedPixelsAndFailuresShowTheFailureIcon) {
    // The input bytes run red, green, blue, alpha. The ARGB image stores blue first and colours
    // multiplied by alpha: in the first pixel 200 * 128 / 255 gives 100, 100 gives 50 and 50 gives
    // 25. White with alpha 0 turns into four zero bytes, and an opaque pixel keeps its values in
    // the new order.
    const BytesResult result(2, 2, {200, 100, 50, 128, 0, 0, 0, 255, 255, 255, 255, 0, 10, 20, 30, 255});
    const juce::Image image = NodePreviewComponent::convertResult(&result);
    ASSERT_TRUE(image.isValid());
    ASSERT_EQ(image.getFormat(), juce::Image::ARGB);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    struct Expected {
        int x, y;
        uint8_t b, g, r, a;
    };
    for (const Expected& e : {Expected{0, 0, 25, 50, 100, 128}, Expected{1, 0, 0, 0, 0, 255},
                              Expected{0, 1, 0, 0, 0, 0}, Expected{1, 1, 30, 20, 10, 255}}) {
        const uint8_t* p = pixels.getPixelPointer(e.x, e.y);
        EXPECT_EQ(p[0], e.b) << e.x << "," << e.y;
        EXPECT_EQ(p[1], e.g) << e.x << "," << e.y;
        EXPECT_EQ(p[2], e.r) << e.x << "," << e.y;
        EXPECT_EQ(p[3], e.a) << e.x << "," << e.y;
    }
    // With the last argument set the result gives no image, although 16 bytes would fill 2 x 2
    // pixels of four bytes. A null result also gives an invalid image.
    const BytesResult hdr(2, 2, std::vector<uint8_t>(16, 1), 5000, true);
    EXPECT_FALSE(NodePreviewComponent::convertResult(&hdr).isValid());
    EXPECT_FALSE(NodePreviewComponent::convertResult(nullptr).isValid());

    Node* texture = add(NT_TEX_RGB, "Red");
    NodePreviewComponent preview(texture, false);
    PreviewRequest request;
    const uint32_t id = take(request);
    deliver(preview, id, RefPtr<PreviewResult>(new BytesResult(64, 64, std::vector<uint8_t>(64 * 64 * 4, 1), 5000, true)));
    EXPECT_TRUE(preview.hasFailed());
    EXPECT_FALSE(preview.getImage().isValid());
    // The failure overlay (a red cross) sits in the icon area over the empty square.
    const juce::Image shot = preview.createComponentSnapshot(preview.getLocalBounds(), false);
    int reddish = 0;
    for (int y = 6; y < 36; ++y)
        for (int x = 25; x < 55; ++x) {
            const juce::Colour c = shot.getPixelAt(x, y);
            if (c.getRed() > 150 && c.getGreen() < 100) ++reddish;
        }
    EXPECT_GT(reddish, 10);
}

TEST_F(PreviewTest, WithoutADeviceNothingIsQueuedUntilARefreshFindsOne) {
    // The count is set before the preview exists because the constructor already tries to queue a
    // request. Without a device that attempt ends as a failure with id 0, and refreshPreview tries
    // again.
    devices.active = 0;
    Node* texture = add(NT_TEX_RGB, "Red");
    NodePreviewComponent preview(texture, false);
    EXPECT_EQ(requestsHeld(), 0u);
    EXPECT_EQ(preview.requestId(), 0u);
    EXPECT_TRUE(preview.hasFailed());
    devices.active = 1;
    preview.refreshPreview();
    EXPECT_EQ(manager->pendingCount(), 1u);
}

TEST_F(PreviewTest, DestroyingWhileAThreadDeliversIsSafeAndLateMessagesDoNothing) {
    Node* texture = add(NT_TEX_RGB, "Red");
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::thread renderer([&] {
        const RefPtr<PreviewResult> result = greyResult(64);
        while (!stop.load()) {
            PreviewRequest request;
            uint32_t id = 0;
            manager->takeRequest(request, id);
            if (id == 0) {
                std::this_thread::yield();
                continue;
            }
            // The return value is ignored because the preview may be destroyed between the take
            // and this call, which cancels its request. The counter counts these calls.
            manager->deliverResult(id, result);
            delivered.fetch_add(1);
        }
    });
    for (int round = 0; round < 1000; ++round) {
        auto preview = std::make_unique<NodePreviewComponent>(texture, false);
        // Yielding in even rounds gives the renderer time to take the request before the preview
        // goes; odd rounds destroy it at once.
        if (round % 2 == 0) std::this_thread::yield();
        preview.reset();
        // Twenty of the 1000 rounds run the message loop, so messages posted by deliveries are
        // dispatched after their previews have been destroyed.
        if (round % 50 == 0) testsupport::runMessageLoopFor(1);
    }
    // A loaded machine may not have run the renderer yet: keep a preview alive until it has delivered once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (delivered.load() == 0 && std::chrono::steady_clock::now() < giveUp) {
        auto preview = std::make_unique<NodePreviewComponent>(texture, false);
        testsupport::runMessageLoopFor(5);
        preview.reset();
    }
    // The flag has to be set before the join, or the thread would never leave its loop. The loop
    // run afterwards dispatches what the last deliveries posted.
    stop.store(true);
    renderer.join();
    testsupport::runMessageLoopFor(20);
    EXPECT_EQ(requestsHeld(), 0u) << "every request was cancelled or delivered";
    EXPECT_GT(delivered.load(), 0);
}

TEST_F(PreviewTest, TheRulerUnitFollowsTheCoveredWidth) {
    struct Case {
        float metres;
        const char* unit;
    };
    // The values bracket the limits: the change from cm to m lies above 1.0 and at most at 1.96,
    // the one from mm to cm above 0.02 and at most at 0.036.
    for (const Case& c : {Case{2.0f, "m"}, Case{1.0f, "cm"}, Case{0.02f, "mm"}, Case{1.96f, "m"}, Case{0.036f, "cm"}})
        EXPECT_STREQ(NodePreviewComponent::rulerUnit(c.metres), c.unit) << c.metres;

    Node* texture = add(NT_TEX_RGB, "Red");
    NodePreviewComponent preview(texture, false);
    for (const Case& c : {Case{2.0f, "m"}, Case{1.0f, "cm"}, Case{0.02f, "mm"}}) {
        // At the initial height the square is 64 pixels wide, so 64 / metres pixels per metre
        // makes it cover exactly that width: 32 for 2 m. The unit is noted while painting, so the
        // snapshot is needed to force a paint without a window.
        preview.setPixelDensity(64.0f / c.metres);
        preview.createComponentSnapshot(preview.getLocalBounds(), false);
        EXPECT_EQ(preview.paintedRulerUnit(), juce::String(c.unit)) << c.metres;
    }
}

TEST_F(PreviewTest, TheDensityPreferenceIsClampedToTheBoxRange) {
    Node& preferences = *AppServices::localPreferences();
    struct Case {
        float stored, dpi;
    };
    // The preference is stored in dots per metre and 0.0254 converts it to dots per inch. Zero and
    // negative values end at 1, 1e9 would be 25.4 million and ends at 10000, and 72 / 0.0254,
    // about 2835, comes back as 72. The tolerance grows with the expected value.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{-5.0f, 1.0f}, Case{1e9f, 10000.0f}, Case{72.0f / 0.0254f, 72.0f}}) {
        preferences.setAttributeValue(A_MAT_PREVIEW_DPI, c.stored);
        EXPECT_NEAR(NodePreviewComponent::preferredPixelDensity() * 0.0254f, c.dpi, c.dpi * 1e-4f) << c.stored;
    }
}

TEST_F(PreviewTest, AlphaNeedsAnOpacityPinAndAStoredAlphaModeOpensFlat) {
    Node* texture = add(NT_TEX_RGB, "Red");
    auto first = std::make_unique<NodePreviewComponent>(texture, false);
    EXPECT_FALSE(first->alphaButton().isEnabled());
    PreviewSettings settings = manager->previewSettingsMap().previewSettings(texture);
    // Shape 3 is the alpha mode. This texture has no opacity pin, so a preview that opens with it
    // stored falls back to mode 1, the flat one.
    settings.shape = 3;
    manager->previewSettingsMap().setPreviewSettings(texture, settings);
    NodePreviewComponent second(texture, false);
    EXPECT_EQ(second.mode(), 1);
    EXPECT_TRUE(second.flatButton().getToggleState());

    Node* material = add(NT_MAT_DIFFUSE, "Diffuse");
    NodePreviewComponent withOpacity(material, false);
    EXPECT_TRUE(withOpacity.alphaButton().isEnabled());
    EXPECT_EQ(withOpacity.mode(), 2) << "a material opens with the material shape preference";
    withOpacity.alphaButton().triggerClick();
    testsupport::runMessageLoopUntil([&] { return withOpacity.mode() == 3; });
    EXPECT_EQ(withOpacity.mode(), 3);
    EXPECT_FALSE(withOpacity.sphereButton().getToggleState());
}

TEST_F(PreviewTest, ReopeningRestoresModeSizeCustomDensityAndSamples) {
    Node* material = add(NT_MAT_DIFFUSE, "Diffuse");
    {
        // The inner scope destroys the first preview before the second is created, so whatever the
        // second shows must come from the stored settings.
        NodePreviewComponent preview(material, false);
        preview.flatButton().triggerClick();
        testsupport::runMessageLoopUntil([&] { return preview.mode() == 1; });
        preview.setSize(preview.getWidth(), 100);
        preview.customDensityToggle().setToggleState(true, juce::sendNotificationSync);
        preview.densityBox().setValue(200, true);
        preview.samplesBox().setValue(64, true);
        EXPECT_TRUE(preview.densityBox().isEnabled());
        EXPECT_NEAR(preview.pixelDensity(), 200 / 0.0254f, 1e-2f);
    }
    NodePreviewComponent again(material, false);
    EXPECT_EQ(again.mode(), 1);
    EXPECT_EQ(again.getHeight(), 100);
    EXPECT_TRUE(again.customDensityToggle().getToggleState());
    EXPECT_TRUE(again.densityBox().isEnabled());
    EXPECT_NEAR(again.densityBox().getValue(), 200.0, 1e-3);
    EXPECT_EQ(static_cast<int>(again.samplesBox().getValue()), 64);

    // Switching the custom density off goes back to the preference.
    again.customDensityToggle().setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(again.densityBox().isEnabled());
    EXPECT_NEAR(again.pixelDensity(), NodePreviewComponent::preferredPixelDensity(), 1e-2f);
}

TEST_F(PreviewTest, TheSettingsGoInlineWhenThereIsRoom) {
    Node* texture = add(NT_TEX_RGB, "Red");
    NodePreviewComponent preview(texture, true);
    // The inline panel needs 170 pixels on top of 72 for the preview's height and 50 more. A total
    // width of 291 is one too few and leaves the settings button; 292 puts the panel inside the
    // preview.
    preview.setSize(72 + 50 + 169, 72);
    EXPECT_TRUE(preview.settingsButton().isVisible());
    EXPECT_EQ(preview.settingsPanel().getParentComponent(), nullptr);
    preview.setSize(72 + 50 + 170, 72);
    EXPECT_FALSE(preview.settingsButton().isVisible());
    EXPECT_EQ(preview.settingsPanel().getParentComponent(), &preview);
    EXPECT_EQ(preview.settingsPanel().getBounds(), juce::Rectangle<int>(72 + 46, 4, 170, 64));
    EXPECT_EQ(preview.samplesBox().getBounds(), juce::Rectangle<int>(0, 57, 170, 16));
    // The largest height follows the width less 19: 292 gives 273. At width 60 that would be 41,
    // below the minimum of 81, so the maximum is raised to 81.
    EXPECT_EQ(preview.resizeGrip()->maxHeight(), 72 + 50 + 170 - 19);
    preview.setSize(60, 72);
    EXPECT_EQ(preview.resizeGrip()->minHeight(), 81);
    EXPECT_EQ(preview.resizeGrip()->maxHeight(), 81) << "a narrow preview never gets a maximum below its minimum";
}

}  // namespace
}  // namespace inspectortest

namespace inspectortest {
namespace {

TEST_F(PreviewTest, TheSettingsButtonShowsThePanelInAPopupThatClosesWithThePreview) {
    Node* texture = add(NT_TEX_RGB, "Red");
    auto holder = std::make_unique<juce::Component>();
    auto preview = std::make_unique<NodePreviewComponent>(texture, false);
    holder->addAndMakeVisible(*preview);
    preview->setBounds(0, 0, 200, 72);
    show(*holder, 240, 100);
    ASSERT_TRUE(preview->settingsButton().isShowing());
    const juce::Rectangle<int> button = preview->settingsButton().getBounds();
    click(*preview, static_cast<float>(button.getCentreX()), static_cast<float>(button.getCentreY()));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preview->settingsPanel().isShowing(); }));
    EXPECT_NE(preview->settingsPanel().getParentComponent(), preview.get());
    EXPECT_EQ(preview->samplesBox().getBounds(), juce::Rectangle<int>(0, 57, 192, 16));
    // The popup's window hides as the preview goes; the toolkit deletes it later.
    juce::Component::SafePointer<juce::Component> popup(preview->settingsPanel().getTopLevelComponent());
    ASSERT_NE(popup.getComponent(), holder->getTopLevelComponent());
    preview.reset();
    // The pointer turns null when the window is deleted, so a popup that is already gone passes as
    // well as one that is hidden but waits for deletion.
    EXPECT_TRUE(popup == nullptr || !popup->isVisible()) << "the popup closed with the preview";
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return popup == nullptr; }));
}

}  // namespace
}  // namespace inspectortest
