// A whole render on the CPU substitute of a GPU: a small scene (a diffuse sphere under an emitting quad, a
// thin-lens camera with its default auto-focus, which picks on the device, a 32 x 32 film, the path tracing
// kernel, a few samples) built in memory, compiled by the render target's own scene graph and compiler,
// rendered by the real device manager's CUDA device on the CPU driver with the CPU program to the sample
// limit, and tonemapped synchronously. The image is not black, one
// seed gives the same bytes twice and another seed changes them. With a camera kernel that queues no work,
// the program's queue report ends every slice after its first pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "LaunchRecorder.h"
#include "cuda_driver/CpuDriverTesting.h"
#include "cuda_driver/CpuModuleImage.h"
#include "devices/CudaProgramImages.h"
#include "devices/CudaRenderDevice.h"
#include "devices/CudaRenderDeviceManager.h"
#include "geometry/PrimitiveSource.h"
#include "geometry/PrimitiveSourceFactory.h"
#include "kernels/CpuProgram.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/TonemapResult.h"
#include "render/device/RenderDeviceManager.h"
#include "render/settings/RenderSeed.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/OneTriangleMesh.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
// After the render test doubles: it brings the whole namespace into the global one.
#include "ServiceDoubles.h"

using namespace Veltra;

namespace {

using geometry::SourceSphere;
using geometry::SourceTriangle;

constexpr uint32_t kFilmSize = 32;
constexpr int kSamples = 4;
constexpr int kWaitMs = 60000;

SourceTriangle facingDown(Vec3<float> a, Vec3<float> b, Vec3<float> c) {
    SourceTriangle t{};
    t.positions[0] = a, t.positions[1] = b, t.positions[2] = c;
    const float nan = std::nanf("");
    for (Vec3<float>& p : t.closePositions) p = {nan, nan, nan};
    for (Vec3<float>& n : t.normals) n = {0, -1, 0};
    for (int i = 0; i < 3; ++i) t.uv1[i] = {t.positions[i].x, t.positions[i].z};
    t.uv2[0] = t.uv3[0] = {nan, nan};
    t.materialIndex = 1;
    return t;
}

// Every mesh of the scene: a sphere of radius 0.5 at the origin (material slot 0) and a 2 x 2 quad at height 1.5
// facing down (material slot 1).
class SphereUnderLight : public geometry::PrimitiveSource {
public:
    SphereUnderLight() {
        sphere_.centre = {0, 0, 0};
        const float nan = std::nanf("");
        sphere_.closeCentre = {nan, nan, nan};
        sphere_.radius = 0.5f;
        sphere_.uv = {0.5f, 0.5f};
        quad_[0] = facingDown({-1, 1.5f, -1}, {1, 1.5f, -1}, {-1, 1.5f, 1});
        quad_[1] = facingDown({1, 1.5f, -1}, {1, 1.5f, 1}, {-1, 1.5f, 1});
    }
    const SourceTriangle* nextTriangle() override { return triangle_ < 2 ? &quad_[triangle_++] : nullptr; }
    uint32_t triangleCountHint() override { return 2; }
    const geometry::SourceHair* nextHair() override { return nullptr; }
    const SourceSphere* nextSphere() override { return spheres_++ == 0 ? &sphere_ : nullptr; }
    uint32_t sphereCountHint() override { return 1; }
    float scale() override { return 1.0f; }

    static std::unique_ptr<geometry::PrimitiveSource> make(scenetree::SceneMeshSource&) {
        return std::make_unique<SphereUnderLight>();
    }

private:
    SourceSphere sphere_{};
    SourceTriangle quad_[2];
    int triangle_ = 0;
    int spheres_ = 0;
};

class CpuDeviceRenderTest : public ::testing::Test {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    Node* renderTargetNode = nullptr;
    std::string programImage;
    CudaProgramImages previousImages{};
    geometry::PrimitiveSourceFactory previousFactory = nullptr;
    uint32_t previousSeed = 0;

    Node* add(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }

    void SetUp() override {
        ASSERT_TRUE(registerCpuProgram());
        CpuDriverConfig config;
        CpuDeviceConfig gpu;
        gpu.computeMajor = 6;
        gpu.computeMinor = 1;
        gpu.totalMemory = uint64_t(512) << 20;
        config.devices = {gpu};
        config.workerCount = 2;
        configureCpuDriver(config);
        resetCudaRenderDeviceEnumerationForTesting();
        programImage = encodeCpuModuleImage(cpuProgramKernelSet);
        CudaProgramImages images{};
        for (auto& image : images) image = {programImage.data(), programImage.size()};
        previousImages = setCudaProgramImages(images);
        previousFactory = geometry::setPrimitiveSourceFactory(&SphereUnderLight::make);
        previousSeed = renderSeed();
        buildScene();
    }

    void TearDown() override {
        setRenderSeed(previousSeed);
        geometry::setPrimitiveSourceFactory(previousFactory);
        setCudaProgramImages(previousImages);
        resetCudaRenderDeviceEnumerationForTesting();
        configureCpuDriver(CpuDriverConfig{});
    }

    void buildScene() {
        projects.project.projectSettingsNode = add(NT_PROJECT_SETTINGS);
        renderTargetNode = add(NT_RENDERTARGET);

        Node* mesh = add(NT_GEO_MESH);
        AttributeSet& a = mesh->attributes();
        rendertestsupport::setOneTriangle(a);
        const char* names[] = {"diffuse", "light"};
        a.attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 2));
        a.markDirty(true);
        mesh->evaluate(false, true);
        Node* light = add(NT_MAT_DIFFUSE);
        Node* emission = add(NT_EMIS_BLACKBODY);
        emission->pin(P_POWER)->setFloat(20.0f, 0, false);
        light->pin(P_EMISSION)->connectTo(emission, 0);
        mesh->pinIx(mesh->staticPinCount())->connectTo(add(NT_MAT_DIFFUSE), 0);
        mesh->pinIx(mesh->staticPinCount() + 1)->connectTo(light, 0);
        renderTargetNode->pin(P_MESH)->connectTo(mesh, 0);

        Node* camera = add(NT_CAM_THINLENS);
        camera->pin(P_POSITION)->setFloat3({0, 0.4f, 2.5f}, 0, false);
        camera->pin(P_TARGET)->setFloat3({0, 0, 0}, 0, false);
        camera->pin(P_UP)->setFloat3({0, 1, 0}, 0, false);
        renderTargetNode->pin(P_CAMERA)->connectTo(camera, 0);
        Node* film = add(NT_FILM_SETTINGS);
        film->pin(P_RESOLUTION)->setInt2({int(kFilmSize), int(kFilmSize)}, 0, false);
        renderTargetNode->pin(P_FILM_SETTINGS)->connectTo(film, 0);
        Node* kernel = add(NT_KERN_PATHTRACING);
        kernel->pin(P_MAX_SAMPLES)->setInt(kSamples, 0, false);
        renderTargetNode->pin(P_KERNEL)->connectTo(kernel, 0);
        // A black environment: the sphere is lit by the light alone.
        Node* environment = add(NT_ENV_TEXTURE);
        environment->pin(P_POWER)->setFloat(0.0f, 0, false);
        renderTargetNode->pin(P_ENVIRONMENT)->connectTo(environment, 0);
    }

    // Renders the scene with the seed to the sample limit and answers the beauty pass's bytes (empty on failure).
    std::vector<uint8_t> render(uint32_t seed) {
        setRenderSeed(seed);
        auto target = std::make_unique<RenderTarget>();
        auto manager = std::make_unique<CudaRenderDeviceManager>(target.get());
        setRenderDeviceManager(manager.get());
        EXPECT_EQ(manager->deviceCount(), 1u);
        std::vector<uint8_t> bytes;
        target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr);
        const bool finished = testsupport::runMessageLoopUntil(
            [&] { return target->currentState() == STATE_FINISHED; }, kWaitMs);
        EXPECT_TRUE(finished) << "state " << target->currentState();
        EXPECT_EQ(manager->renderDeviceState(0), RENDER_DEVICE_STATE_ACTIVE_OK);
        if (finished) {
            RenderPassIdSet passes;
            passes.add(RENDER_PASS_BEAUTY);
            RefPtr<TonemapResult> result;
            EXPECT_TRUE(target->synchronousTonemap(passes, LDR_TONEMAP, result));
            const RefPtr<TonemapResultBuffer> beauty = result ? result->findBuffer(RENDER_PASS_BEAUTY) : nullptr;
            EXPECT_NE(beauty, nullptr);
            if (beauty && beauty->buffer()) bytes.assign(beauty->buffer(), beauty->buffer() + beauty->byteSize());
            EXPECT_EQ(result ? result->statistics().beautySamplesPerPixel : 0u, uint32_t(kSamples));
        }
        // The application's shut-down order: rendering stops, the manager goes before the render target.
        manager->stopRendering();
        setRenderDeviceManager(nullptr);
        manager.reset();
        target.reset();
        testsupport::runMessageLoopFor(10);
        EXPECT_TRUE(cpuDriverContexts().empty());
        return bytes;
    }

    // The sum of the colour bytes of rows [first, end).
    static uint64_t rowsBrightness(const std::vector<uint8_t>& rgba, uint32_t first, uint32_t end) {
        uint64_t sum = 0;
        for (uint64_t i = uint64_t(first) * kFilmSize * 4; i < uint64_t(end) * kFilmSize * 4 && i < rgba.size(); ++i)
            if (i % 4 != 3) sum += rgba[i];
        return sum;
    }

    // Whether any pixel has a non-zero colour channel (the fourth byte of a pixel is its alpha).
    static bool anyColour(const std::vector<uint8_t>& rgba) {
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (rgba[i] != 0 || rgba[i + 1] != 0 || rgba[i + 2] != 0) return true;
        return false;
    }
};

TEST_F(CpuDeviceRenderTest, RendersTheSceneToTheSampleLimitDeterministicallyPerSeed) {
    testsupport::LogCapture log;
    const std::vector<uint8_t> first = render(7);
    ASSERT_FALSE(first.empty()) << ::testing::PrintToString(log.lines());
    EXPECT_GE(first.size(), size_t(kFilmSize) * kFilmSize * 4);
    EXPECT_TRUE(anyColour(first));
    // Lit from above: the upper half of the sphere (rows above the middle) is brighter than the lower half.
    EXPECT_GT(rowsBrightness(first, 0, kFilmSize / 2), 2 * rowsBrightness(first, kFilmSize / 2, kFilmSize));

    const std::vector<uint8_t> again = render(7);
    EXPECT_TRUE(again == first) << "one seed and sample count gave two images";
    const std::vector<uint8_t> other = render(8);
    ASSERT_EQ(other.size(), first.size());
    EXPECT_FALSE(other == first) << "another seed gave the same image";
    EXPECT_FALSE(log.contains("failed")) << ::testing::PrintToString(log.lines());
}

TEST_F(CpuDeviceRenderTest, WithAnEmptyCameraKernelEverySliceDownloadsAfterItsFirstPass) {
    LaunchRecorder recorder;
    recorder.script("kCamera", {1, 4});  // renders nothing and queues nothing
    // The loop's later stages: launched only when the report finds work, or on a second pass.
    for (const char* stage : {"kLoadBrdf", "kSampleLight", "kSampleBrdf", "kCompactSamples"})
        recorder.script(stage, {});
    const std::vector<uint8_t> image = render(7);
    ASSERT_FALSE(image.empty());  // the film still reached its sample limit
    EXPECT_FALSE(anyColour(image));
    EXPECT_GE(recorder.launchesOf("kCamera").size(), 1u);
    for (const std::string& kernel : recorder.kernelOrder()) EXPECT_EQ(kernel, "kCamera");
}

}  // namespace
