// The render target with its own scene graph and render data compiler over the real shader system and
// geometry compiler, on a small scene (a mesh with a diffuse material under a daylight): once without any
// device and once with a fake device whose render thread stand-in renders. Events arrive on the message
// thread in order, the compiled geometry reaches the snapshot and destruction joins every thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <juce_events/juce_events.h>

#include "MeshFixtures.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/device/RenderDeviceManager.h"
#include "render/events/RenderConsumer.h"
#include "render/settings/RenderSeed.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/FakeRenderDeviceManager.h"
#include "rendertestsupport/TestRenderThread.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
// After the render test doubles: it brings the whole namespace into the global one.
#include "ServiceDoubles.h"

using namespace Veltra;

namespace {

class OrderedConsumer : public RenderConsumer {
public:
    std::vector<int> events;  // touched on the message thread only
    std::atomic<int> offMessageThread{0};
    void onRenderStart() override { record(RENDER_EVENT_START); }
    void onRenderStop() override { record(RENDER_EVENT_STOP); }
    void onTileBlended() override { record(RENDER_EVENT_TILE_BLENDED); }
    void onNewStatistics() override { record(RENDER_EVENT_NEW_STATISTICS); }
    void onNewImage() override { record(RENDER_EVENT_NEW_IMAGE); }
    void onRenderFailure() override { record(RENDER_EVENT_RENDER_FAILURE); }
    void record(int event) {
        if (!juce::MessageManager::existsAndIsCurrentThread()) {
            ++offMessageThread;
            return;
        }
        events.push_back(event);
    }

    bool saw(int event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    // The events from the first start on, in the order of their first arrival.
    std::vector<int> firstArrivals() const {
        std::vector<int> order;
        auto start = std::find(events.begin(), events.end(), int(RENDER_EVENT_START));
        for (int event : std::vector<int>(start, events.end()))
            if (std::find(order.begin(), order.end(), event) == order.end()) order.push_back(event);
        return order;
    }
};

class RenderPipelineTest : public ::testing::TestWithParam<uint32_t> {
protected:
    static constexpr int kMaxSamples = 16;
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    meshfixtures::OneTriangleMeshes meshes;
    std::unique_ptr<testsupport::FakeRenderDeviceManager> devices;
    testsupport::TestRenderThread renderThread;
    OrderedConsumer consumer;
    std::unique_ptr<RenderTarget> target;
    Node* renderTargetNode = nullptr;

    Node* add(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }

    void SetUp() override {
        projects.project.projectSettingsNode = add(NT_PROJECT_SETTINGS);
        devices = std::make_unique<testsupport::FakeRenderDeviceManager>(GetParam());
        setRenderDeviceManager(devices.get());

        renderTargetNode = add(NT_RENDERTARGET);
        Node* mesh = add(NT_GEO_MESH);
        AttributeSet& a = mesh->attributes();
        const std::vector<Vec3<float>> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        a.attribute(A_VERTICES).setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(vertices.data(), vertices.size()));
        a.attribute(A_VERTICES_PER_POLY).setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{3}));
        a.attribute(A_POLY_VERTEX_INDICES)
            .setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{0, 1, 2}));
        const char* names[] = {"diffuse"};
        a.attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 1));
        a.markDirty(true);
        mesh->evaluate(false, true);
        mesh->pinIx(mesh->staticPinCount())->connectTo(add(NT_MAT_DIFFUSE), 0);
        renderTargetNode->pin(P_MESH)->connectTo(mesh, 0);
        renderTargetNode->pin(P_ENVIRONMENT)->connectTo(add(NT_ENV_DAYLIGHT), 0);
        Node* film = add(NT_FILM_SETTINGS);
        film->pin(P_RESOLUTION)->setInt2({16, 8}, 0, false);
        renderTargetNode->pin(P_FILM_SETTINGS)->connectTo(film, 0);
        Node* kernel = add(NT_KERN_PATHTRACING);
        kernel->pin(P_MAX_SAMPLES)->setInt(kMaxSamples, 0, false);
        renderTargetNode->pin(P_KERNEL)->connectTo(kernel, 0);

        target = std::make_unique<RenderTarget>();
        target->addRenderConsumer(&consumer);
    }

    void TearDown() override {
        renderThread.stop();
        if (target != nullptr) {
            target->removeRenderThread(&renderThread);
            target->removeRenderConsumer(&consumer);
        }
        target.reset();
        setRenderDeviceManager(nullptr);
        testsupport::runMessageLoopFor(10);
    }

    // Runs the scene on the current target and the fake render thread until an image of every sample arrived;
    // that image.
    RefPtr<TonemapResult> renderToTheLastSample() {
        target->addRenderThread(&renderThread);
        renderThread.start(*target, nullptr);
        target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr);
        RefPtr<TonemapResult> result;
        testsupport::runMessageLoopUntil(
            [&] {
                result = target->getTonemapResult();
                return result != nullptr && result->statistics().beautySamplesPerPixel >= kMaxSamples;
            },
            20000);
        return result;
    }

    // A new target in place of the current one, with the render thread stopped and ready for it.
    void replaceTarget() {
        renderThread.stop();
        target->removeRenderThread(&renderThread);
        target->removeRenderConsumer(&consumer);
        target = std::make_unique<RenderTarget>();
        target->addRenderConsumer(&consumer);
        renderThread.setSnapshotChangeLevel(0);
        consumer.events.clear();
    }

    bool geometryPublished() const {
        IntegrationData snapshot;
        const bool got = target->getIntegrationData(0, snapshot);
        return got && snapshot.geometry.triangleCount == 1;
    }
};

TEST_P(RenderPipelineTest, CompiledSceneReachesTheSnapshotAndEventsArriveInOrder) {
    if (GetParam() > 0) {
        target->addRenderThread(&renderThread);
        renderThread.start(*target, nullptr);
    }
    target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return geometryPublished(); }, 20000));
    Vec3<float> min, max;
    target->getSceneBounds(min, max);
    EXPECT_EQ(min.x, 0.0f);
    EXPECT_EQ(max.y, 1.0f);

    if (GetParam() == 0) {
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return consumer.saw(RENDER_EVENT_START); }));
        {
            testsupport::LogCapture log;
            RefPtr<TonemapResult> result;
            RenderPassIdSet passes;
            passes.add(RENDER_PASS_BEAUTY);
            EXPECT_FALSE(target->synchronousTonemap(passes, LDR_TONEMAP, result));
            EXPECT_TRUE(log.contains("don't have any renderthreads"));
        }
        target->setRenderNodes(nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return consumer.saw(RENDER_EVENT_STOP); }));
        const std::vector<int> order = consumer.firstArrivals();
        ASSERT_FALSE(order.empty());
        EXPECT_LT(std::find(order.begin(), order.end(), int(RENDER_EVENT_START)),
                  std::find(order.begin(), order.end(), int(RENDER_EVENT_STOP)));
        return;
    }
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return consumer.saw(RENDER_EVENT_NEW_IMAGE); }, 20000));
    const std::vector<int> order = consumer.firstArrivals();
    auto at = [&](int event) { return std::find(order.begin(), order.end(), event) - order.begin(); };
    EXPECT_EQ(at(RENDER_EVENT_START), 0) << ::testing::PrintToString(consumer.events);
    EXPECT_LT(at(RENDER_EVENT_NEW_STATISTICS), at(RENDER_EVENT_NEW_IMAGE));
    // A film of one tile raises its samples per pixel with every merge, so it never blends a tile alone.
    if (consumer.saw(RENDER_EVENT_TILE_BLENDED)) {
        EXPECT_LT(at(RENDER_EVENT_NEW_STATISTICS), at(RENDER_EVENT_TILE_BLENDED));
        EXPECT_LT(at(RENDER_EVENT_TILE_BLENDED), at(RENDER_EVENT_NEW_IMAGE));
    }
    EXPECT_FALSE(consumer.saw(RENDER_EVENT_RENDER_FAILURE));
    EXPECT_EQ(consumer.offMessageThread.load(), 0);
    EXPECT_NE(target->getTonemapResult(), nullptr);
}

// The bytes of a tonemapped pass, with what tells its layout.
struct PassBytes {
    RenderPassId passId;
    uint64_t byteSize;
    uint32_t pitch;
    bool greyscale;
    std::vector<uint8_t> pixels;  // empty while the buffer was never allocated
    bool operator==(const PassBytes&) const = default;
};

std::vector<PassBytes> passBytes(const TonemapResult& result) {
    std::vector<PassBytes> passes;
    for (const RefPtr<TonemapResultBuffer>& buffer : result.buffers()) {
        PassBytes pass{buffer->renderPassId(), buffer->byteSize(), buffer->pitch(), buffer->isGreyscale(), {}};
        if (buffer->buffer() != nullptr) pass.pixels.assign(buffer->buffer(), buffer->buffer() + buffer->byteSize());
        passes.push_back(std::move(pass));
    }
    return passes;
}

TEST_P(RenderPipelineTest, TheFinalImageHoldsEveryTonemappedPassAndRepeatsWithTheSameSeed) {
    if (GetParam() == 0) GTEST_SKIP() << "needs a render thread";
    const uint32_t savedSeed = renderSeed();
    setRenderSeed(7);
    const RefPtr<TonemapResult> first = renderToTheLastSample();
    ASSERT_NE(first, nullptr);
    const RenderResultStatistics& statistics = first->statistics();
    EXPECT_EQ(statistics.beautySamplesPerPixel, uint32_t(kMaxSamples));
    ASSERT_GT(statistics.tonemapPassCount, 0u);
    ASSERT_EQ(first->bufferCount(), statistics.tonemapPassCount);
    const RenderPassIdSet inUse = target->tonemapPassesInUse();
    for (uint32_t i = 0; i < statistics.tonemapPassCount; ++i) {
        const RefPtr<TonemapResultBuffer> buffer = first->bufferAt(i);
        SCOPED_TRACE(::testing::Message() << "pass " << buffer->renderPassId());
        EXPECT_EQ(buffer->renderPassId(), statistics.tonemapPasses[i]);
        EXPECT_TRUE(inUse.contains(buffer->renderPassId()));
        EXPECT_TRUE(buffer->isFilled());
        EXPECT_EQ(buffer->byteSize(), uint64_t(16) * 8 * buffer->channelCount() * (statistics.isHdr ? 4 : 1));
        // The stand-in's tonemap writes no pixels: the buffer stays unallocated (or zero once allocated).
        const uint8_t* pixels = buffer->buffer();
        EXPECT_TRUE(pixels == nullptr ||
                    std::all_of(pixels, pixels + buffer->byteSize(), [](uint8_t b) { return b == 0; }));
    }

    replaceTarget();
    const RefPtr<TonemapResult> second = renderToTheLastSample();
    setRenderSeed(savedSeed);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->serial(), first->serial());
    EXPECT_EQ(second->statistics().beautySamplesPerPixel, uint32_t(kMaxSamples));
    EXPECT_TRUE(passBytes(*second) == passBytes(*first));
}

TEST_P(RenderPipelineTest, DestroyingTheTargetWhileItCompilesIsClean) {
    target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr);
    target.reset();
    testsupport::runMessageLoopFor(5);
}

INSTANTIATE_TEST_SUITE_P(DeviceSets, RenderPipelineTest, ::testing::Values(0u, 1u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return info.param == 0 ? std::string("NoDevice") : std::string("FakeDevice");
                         });

}  // namespace
