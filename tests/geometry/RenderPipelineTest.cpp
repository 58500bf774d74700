// The render target with its own scene graph and render data compiler over the real shader system and
// geometry compiler, on a small scene (a mesh with a diffuse material under a daylight): once without any
// device and once with a fake device whose real render thread renders and tonemaps the fake's pattern.
// Events arrive on the message thread in order, the compiled geometry reaches the snapshot, the final image
// holds the device's pixels and repeats with one seed, and destruction joins every thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <juce_events/juce_events.h>

#include "MeshFixtures.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/device/RenderDeviceManager.h"
#include "render/events/RenderConsumer.h"
#include "render/film/RenderFilm.h"
#include "render/settings/RenderSeed.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/FakeRenderDeviceManager.h"
#include "rendertestsupport/OneTriangleMesh.h"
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
    // The events before the first start.
    std::vector<int> beforeStart() const {
        return {events.begin(), std::find(events.begin(), events.end(), int(RENDER_EVENT_START))};
    }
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
    static constexpr uint32_t kWidth = 16;
    static constexpr uint32_t kHeight = 8;
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    meshfixtures::OneTriangleMeshes meshes;
    std::unique_ptr<testsupport::FakeRenderDeviceManager> devices;
    OrderedConsumer consumer;
    std::unique_ptr<RenderTarget> target;
    Node* renderTargetNode = nullptr;
    Node* film = nullptr;
    Node* kernel = nullptr;

    Node* add(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }

    void SetUp() override {
        projects.project.projectSettingsNode = add(NT_PROJECT_SETTINGS);
        devices = std::make_unique<testsupport::FakeRenderDeviceManager>(GetParam());
        for (uint32_t i = 0; i < GetParam(); ++i) {
            devices->fakeDevice(i).useRealRenderThreads();
            devices->fakeDevice(i).renderPattern();
        }
        setRenderDeviceManager(devices.get());

        renderTargetNode = add(NT_RENDERTARGET);
        Node* mesh = add(NT_GEO_MESH);
        AttributeSet& a = mesh->attributes();
        rendertestsupport::setOneTriangle(a);
        const char* names[] = {"diffuse"};
        a.attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 1));
        a.markDirty(true);
        mesh->evaluate(false, true);
        mesh->pinIx(mesh->staticPinCount())->connectTo(add(NT_MAT_DIFFUSE), 0);
        renderTargetNode->pin(P_MESH)->connectTo(mesh, 0);
        renderTargetNode->pin(P_ENVIRONMENT)->connectTo(add(NT_ENV_DAYLIGHT), 0);
        film = add(NT_FILM_SETTINGS);
        film->pin(P_RESOLUTION)->setInt2({int(kWidth), int(kHeight)}, 0, false);
        renderTargetNode->pin(P_FILM_SETTINGS)->connectTo(film, 0);
        kernel = add(NT_KERN_PATHTRACING);
        kernel->pin(P_MAX_SAMPLES)->setInt(kMaxSamples, 0, false);
        renderTargetNode->pin(P_KERNEL)->connectTo(kernel, 0);

        newTarget();
    }

    void TearDown() override {
        // The render threads use the target: they are joined before it goes.
        devices->stopRendering();
        if (target != nullptr) target->removeRenderConsumer(&consumer);
        target.reset();
        setRenderDeviceManager(nullptr);
        testsupport::runMessageLoopFor(10);
    }

    // A new target in place of the current one (whose render threads are stopped first), with no events and
    // no device calls seen yet.
    void newTarget() {
        devices->stopRendering();
        if (target != nullptr) target->removeRenderConsumer(&consumer);
        target = std::make_unique<RenderTarget>();
        target->addRenderConsumer(&consumer);
        devices->setRenderTarget(target.get());
        for (uint32_t i = 0; i < devices->deviceCount(); ++i) devices->fakeDevice(i).clearCalls();
        consumer.events.clear();
    }

    // Renders the scene on the current target until an image of every sample arrived; that image.
    RefPtr<TonemapResult> renderToTheLastSample() {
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

    bool geometryPublished() const {
        IntegrationData snapshot;
        const bool got = target->getIntegrationData(0, snapshot);
        return got && snapshot.geometry.triangleCount == 1;
    }

    // The film's buffer as floats, read while it is held.
    static std::vector<float> filmFloats(RenderFilm& film) {
        testsupport::runMessageLoopUntil([&film] { return film.pendingResultCount() == 0; });
        const RefPtr<RenderFilmBuffer> buffer = film.holdFilmBuffer();
        std::vector<float> copy(buffer->data(), buffer->data() + buffer->size() / sizeof(float));
        film.releaseHold();
        return copy;
    }
};

TEST_P(RenderPipelineTest, TheCompiledSceneReachesTheSnapshot) {
    target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return geometryPublished(); }, 20000));
    Vec3<float> min, max;
    target->getSceneBounds(min, max);
    EXPECT_EQ(min.x, 0.0f);
    EXPECT_EQ(max.y, 1.0f);
}

TEST_P(RenderPipelineTest, WithoutDevicesStartAndStopArriveAndATonemapFailsAtOnce) {
    if (GetParam() > 0) GTEST_SKIP() << "has a device";
    target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr);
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
}

TEST_P(RenderPipelineTest, EventsArriveOnTheMessageThreadAsStartStatisticsTileBlendedImage) {
    if (GetParam() == 0) GTEST_SKIP() << "needs a render thread";
    // A film region of more than 524,288 pixels is cut into two tiles: the first merge of one sample leaves the
    // film's samples per pixel at 0 (a tile blended), the second raises it to 1 and brings the image.
    film->pin(P_RESOLUTION)->setInt2({1024, 513}, 0, false);
    film->pin(P_REGION_SIZE)->setInt2({1024, 513}, 0, false);
    kernel->pin(P_MAX_SAMPLES)->setInt(1, 0, false);
    target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr);
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return consumer.saw(RENDER_EVENT_NEW_IMAGE) && target->currentState() == STATE_FINISHED; }, 20000));
    testsupport::runMessageLoopFor(5);
    // The target's construction refreshed its statistics once.
    EXPECT_EQ(consumer.beforeStart(), std::vector<int>{RENDER_EVENT_NEW_STATISTICS});
    const std::vector<int> expected = {RENDER_EVENT_START, RENDER_EVENT_NEW_STATISTICS, RENDER_EVENT_TILE_BLENDED,
                                       RENDER_EVENT_NEW_IMAGE};
    EXPECT_EQ(consumer.firstArrivals(), expected) << ::testing::PrintToString(consumer.events);
    EXPECT_EQ(consumer.offMessageThread.load(), 0);
    EXPECT_EQ(devices->fakeDevice(0).lockViolations(), 0);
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

TEST_P(RenderPipelineTest, TheFinalImageHoldsTheDevicesPixelsAndRepeatsWithTheSameSeed) {
    if (GetParam() == 0) GTEST_SKIP() << "needs a render thread";
    struct SeedRestorer {
        const uint32_t saved = renderSeed();
        ~SeedRestorer() { setRenderSeed(saved); }
    } restorer;
    setRenderSeed(7);
    // The films take their random state from the seed when they are made.
    newTarget();
    const RefPtr<TonemapResult> first = renderToTheLastSample();
    ASSERT_NE(first, nullptr);
    const RenderResultStatistics& statistics = first->statistics();
    EXPECT_EQ(statistics.beautySamplesPerPixel, uint32_t(kMaxSamples));
    ASSERT_FALSE(statistics.isHdr);
    ASSERT_GT(statistics.tonemapPassCount, 0u);
    ASSERT_EQ(first->bufferCount(), statistics.tonemapPassCount);

    // Each pass holds what the device's last tonemap of it wrote from the finished film.
    const std::vector<float> beauty = filmFloats(target->beautyFilm());
    const std::vector<float> info = filmFloats(target->infoFilm());
    const std::vector<testsupport::DeviceCall> calls = devices->fakeDevice(0).calls();
    const RenderPassIdSet inUse = target->tonemapPassesInUse();
    for (uint32_t i = 0; i < statistics.tonemapPassCount; ++i) {
        const RefPtr<TonemapResultBuffer> buffer = first->bufferAt(i);
        SCOPED_TRACE(::testing::Message() << "pass " << buffer->renderPassId());
        EXPECT_EQ(buffer->renderPassId(), statistics.tonemapPasses[i]);
        EXPECT_TRUE(inUse.contains(buffer->renderPassId()));
        EXPECT_TRUE(buffer->isFilled());
        const uint32_t channels = buffer->channelCount();
        ASSERT_EQ(buffer->pitch(), kWidth * channels);
        ASSERT_EQ(buffer->byteSize(), uint64_t(kWidth) * kHeight * channels);
        auto call = std::find_if(calls.rbegin(), calls.rend(), [&](const testsupport::DeviceCall& c) {
            return c.operation == "postProcessAndTonemap" && c.arguments.size() == 7 &&
                   c.arguments[3] == buffer->renderPassId();
        });
        ASSERT_NE(call, calls.rend());
        EXPECT_EQ(call->arguments[6], kMaxSamples);
        const std::vector<float>& planes = buffer->renderPassId() < 1000 ? beauty : info;
        const RenderFilm& passFilm = buffer->renderPassId() < 1000 ? target->beautyFilm() : target->infoFilm();
        ASSERT_GT(passFilm.getChannelCount(), 0u);
        const uint64_t planeFloats = planes.size() / passFilm.getChannelCount();
        const uint64_t filmPitch = planeFloats / kHeight;
        const uint64_t weightChannel = uint64_t(call->arguments[4]), source = uint64_t(call->arguments[5]);
        ASSERT_LE((weightChannel + 1) * planeFloats, planes.size());
        const uint8_t* pixels = buffer->buffer();
        ASSERT_NE(pixels, nullptr);
        int wrong = 0;
        std::set<uint8_t> seen;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint64_t at = y * filmPitch + x;
                const float weight = planes[weightChannel * planeFloats + at];
                const bool hasSource = source != 0 && (source + 1) * planeFloats <= planes.size();
                const float value = hasSource ? planes[source * planeFloats + at] : 0.0f;
                const uint8_t* pixel = pixels + y * buffer->pitch() + x * channels;
                const uint8_t colour = testsupport::FakeRenderDevice::patternByte(value, weight);
                for (uint32_t c = 0; c + 1 < channels; ++c) wrong += pixel[c] != colour ? 1 : 0;
                wrong += pixel[channels - 1] != 255 ? 1 : 0;
                seen.insert(pixel[0]);
            }
        EXPECT_EQ(wrong, 0);
        // The beauty pass reads the pattern's second plane: its pixels differ.
        if (buffer->renderPassId() == RENDER_PASS_BEAUTY) {
            EXPECT_EQ(source, 1u);
            EXPECT_GT(seen.size(), 4u);
        }
    }

    newTarget();
    const RefPtr<TonemapResult> second = renderToTheLastSample();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->serial(), first->serial());
    EXPECT_EQ(second->statistics().beautySamplesPerPixel, uint32_t(kMaxSamples));
    EXPECT_TRUE(passBytes(*second) == passBytes(*first));

    // Another seed gives the films other random values, and so other pixels.
    setRenderSeed(8);
    newTarget();
    const RefPtr<TonemapResult> third = renderToTheLastSample();
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(passBytes(*third) == passBytes(*first));
}

TEST_P(RenderPipelineTest, DestroyingTheTargetWhileItCompilesIsClean) {
    testsupport::LogCapture log;
    target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr);
    NodeItemObserver* observer = target.get();
    ASSERT_TRUE(changes.isObserving(observer)) << "the target observes its scene";
    devices->stopRendering();
    target->removeRenderConsumer(&consumer);
    target.reset();
    EXPECT_FALSE(changes.isObserving(observer));
    // Edits of the scene it compiled reach no part of it any more, and nothing it queued arrives late.
    const size_t eventsBefore = consumer.events.size();
    film->pin(P_RESOLUTION)->setInt2({int(kWidth) * 2, int(kHeight)}, 0, false);
    changes.sendValueChanged(film);
    testsupport::runMessageLoopFor(50);
    EXPECT_EQ(consumer.events.size(), eventsBefore);
    EXPECT_EQ(consumer.offMessageThread.load(), 0);
    // The fixture fills no material ball slot, which the compile notes; nothing else is logged.
    for (const std::string& line : log.lines())
        EXPECT_NE(line.find("material ball"), std::string::npos) << line;

    // The devices it let go render for a new target.
    film->pin(P_RESOLUTION)->setInt2({int(kWidth), int(kHeight)}, 0, false);
    newTarget();
    if (GetParam() > 0) {
        const RefPtr<TonemapResult> result = renderToTheLastSample();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->statistics().beautySamplesPerPixel, uint32_t(kMaxSamples));
    } else {
        target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr);
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return consumer.saw(RENDER_EVENT_START); }));
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceSets, RenderPipelineTest, ::testing::Values(0u, 1u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return info.param == 0 ? std::string("NoDevice") : std::string("FakeDevice");
                         });

}  // namespace
