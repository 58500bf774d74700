// The device's copy of the scene, seen through the fake device's call log: the preparation's constant uploads,
// the part uploads in their order, nothing uploaded twice, edits that upload only what moved, the film set-up
// values, the environment blocks, a failed upload retried after the recovery, and the constant tables built once
// for threads preparing at the same time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DeviceRenderThreadFixture.h"
#include "render/kernel/KernelConstantTables.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using render_test::DeviceRenderThreadTest;

template <typename T>
SharedTableRef<T> table(size_t count, uint64_t stamp) {
    SharedTableRef<T> shared;
    shared.table = RefPtr<RefVector<T>>(new RefVector<T>(count));
    shared.stamp = stamp;
    return shared;
}

// The compiled parts the scripted scene graph puts into every snapshot.
struct CompiledScene {
    GeometryData geometry;
    EmitterData emitters;
    ShaderSystemData shaders;
    SharedTableRef<unsigned int> objectLayerUsers;

    CompiledScene() {
        geometry.changeLevel = 1;
        geometry.primitives = table<Vec4<float>>(40, 1);
        geometry.extraData = table<Vec2<float>>(8, 1);
        geometry.hierarchyNodes = table<devicedata::BxhNode3>(3, 1);
        geometry.hierarchyIds = table<uint32_t>(6, 1);
        const float bounds[6] = {-2, -2, -2, 3, 3, 3};
        std::copy(bounds, bounds + 6, geometry.bounds);
        emitters.changeLevel = 1;
        emitters.topCount = 3;
        emitters.blockCount = 1;
        emitters.emitCdf = table<float>(4, 1);
        emitters.emitItems = table<unsigned int>(2, 1);
        emitters.emitMatInfo = table<Vec2<float>>(1, 1);
        shaders.changeLevel = 1;
        shaders.nodes = table<ShaderNode>(5, 1);
        shaders.materialInfos = table<MaterialInfo>(2, 1);
        shaders.colors = table<Vec4<float>>(3, 1);
        shaders.floats = table<float>(2, 1);
        shaders.images = table<ShaderImage>(0, 1);
        shaders.imageLinks = table<ImageLink>(0, 1);
        objectLayerUsers = table<unsigned int>(2, 1);
    }
};

class DeviceDataUpdateTest : public DeviceRenderThreadTest {
protected:
    CompiledScene scene;
    Node* camera = nullptr;
    Node* environment = nullptr;

    void SetUp() override {
        DeviceRenderThreadTest::SetUp();
        camera = add(NT_CAM_THINLENS);
        pin(renderTargetNode, P_CAMERA).connectTo(camera, 0);
        environment = add(NT_ENV_DAYLIGHT);
        pin(renderTargetNode, P_ENVIRONMENT).connectTo(environment, 0);
        graph->snapshotParts = [this](IntegrationData& snapshot) {
            snapshot.geometry = scene.geometry;
            snapshot.emitters = scene.emitters;
            snapshot.shaderData = scene.shaders;
            snapshot.objectLayerUsers = scene.objectLayerUsers;
        };
    }

    // Starts the devices and waits until the first image is finished.
    void startAndFinish() {
        startDevices();
        ASSERT_TRUE(waitForFinished());
    }

    // Waits until every thread holds the target's level.
    bool waitForLevel() {
        return waitFor([this] {
            for (auto& device : devices)
                if (threadOf(*device)->snapshotChangeLevel() != target->currentChangeLevel()) return false;
            return true;
        });
    }
    // ... and until the image is finished.
    bool waitForUpload() { return waitForLevel() && waitForFinished(); }

    // An edit inside the scene: the parts change, the scene graph reports a new level.
    bool editScene(const std::function<void(CompiledScene&)>& change) {
        change(scene);
        graph->changeOnNextUpdate = true;
        target->update();
        return waitForUpload();
    }

    // The device's data calls in order, in a short form; the camera response textures of tonemapping are left out.
    static std::vector<std::string> uploads(const testsupport::FakeRenderDevice& device) {
        std::vector<std::string> found;
        for (const testsupport::DeviceCall& call : device.calls()) {
            const std::string& op = call.operation;
            const auto& a = call.arguments;
            if (op == "uploadDataTexture" && a[1] < 31)
                found.push_back("tex " + std::to_string(a[0]) + " " + std::to_string(a[1]));
            else if (op == "uploadCamera")
                found.push_back("camera " + std::to_string(a[0]) + "x" + std::to_string(a[1]));
            else if (op == "uploadEnvironment")
                found.push_back(a[0] != 0 ? "visible environment" : "environment");
            else if (op == "selectTextureMode" || op == "uploadGeometryParams" || op == "setupFilm" ||
                     op == "uploadImages" || op == "buildImageTable" || op == "uploadColorMatchingTables" ||
                     op == "uploadRgbBasisSpectra" || op == "uploadXyzToRgbMatrix" || op == "bindToRenderThread" ||
                     op == "unbindFromRenderThread")
                found.push_back(op);
        }
        return found;
    }

    static std::vector<testsupport::DeviceCall> callsOf(const testsupport::FakeRenderDevice& device,
                                                        const std::string& operation) {
        std::vector<testsupport::DeviceCall> found;
        for (const testsupport::DeviceCall& call : device.calls())
            if (call.operation == operation) found.push_back(call);
        return found;
    }

    // The uploads of one full update of CompiledScene, with the film of the fixture (8 x 4).
    static std::vector<std::string> fullUpdate() {
        return {"selectTextureMode", "tex 0 4",   "tex 0 5",        "tex 0 1",         "tex 0 2",
                "tex 0 19",          "tex 0 20",  "tex 0 21",       "uploadGeometryParams", "tex 0 14",
                "setupFilm",         "tex 0 23",  "tex 0 24",       "tex 0 25",        "uploadImages",
                "buildImageTable",   "tex 0 22",  "environment",    "visible environment", "camera 8x4"};
    }
    static std::vector<std::string> preparation() {
        return {"bindToRenderThread",    "camera 0x0",           "uploadColorMatchingTables",
                "uploadRgbBasisSpectra", "uploadXyzToRgbMatrix", "tex 0 0",
                "tex 1 1"};
    }
    static std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(DeviceDataUpdateTest, PreparationThenEveryPartInItsOrderOnce) {
    testsupport::FakeRenderDevice& device = addDevice();
    startAndFinish();
    EXPECT_EQ(uploads(device), joined(preparation(), fullUpdate()));

    const std::vector<testsupport::DeviceCall> calls = device.calls();
    auto bytesOf = [&calls](const std::string& operation, int64_t set, int64_t index) -> uint64_t {
        for (const testsupport::DeviceCall& call : calls)
            if (call.operation == operation && (set < 0 || (call.arguments[0] == set && call.arguments[1] == index)))
                return call.byteCount;
        return ~uint64_t(0);
    };
    EXPECT_EQ(bytesOf("uploadColorMatchingTables", -1, 0), 942u * 16);
    EXPECT_EQ(bytesOf("uploadDataTexture", 0, 0), 1024u * 4) << "noise table";
    EXPECT_EQ(bytesOf("uploadDataTexture", 1, 1), 64u) << "one default hierarchy node";
    EXPECT_EQ(bytesOf("uploadDataTexture", 0, 4), 40u * 16);
    EXPECT_EQ(bytesOf("uploadDataTexture", 0, 22), 5u * 16);
    // The compiled tables go with their holders, which a device may keep instead of a copy; the node table is
    // the thread's own copy and goes as bytes.
    const std::vector<testsupport::SharedUpload> shared = device.sharedUploads();
    const auto sharedAt = [&shared](uint32_t set, uint32_t index) {
        const auto it = std::find_if(shared.begin(), shared.end(), [&](const testsupport::SharedUpload& u) {
            return u.textureSet == set && u.index == index;
        });
        return it == shared.end() ? testsupport::SharedUpload{} : *it;
    };
    const testsupport::SharedUpload primitives = sharedAt(0, 4);
    EXPECT_EQ(primitives.table, scene.geometry.primitives.table.get());
    EXPECT_EQ(primitives.data, scene.geometry.primitives.table->data());
    EXPECT_EQ(sharedAt(0, 22).table, nullptr);

    // Texture mode: no instance matrices, the largest element count of the four geometry tables.
    EXPECT_EQ(callsOf(device, "selectTextureMode")[0].arguments, (std::vector<int64_t>{1, 40}));
    // The emitter counts and the bounds go with the geometry parameters.
    EXPECT_EQ(callsOf(device, "uploadGeometryParams")[0].arguments, (std::vector<int64_t>{3, 1, -2, 3}));
    // Images keep room for the node table (no out-of-core headroom without preferences).
    EXPECT_EQ(callsOf(device, "uploadImages")[0].arguments, (std::vector<int64_t>{0, 5 * 16}));
    EXPECT_EQ(device.lockViolations(), 0);
}

TEST_F(DeviceDataUpdateTest, PreparationFailuresSkipWhatDependsOnThem) {
    const std::vector<std::string> constants = {"uploadColorMatchingTables", "uploadRgbBasisSpectra",
                                                "uploadXyzToRgbMatrix"};
    struct Case {
        const char* operation;
        std::vector<int64_t> arguments;
        std::vector<std::string> expected;
    } cases[] = {
        // The camera and the spectral tables do not decide the outcome; each only gates the ones after it.
        {"uploadCamera", {0, 0, 0}, {"bindToRenderThread", "camera 0x0", "tex 0 0", "tex 1 1"}},
        {"uploadColorMatchingTables", {}, {"bindToRenderThread", "camera 0x0", constants[0], "tex 0 0", "tex 1 1"}},
        {"uploadRgbBasisSpectra",
         {},
         {"bindToRenderThread", "camera 0x0", constants[0], constants[1], "tex 0 0", "tex 1 1"}},
        // A failed default node fails the preparation: unbound, then the one recovery prepares again.
        {"uploadDataTexture",
         {1, 1},
         joined(joined(preparation(), {"unbindFromRenderThread"}), joined({"unbindFromRenderThread"}, preparation()))},
    };
    for (const Case& c : cases) addDevice().scriptNextWith(c.operation, c.arguments, false);
    startAndFinish();
    // The image may be finished before the last thread even started.
    ASSERT_TRUE(waitForLevel());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].operation);
        EXPECT_EQ(uploads(*devices[i]), joined(cases[i].expected, fullUpdate()));
        EXPECT_EQ(threadOf(*devices[i])->errorCode(), RENDER_ERROR_NONE);
    }
}

TEST_F(DeviceDataUpdateTest, ARefreshAtTheSameLevelMakesNoDeviceCall) {
    testsupport::FakeRenderDevice& device = addDevice();
    startAndFinish();
    DeviceRenderThread* thread = threadOf(device);
    // The film reads finished once its last slice is merged, while the image of those samples may still be
    // tonemapped on the device and delivered (with a count of the device's memory). Once it is delivered no
    // tonemap job is left, so the log is cleared only then.
    ASSERT_TRUE(waitFor([this] {
        const RefPtr<TonemapResult> image = target->getTonemapResult();
        return image != nullptr && image->statistics().beautySamplesPerPixel >= target->maxSamples();
    }));
    device.clearCalls();
    // The second refresh is taken only after the first one's update is over.
    for (int i = 0; i < 2; ++i) {
        thread->refreshRequested = true;
        thread->notify();
        ASSERT_TRUE(waitFor([thread] { return !thread->refreshRequested.load(); }));
    }
    EXPECT_TRUE(device.calls().empty()) << device.operations().front();
}

TEST_F(DeviceDataUpdateTest, ANewLevelWithoutNewPartsUploadsNothing) {
    testsupport::FakeRenderDevice& device = addDevice();
    startAndFinish();
    device.clearCalls();
    pin(imager, P_EXPOSURE).setFloat(2.0f, 3, false);
    changes.notifyUpdate();
    ASSERT_TRUE(waitForUpload());
    EXPECT_EQ(uploads(device), std::vector<std::string>{});
}

TEST_F(DeviceDataUpdateTest, EditsUploadOnlyThePartsWhoseStampsMoved) {
    struct Case {
        const char* edit;
        std::function<void(CompiledScene&)> change;
        std::vector<std::string> expected;
    } cases[] = {
        {"material colour",
         [](CompiledScene& s) {
             s.shaders.changeLevel = 2;
             s.shaders.colors = table<Vec4<float>>(3, 2);
         },
         {"setupFilm", "tex 0 24"}},
        {"images with the node table",
         [](CompiledScene& s) {
             s.shaders.changeLevel = 3;
             s.shaders.images = table<ShaderImage>(1, 3);
             s.shaders.nodes = table<ShaderNode>(6, 3);
         },
         {"setupFilm", "uploadImages", "buildImageTable", "tex 0 22"}},
        {"node table alone",
         [](CompiledScene& s) {
             s.shaders.changeLevel = 4;
             s.shaders.nodes = table<ShaderNode>(6, 4);
         },
         {"setupFilm", "buildImageTable", "tex 0 22"}},
        {"images without a new node table wait for one",
         [](CompiledScene& s) {
             s.shaders.changeLevel = 5;
             s.shaders.images = table<ShaderImage>(2, 5);
         },
         {"setupFilm"}},
        {"one geometry table: the camera follows the geometry",
         [](CompiledScene& s) {
             s.geometry.changeLevel = 2;
             s.geometry.hierarchyIds = table<uint32_t>(7, 2);
         },
         {"selectTextureMode", "tex 0 2", "uploadGeometryParams", "setupFilm", "camera 8x4"}},
        {"emitters",
         [](CompiledScene& s) {
             s.emitters.changeLevel = 2;
             s.emitters.emitItems = table<unsigned int>(3, 2);
         },
         {"tex 0 20", "uploadGeometryParams", "setupFilm"}},
    };
    testsupport::FakeRenderDevice& device = addDevice();
    startAndFinish();
    for (const Case& c : cases) {
        device.clearCalls();
        ASSERT_TRUE(editScene(c.change)) << c.edit;
        // Every scene edit restarts the films, so the film set-up always follows.
        EXPECT_EQ(uploads(device), c.expected) << c.edit;
    }
}

TEST_F(DeviceDataUpdateTest, AResolutionChangeReUploadsOnlyTheFilmAndTheCamera) {
    testsupport::FakeRenderDevice& device = addDevice();
    startAndFinish();
    device.clearCalls();
    pin(target->filmSettingsNode(), P_RESOLUTION).setInt2({16, 6}, 3, false);
    changes.notifyUpdate();
    ASSERT_TRUE(waitForUpload());
    EXPECT_EQ(uploads(device), (std::vector<std::string>{"setupFilm", "camera 16x6"}));
}

TEST_F(DeviceDataUpdateTest, FilmSetUpValuesFollowTheKernel) {
    // Kernels name their parallel sample count differently.
    auto setParallelSamples = [](Node* node, int32_t count) {
        NodePin* found = node->pin(P_PARALLEL_SAMPLES);
        if (found == nullptr) found = node->pin(P_PARALLELISM);
        ASSERT_NE(found, nullptr);
        found->setInt(count, 0, false);
    };
    testsupport::FakeRenderDevice& device = addDevice();
    setParallelSamples(kernel, 2);
    startAndFinish();
    // Path tracing: the parallel samples x 65536 and no work count.
    std::vector<testsupport::DeviceCall> films = callsOf(device, "setupFilm");
    ASSERT_EQ(films.size(), 1u);
    EXPECT_EQ(films[0].arguments, (std::vector<int64_t>{2 * 65536, 0}));

    // PMC without info passes: no second value; a quarter of the 8 x 4 pixels, below the parallel limit.
    Node* pmc = add(NT_KERN_PMC);
    setParallelSamples(pmc, 2);
    device.clearCalls();
    pin(renderTargetNode, P_KERNEL).connectTo(pmc, 0);
    target->update();
    ASSERT_TRUE(waitForLevel());
    films = callsOf(device, "setupFilm");
    ASSERT_EQ(films.size(), 1u);
    EXPECT_EQ(films[0].arguments, (std::vector<int64_t>{0, 8}));
}

TEST_F(DeviceDataUpdateTest, OnlyALitDaylightEnvironmentSendsTheSunAndSkyBlock) {
    testsupport::FakeRenderDevice& device = addDevice();
    startAndFinish();
    // arguments: visible, rebuild, texture reference, daylight byte, daylight block set
    std::vector<testsupport::DeviceCall> environments = callsOf(device, "uploadEnvironment");
    ASSERT_EQ(environments.size(), 2u);
    EXPECT_EQ(environments[0].arguments[0], 0);
    EXPECT_EQ(environments[1].arguments[0], 1) << "the visible environment follows";
    EXPECT_EQ(environments[0].arguments[3], 1) << "daylight";
    EXPECT_EQ(environments[0].arguments[4], 1) << "the sun-and-sky block is filled";

    device.clearCalls();
    Node* texture = add(NT_ENV_TEXTURE);
    pin(renderTargetNode, P_ENVIRONMENT).connectTo(texture, 0);
    target->update();
    ASSERT_TRUE(waitForUpload());
    environments = callsOf(device, "uploadEnvironment");
    ASSERT_EQ(environments.size(), 1u);
    EXPECT_EQ(environments[0].arguments[3], 0);
    EXPECT_EQ(environments[0].arguments[4], 0) << "no daylight: an all-zero block";
}

TEST_F(DeviceDataUpdateTest, AFailedHierarchyUploadFailsTheUpdateAndTheRecoveryUploadsEverything) {
    testsupport::LogCapture log;
    testsupport::FakeRenderDevice& device = addDevice();
    device.scriptNextWith("uploadDataTexture", {0, 1}, false);
    startAndFinish();
    const std::vector<std::string> failedPart = {"selectTextureMode", "tex 0 4", "tex 0 5", "tex 0 1"};
    EXPECT_EQ(uploads(device),
              joined(joined(joined(preparation(), failedPart), joined({"unbindFromRenderThread"}, preparation())),
                     fullUpdate()));
    EXPECT_EQ(log.count("device 0: detected an error on render device! trying to recover..."), 1);
    EXPECT_EQ(threadOf(device)->errorCode(), RENDER_ERROR_NONE);
}

TEST_F(DeviceDataUpdateTest, AFailureDuringTheRecoveryEmptiesTheCopySoTheNextLevelUploadsEverything) {
    testsupport::FakeRenderDevice& device = addDevice();
    device.scriptNextWith("uploadDataTexture", {0, 1}, false);
    device.scriptNextWith("uploadDataTexture", {0, 1}, false);
    startDevices();
    DeviceRenderThread* thread = threadOf(device);
    ASSERT_TRUE(waitFor([thread] { return thread->errorCode() != 0; }));
    EXPECT_EQ(thread->errorCode(), RENDER_ERROR_UNSPECIFIED);
    EXPECT_EQ(thread->snapshotChangeLevel(), 0u);
    EXPECT_EQ(device.callCount("uploadGeometryParams"), 0u) << "the geometry never counted as uploaded";

    // A level that changes none of the parts still brings the whole scene back.
    device.clearCalls();
    pin(imager, P_EXPOSURE).setFloat(2.0f, 3, false);
    changes.notifyUpdate();
    ASSERT_TRUE(waitForUpload());
    EXPECT_EQ(uploads(device), fullUpdate());
    EXPECT_EQ(thread->errorCode(), RENDER_ERROR_NONE);
}

TEST_F(DeviceDataUpdateTest, FourThreadsPreparingAtOnceShareTablesBuiltOnce) {
    for (int i = 0; i < 4; ++i) addDevice();
    startAndFinish();
    for (auto& device : devices) {
        ASSERT_TRUE(waitFor([&] { return threadOf(*device)->snapshotChangeLevel() != 0; }));
        EXPECT_EQ(device->callCount("uploadColorMatchingTables"), 1u);
        EXPECT_EQ(device->callCount("uploadRgbBasisSpectra"), 1u);
    }
    EXPECT_EQ(kernelConstantTableBuilds(), 1);
}

}  // namespace
