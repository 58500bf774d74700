// The life of a CUDA render device: enumeration, its one render thread, binding on that thread only, the
// release of everything at unbinding and after a failed binding, and the memory counters.
#include "CudaRenderDeviceFixture.h"

#include "render/target/RenderThread.h"

using namespace Veltra;

TEST_F(CudaRenderDeviceTest, EnumerationRetriesUntilTheDriverInitialises) {
    configureGpus({{6, 1}, {6, 1}}, /*driverVersion=*/7000);  // below the minimum: the driver is unusable
    EXPECT_TRUE(enumerateCudaRenderDevices().empty());
    EXPECT_TRUE(enumerateCudaRenderDevices().empty());

    CpuDriverConfig config;
    config.devices = {fakeDevice(), fakeDevice()};
    config.workerCount = 1;
    configureCpuDriver(config);  // the driver is usable now; the enumeration was never marked done
    auto first = enumerateCudaRenderDevices();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->deviceIndex(), 0u);
    EXPECT_EQ(first[1]->deviceIndex(), 1u);
    // Later calls make new device objects over the same ordinals.
    auto second = enumerateCudaRenderDevices();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[0].get(), first[0].get());
    EXPECT_EQ(second[1]->handle, first[1]->handle);
}

TEST_F(CudaRenderDeviceTest, ZeroGpusGiveAnEmptyList) {
    configureGpus({});
    EXPECT_TRUE(enumerateCudaRenderDevices().empty());
}

TEST_F(CudaRenderDeviceTest, BindsOnItsRenderThreadAndUnbindingReleasesEverything) {
    CudaRenderDevice& device = enumerateOne();
    RenderThread* thread = device.createRenderThread(*target);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(waitUntilBound());
    EXPECT_EQ(cpuDriverContexts().size(), 1u);
    EXPECT_NE(device.module, nullptr);
    EXPECT_NE(device.globals[GLOBAL_IMAGER].address, 0u);
    EXPECT_NE(device.textures.slots[0].texture.handle, nullptr);
    EXPECT_NE(device.deepData, nullptr);
    EXPECT_GT(liveAllocations(), 0u);  // at least the kernel table's direction numbers

    device.deleteRenderThread();  // the thread unbinds at the end of its loop
    EXPECT_EQ(device.currentRenderThread(), nullptr);
    EXPECT_FALSE(device.isBound());
    EXPECT_EQ(device.module, nullptr);
    EXPECT_EQ(liveAllocations(), 0u);
    EXPECT_TRUE(cpuDriverAllocations().empty());
    EXPECT_TRUE(cpuDriverContexts().empty());
    EXPECT_EQ(device.globals[GLOBAL_IMAGER].address, 0u);
    EXPECT_EQ(device.textures.slots[0].texture.handle, nullptr);
    EXPECT_EQ(device.workQueue, nullptr);
    EXPECT_EQ(device.deepData, nullptr);
    EXPECT_EQ(device.memoryUsage().used, 0u);
}

TEST_F(CudaRenderDeviceTest, BindingFromAnotherThreadFailsWithoutADriverCall) {
    CudaRenderDevice& device = enumerateOne();
    RenderThread* thread = device.createRenderThread(*target);
    ASSERT_TRUE(waitUntilBound());
    log.clear();
    setCpuDriverCallLogEnabled(true);
    clearCpuDriverCallLog();
    EXPECT_FALSE(device.bindToRenderThread());
    setCpuDriverCallLogEnabled(false);
    // The render thread goes on with its own calls; none may come from this one.
    for (const CpuDriverCall& call : cpuDriverCallLog())
        EXPECT_NE(call.thread, std::this_thread::get_id()) << call.function;
    char expected[160];
    std::snprintf(expected, sizeof expected, "device 0: can't bind to render thread (%p) in scope of other thread",
                  static_cast<void*>(thread));
    EXPECT_TRUE(log.contains(expected)) << log.lines().size();

    device.unbindFromRenderThread();
    EXPECT_EQ(log.count("device 0: can't unbind from render thread in scope of other thread"), 1);
    EXPECT_TRUE(device.isBound());  // the other thread's unbind touched nothing
    device.deleteRenderThread();
    EXPECT_FALSE(device.isBound());
}

TEST_F(CudaRenderDeviceTest, OnlyOneRenderThreadAndUnbindWithoutOneOnlyLogs) {
    CudaRenderDevice& device = enumerateOne();
    device.unbindFromRenderThread();
    EXPECT_EQ(log.count("device 0: can't unbind because device is not bound"), 1);

    RenderThread* first = device.createRenderThread(*target);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(device.createRenderThread(*target), nullptr);
    EXPECT_EQ(log.count("device 0: can't create second render thread ..."), 1);
    EXPECT_EQ(device.currentRenderThread(), first);
    device.deleteRenderThread();
}

TEST_F(CudaRenderDeviceTest, RenderThreadIsNamedAfterTheDevice) {
    configureGpus({{6, 1}, {6, 1}});
    devices = enumerateCudaRenderDevices();
    ASSERT_EQ(devices.size(), 2u);
    RenderThread* thread = devices[1]->createRenderThread(*target);
    auto* juceThread = dynamic_cast<juce::Thread*>(thread);
    ASSERT_NE(juceThread, nullptr);
    EXPECT_EQ(juceThread->getThreadName(), juce::String("CUDA thread 1"));
    devices[1]->deleteRenderThread();
}

TEST_F(CudaRenderDeviceTest, FailedBindingReleasesEverything) {
    // One missing data texture reference, then one missing image reference.
    ASSERT_TRUE(initCudaDriver());
    CudaRenderDevice probe(0, 0);
    uint32_t bvhSlot = 0;
    for (uint32_t slot = 0; slot < dataTextureCount; ++slot)
        if (std::string(probe.textures.slots[slot].texture.type.name) == "bvh_tex") bvhSlot = slot;
    const std::string lostData = "device 0: invalid data texture " + std::to_string(bvhSlot);

    struct Case {
        std::string omitted;
        std::string message;
    };
    const Case cases[] = {{"bvh_tex", lostData},
                          {"image_texture_8Y_5", "device 0: Invalid image texture 1-5"}};
    for (const Case& c : cases) {
        useProgramImages(encodeCpuModuleImage(deviceTestKernelSet, {c.omitted}));
        CudaRenderDevice device(0, 0);
        log.clear();
        device.createRenderThread(*target);
        // The render thread tries once more (its recovery) before it gives up.
        ASSERT_TRUE(waitFor([&] { return log.contains("device 0: failed to recover"); })) << c.omitted;
        device.deleteRenderThread();
        EXPECT_EQ(log.count(c.message), 2) << c.omitted;
        EXPECT_EQ(log.count("device 0: failed to initialize resources"), 2);
        EXPECT_FALSE(device.isBound());
        EXPECT_EQ(device.module, nullptr);
        EXPECT_TRUE(cpuDriverAllocations().empty()) << c.omitted;
        EXPECT_TRUE(cpuDriverContexts().empty()) << c.omitted;
    }
}

TEST_F(CudaRenderDeviceTest, DeviceWithoutProgramRefusesToBind) {
    configureGpus({{6, 0}});
    CudaRenderDevice& device = enumerateOne();
    device.createRenderThread(*target);
    ASSERT_TRUE(waitFor([&] { return log.contains("device 0: no CUDA binary found - device can't be used"); }));
    device.deleteRenderThread();
    EXPECT_TRUE(cpuDriverContexts().empty());
}

TEST_F(CudaRenderDeviceTest, DestroyingADeviceWithAThreadDeletesTheThread) {
    configureGpus({{6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}});
    devices = enumerateCudaRenderDevices();
    ASSERT_EQ(devices.size(), 11u);
    devices[10]->createRenderThread(*target);
    devices.clear();
    EXPECT_EQ(log.count("device a: render thread should have been deleted before the device"), 1);
    EXPECT_TRUE(cpuDriverContexts().empty());
}

TEST_F(CudaRenderDeviceTest, MemoryCountersSumTheirBuffersAndCountChainSamplesOnce) {
    CudaRenderDevice& device = enumerateOne();
    // Sizes only (no addresses): the counters read sizes; nothing is freed for an empty address.
    device.textures.slots[0].storage[0].memory.size = 1;    // runtime data
    device.textures.slots[31].storage[1].array1D = {nullptr, 4, 8, 1, 1};  // runtime data: 32 bytes
    device.textures.slots[1].storage[0].pitched = {0, 4, 4, 3, 64};        // geometry: 64 x 3
    device.textures.slots[21].storage[1].memory.size = 8;   // geometry
    device.textures.slots[22].storage[0].memory.size = 16;  // node system data
    device.textures.slots[29].storage[0].array2D = {nullptr, 2, 4, 4, 1, 1};  // node system data: 32 bytes
    device.textures.slots[28].storage[0].memory.size = 1000;  // the image pointer table counts nowhere
    // The buffers the render operations keep (they exist while the device is bound).
    device.workQueue = std::make_unique<CudaWorkQueue>(device);
    device.deepData = std::make_unique<DeviceDeepImageData>(device);
    device.operations = std::make_unique<CudaRenderOperations>(device, *device.kernelTable, device.textures,
                                                               *device.workQueue, *device.deepData, device.globals);
    CudaRenderOperations& ops = *device.operations;
    ops.pickBuffer.size = 100;
    ops.renderScratch.size = 200;
    ops.filmBuffer.size = 1000;
    ops.filterPadBuffer.size = 3000;
    ops.previewBuffer = {0, 16, 2, 4, 64};  // 256 bytes
    device.workQueue->pathState.size = 10000;
    device.workQueue->queueEntries[8].size = 20000;
    device.workQueue->chainSamples1.size = 40000;
    device.workQueue->chainSamples2.size = 80000;
    device.memoryChanged = true;

    EXPECT_EQ(device.runtimeDataMemory(), 1u + 32 + 100 + 200 + 10000 + 20000);
    EXPECT_EQ(device.filmBufferMemory(), 1000u + 3000 + 256 + 40000 + 80000);
    EXPECT_EQ(device.geometryMemory(), 192u + 8);
    EXPECT_EQ(device.nodeSystemDataMemory(), 48u);
    EXPECT_EQ(device.imageTextureMemory(), 0u);
    const DeviceMemoryUsage usage = device.memoryUsage();
    EXPECT_EQ(usage.used, (1u + 32 + 100 + 200 + 10000 + 20000) + (1000u + 3000 + 256 + 120000) + 200 + 48);
    EXPECT_EQ(usage.total, device.totalMemory);
    EXPECT_FALSE(device.memoryChanged);

    // Recomputed only after memory changed.
    ops.filmBuffer.size = 0;
    EXPECT_EQ(device.filmBufferMemory(), 1000u + 3000 + 256 + 120000);
    device.memoryChanged = true;
    EXPECT_EQ(device.filmBufferMemory(), 3000u + 256 + 120000);
    // Sizes without addresses: nothing to free.
    ops.previewBuffer = {};
    device.operations.reset();
    device.deepData.reset();
    device.workQueue.reset();
}

TEST_F(CudaRenderDeviceTest, IdentityComesFromTheDriverDevice) {
    CudaRenderDevice& device = enumerateOne();
    EXPECT_FALSE(device.isRemote());
    EXPECT_EQ(device.name(), "Veltra CPU device");
    EXPECT_EQ(device.memoryUsage().total, 64u << 20);
    EXPECT_EQ(device.errorMessage(), "");
}
