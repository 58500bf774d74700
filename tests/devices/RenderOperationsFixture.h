// A bound fake device with everything the render operations work on: the test module, the kernel table, the
// texture contexts, the work queue, the deep data and the operations themselves; and out-of-core settings a test
// can switch on.
#pragma once

#include "DeviceFixture.h"
#include "LaunchRecorder.h"

#include <cstring>
#include <memory>

#include "devices/CudaRenderOperations.h"
#include "devices/OutOfCoreSettings.h"

// The fixture builds the render operations and all they depend on over a bound fake device, and
// takes them down again around each test. SetUp and restart both go through start, and TearDown
// and restart through stop, so a test can change the device configuration midway and get a fresh
// set of objects. The out-of-core settings are a plain object whose fields a test may change at
// any time, because start registers its address globally.
class TestOutOfCoreSettings final : public Veltra::OutOfCoreSettings {
public:
    bool enabled = false;
    float ramLimit = 1e12f;
    float headroom = 0;
    bool outOfCoreEnabled() const override { return enabled; }
    float outOfCoreRamLimit() const override { return ramLimit; }
    float outOfCoreGpuHeadroom() const override { return headroom; }
};

class RenderOperationsTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        start();
    }
    // Reconfigures the fake device before the operations are made.
    void restart(CpuDeviceConfig config) {
        // The operations, textures, queue and table are built on the current device, so they must
        // be gone before its module is unloaded and the device list is cleared. Pointers a test
        // took from them or from device earlier are invalid afterwards.
        stop();
        for (auto& d : devices) {
            d->unloadModule();
            d->unbindFromCurrentThread();
        }
        devices.clear();
        configure({config});
        start();
    }
    void TearDown() override {
        stop();
        // The registered settings are a member of this fixture, so the global pointer would dangle
        // after the test if it were not cleared.
        Veltra::setOutOfCoreSettings(nullptr);
        DeviceTest::TearDown();
    }

    // The module comes first because the later steps look up their kernels, texture references and
    // globals in it. A failed assertion returns from this function only, leaving the remaining
    // pointers null, which stop allows for.
    void start() {
        device = &boundDevice();
        ASSERT_TRUE(loadTestModule(*device));
        table = std::make_unique<Veltra::CudaKernelTable>(*device);
        ASSERT_TRUE(table->bind());
        textures = std::make_unique<Veltra::CudaTextureContexts>(*device);
        ASSERT_TRUE(textures->findReferences());
        // The texture contexts get the address of the fixture's own counter, so a test can read it
        // directly.
        textures->memoryUsage = &usage;
        queue = std::make_unique<Veltra::CudaWorkQueue>(*device);
        ASSERT_TRUE(queue->findGlobal());
        deep = std::make_unique<Veltra::DeviceDeepImageData>(*device);
        ASSERT_TRUE(deep->findGlobal());
        ops = std::make_unique<Veltra::CudaRenderOperations>(*device, *table, *textures, *queue, *deep);
        ASSERT_TRUE(ops->findGlobals());
        Veltra::setOutOfCoreSettings(&outOfCore);
    }
    void stop() {
        // Faults a test has injected are cleared first, so that they do not hit the release calls
        // below.
        clearCpuDriverFaults();
        // The operations go first because they were built on the table, textures, queue and deep
        // data, which must still exist while they release.
        if (ops) ops->release();
        ops.reset();
        if (textures) {
            textures->releaseEverything();
            for (int c = 0; c < 2; ++c) textures->releaseAllDataTextures(c);
        }
        textures.reset();
        queue.reset();
        deep.reset();
        if (table) table->release();
        table.reset();
    }

    // Gives a copy of the global's current bytes, or an empty vector when the driver finds no such
    // name; call it again after a launch to see new values.
    std::vector<uint8_t> global(const char* name) const {
        auto bytes = cpuDriverGlobalBytes(device->module, name);
        return bytes ? *bytes : std::vector<uint8_t>{};
    }
    // A read past the end gives a zeroed value instead of failing, so an expected zero does not
    // prove that the global exists or is large enough. Copying the bytes allows any offset,
    // aligned or not.
    template <typename T>
    static T at(const std::vector<uint8_t>& bytes, size_t offset) {
        T value{};
        if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }
    // This overload has no range check: offset + sizeof(T) must not exceed N.
    template <typename T, size_t N>
    static T at(const std::array<uint8_t, N>& bytes, size_t offset) {
        T value{};
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }

    // Not owned here; start sets it anew, so it changes after a restart.
    Veltra::CudaDevice* device = nullptr;
    std::unique_ptr<Veltra::CudaKernelTable> table;
    std::unique_ptr<Veltra::CudaTextureContexts> textures;
    std::unique_ptr<Veltra::CudaWorkQueue> queue;
    std::unique_ptr<Veltra::DeviceDeepImageData> deep;
    std::unique_ptr<Veltra::CudaRenderOperations> ops;
    Veltra::DeviceMemoryUsage usage;
    TestOutOfCoreSettings outOfCore;
    LaunchRecorder recorder;
};
