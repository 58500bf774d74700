// The inline preview rendered for real: the CPU driver with one device and the CPU program behind the render
// device manager, whose render threads serve the material preview queue. A texture row's flat preview arrives,
// a diffuse material on a sphere is lit in its middle, and a mode change renders again; small previews, 32 samples.
#include "InspectorFixture.h"
#include "app/VeltraApp.h"
#include "cuda_driver/CpuDriverTesting.h"
#include "cuda_driver/CpuModuleImage.h"
#include "devices/CudaProgramImages.h"
#include "devices/CudaRenderDevice.h"
#include "devices/CudaRenderDeviceManager.h"
#include "inspector/NodePreviewComponent.h"
#include "kernels/CpuProgram.h"
#include "nodetypes/graphs/PreviewSettingsGraph.h"
#include "nodetypes/preview/MaterialPreviewManager.h"
#include "nodetypes/services/SettingsServices.h"
#include "render/device/RenderDeviceManager.h"
#include "render/target/RenderTarget.h"
#include "shaders/PreviewShaderSystemAdapter.h"
#include "testsupport/MessageLoop.h"
#include "widgets/MiniIconButton.h"

namespace inspectortest {
namespace {

// Puts a working render setup behind the inspector's test fixture. SetUp installs process-wide
// settings and raw pointers to the objects held here, and TearDown takes those pointers back
// before the objects go.
class RealPreviewTest : public InspectorTest {
protected:
    void SetUp() override {
        InspectorTest::SetUp();
        ASSERT_TRUE(registerCpuProgram());
        CpuDriverConfig config;
        CpuDeviceConfig device;
        device.computeMajor = 6;
        device.computeMinor = 1;
        device.totalMemory = uint64_t(512) << 20;
        config.devices.assign(1, device);
        config.workerCount = 2;
        configureCpuDriver(config);
        resetCudaRenderDeviceEnumerationForTesting();
        programImage = encodeCpuModuleImage(cpuProgramKernelSet);
        CudaProgramImages images{};
        // Each image is a pointer and a size into programImage, which is therefore a member: it
        // has to stay alive and unchanged until TearDown puts the previous images back.
        for (auto& image : images) image = {programImage.data(), programImage.size()};
        previousImages = setCudaProgramImages(images);
        previousFactory = PreviewServices::setShaderSystemFactory(&shaderFactory);

        Node& preferences = *AppServices::localPreferences();
        // Both preferences are set before a preview exists; the test later expects images 64
        // pixels wide and high.
        preferences.setAttributeValue(A_MAT_PREVIEW_IMG_SIZE, int32_t{64});
        preferences.setAttributeValue(A_MAT_PREVIEW_SAMPLES_PER_PIXEL, int32_t{32});
        previewSettings = std::make_unique<PreviewSettingsGraph>();
        target = std::make_unique<RenderTarget>();
        // The device manager is given a raw pointer to the target, so the target is created first
        // and destroyed after it.
        devices = std::make_unique<CudaRenderDeviceManager>(target.get());
        previews = std::make_unique<MaterialPreviewManager>();
        setRenderDeviceManager(devices.get());
        SettingsServices::setDeviceAccess(&devices->deviceAccess());
        target->setMaterialPreviewManager(previews.get());
        veltraApp.previewSettings = previewSettings.get();
        veltraApp.renderTarget = target.get();
        veltraApp.renderDeviceManager = devices.get();
        veltraApp.materialPreviewManager = previews.get();
    }
    void TearDown() override {
        InspectorTest::TearDown();
        // Render threads have to stop before the global pointers are cleared and the managers
        // destroyed, since they serve the preview queue until then. The loop then runs to dispatch
        // what they still posted.
        devices->stopRendering();
        testsupport::runMessageLoopFor(10);
        veltraApp.materialPreviewManager = nullptr;
        veltraApp.renderDeviceManager = nullptr;
        veltraApp.renderTarget = nullptr;
        veltraApp.previewSettings = nullptr;
        target->setMaterialPreviewManager(nullptr);
        SettingsServices::setDeviceAccess(nullptr);
        setRenderDeviceManager(nullptr);
        devices.reset();
        previews.reset();
        target.reset();
        testsupport::runMessageLoopFor(10);
        previewSettings.reset();
        PreviewServices::setShaderSystemFactory(previousFactory);
        setCudaProgramImages(previousImages);
        resetCudaRenderDeviceEnumerationForTesting();
        configureCpuDriver(CpuDriverConfig{});
    }

    // Runs the loop until the preview holds a finished image (the render has no time limit of its own).
    static bool waitForImage(NodePreviewComponent& preview) {
        // Three conditions are needed: an image from before a change may still be there while the
        // new render runs, so a valid image alone proves nothing. A preview that gets no valid
        // image keeps waiting until the limit and then returns false.
        return testsupport::runMessageLoopUntil(
            [&] { return preview.requestId() == 0 && !preview.needsRender() && preview.getImage().isValid(); },
            600000);
    }

    PreviewShaderSystemAdapterFactory shaderFactory;
    PreviewShaderSystemFactory* previousFactory = nullptr;
    std::string programImage;
    CudaProgramImages previousImages{};
    std::unique_ptr<PreviewSettingsGraph> previewSettings;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<CudaRenderDeviceManager> devices;
    std::unique_ptr<MaterialPreviewManager> previews;
};

TEST_F(RealPreviewTest, TexturesAndMaterialsRenderOnTheCpuDevice) {
    // Without an active device a preview queues nothing, and the waits below would run to their
    // limit.
    ASSERT_GT(SettingsServices::deviceAccess()->activeDeviceCount(), 0);
    Node* red = add(NT_TEX_RGB, "Red");
    red->attributes().attribute(A_VALUE).setFloat3({1.0f, 0.0f, 0.0f});
    select(red);
    NodeStackComponent& inspector = makePane();
    show(inspector, 420, 300);
    NodeStackItemComponent& row = rootRow();
    ASSERT_NE(row.previewButton(), nullptr);
    if (row.preview() == nullptr) {
        // click expects a position relative to the row, so the button's centre is taken in screen
        // coordinates and the row's origin subtracted: a centre at (130, 60) with the row at (100,
        // 50) gives (30, 10).
        const juce::Point<int> at = row.previewButton()->getScreenBounds().getCentre() - row.getScreenPosition();
        click(row, static_cast<float>(at.x), static_cast<float>(at.y));
    }
    auto* preview = dynamic_cast<NodePreviewComponent*>(row.preview());
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->mode(), 1);
    ASSERT_TRUE(waitForImage(*preview));
    EXPECT_FALSE(preview->hasFailed());
    EXPECT_EQ(preview->getImage().getWidth(), 64);
    EXPECT_EQ(preview->getImage().getHeight(), 64);
    // The flat preview shows the texture's own colour in every pixel.
    const juce::Image flat = preview->getImage();
    int wrong = 0;
    for (int y = 0; y < flat.getHeight(); ++y)
        for (int x = 0; x < flat.getWidth(); ++x) {
            const juce::Colour c = flat.getPixelAt(x, y);
            // The limits leave some room around pure red (255, 0, 0). Wrong pixels are counted and
            // checked once, so a bad image gives one failure instead of up to 4096.
            if (c.getRed() < 200 || c.getGreen() > 30 || c.getBlue() > 30) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "first pixel " << flat.getPixelAt(0, 0).toDisplayString(true);
    preview->repaint();
    testsupport::runMessageLoopFor(50);
    screenshotOf(row, "red-texture");

    Node* diffuse = add(NT_MAT_DIFFUSE, "Diffuse");
    NodePreviewComponent sphere(diffuse, false);
    if (sphere.mode() != 2) sphere.sphereButton().triggerClick();
    // The mode must have changed before waiting, or waitForImage could be satisfied by an image of
    // the former mode.
    testsupport::runMessageLoopUntil([&] { return sphere.mode() == 2; });
    ASSERT_TRUE(waitForImage(sphere));
    const juce::Image first = sphere.getImage();
    const auto brightness = [](const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getBrightness(); };
    // Pixel (32, 32) is the middle of the sphere and (1, 1) lies in a corner of the image.
    // Brightness runs from 0 to 1, so the margin of 0.05 is about 13 steps of 255.
    EXPECT_GT(brightness(first, 32, 32), brightness(first, 1, 1) + 0.05f);

    // Another mode renders again.
    sphere.flatButton().triggerClick();
    testsupport::runMessageLoopUntil([&] { return sphere.mode() == 1; });
    EXPECT_TRUE(sphere.needsRender() || sphere.requestId() != 0);
    ASSERT_TRUE(waitForImage(sphere));
    // Comparing juce::Image objects compares the shared pixel data they refer to, not the pixels,
    // so this shows that a new image was made. Holding first keeps the old data alive, so its
    // address can't be reused for the new image.
    EXPECT_FALSE(sphere.getImage() == first);
}

}  // namespace
}  // namespace inspectortest
