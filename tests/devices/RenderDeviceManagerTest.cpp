// The render device manager: activation at construction, the queries and their fallbacks, the device states,
// the flag lists, the render priority, and the start and stop of render threads.
#include "RenderDeviceManagerFixture.h"

#include "CudaRenderDeviceFixture.h"

#include <functional>

using namespace Veltra;
using manager_test::ManagedDevice;
using manager_test::RenderDeviceManagerTest;
using testsupport::TestRenderThread;

// Most of these tests build the manager over ManagedDevice fakes with makeManager, and the last
// three let it enumerate a faked CUDA driver. A test changes the selection, flags or priority,
// then checks the manager's answers and often the calls the fakes counted. Being active and having
// a render thread are separate: selection decides which devices may get a thread, and
// startRenderThreads asks for it. The scripted threads are locals that are gone before TearDown
// resets the manager, so a test that starts one also gets it deleted, by a stop or an emptied
// selection, before it returns.
TEST_F(RenderDeviceManagerTest, ConstructionActivatesEverySupportedDeviceWithBothFlags) {
    CudaRenderDeviceManager& m = makeManager({true, false, true});
    EXPECT_EQ(m.deviceCount(), 3u);
    EXPECT_EQ(m.activeDeviceIndices(), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(m.inactiveDeviceIndices(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(m.activeDevices(), (std::vector<RenderDevice*>{devices[0], devices[2]}));
    EXPECT_EQ(m.inactiveDevices(), (std::vector<RenderDevice*>{devices[1]}));
    EXPECT_EQ(m.activeDeviceCount(), 2u);
    // The flags are independent of support: device 1 is inactive, yet it is listed for priority
    // and for tonemapping.
    EXPECT_EQ(m.priorityDeviceIndices(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(m.tonemapDeviceIndices(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(m.renderPriority(), 2u);
    // Not rendering: activation makes no thread.
    for (ManagedDevice* device : devices) EXPECT_EQ(device->callCount("createRenderThread"), 0u);
}

TEST_F(RenderDeviceManagerTest, ZeroDevicesAnswerTheFallbacks) {
    CudaRenderDeviceManager& m = makeManager({});
    EXPECT_EQ(m.deviceCount(), 0u);
    EXPECT_EQ(m.device(0), nullptr);
    EXPECT_FALSE(m.isSupportedDevice(0));
    EXPECT_FALSE(m.deviceActivity(0));
    // The count starts at 99 so that the zero below proves the call writes its output even when
    // there are no devices.
    uint32_t failed = 99;
    EXPECT_EQ(m.activeDeviceCount(&failed), 0u);
    EXPECT_EQ(failed, 0u);
    EXPECT_TRUE(m.activeDeviceIndices().empty());
    EXPECT_FALSE(m.deviceUsesPriority(0));
    EXPECT_FALSE(m.isDeviceUsedForTonemapping(0));
    EXPECT_EQ(m.renderDeviceState(0), RENDER_DEVICE_STATE_UNKNOWN);
    EXPECT_EQ(m.getDeviceMemUsageStatistics(0).total, 0u);
    EXPECT_EQ(m.getDevicePciIds(0).busId, 0u);
    m.startRenderThreads();
    m.stopRenderThreads();
    // Neither index names a device, so both are dropped and the active count stays zero.
    m.setActiveDevices({0, 1});
    EXPECT_EQ(m.activeDeviceCount(), 0u);
}

TEST_F(RenderDeviceManagerTest, DeviceStatesFollowSupportActivityAndThread) {
    // Each device is set up for a different state: 0 is unsupported, 1 is left out of the
    // selection, 2 has no thread to hand out, 3 gets a healthy thread and 4 a failing one.
    CudaRenderDeviceManager& m = makeManager({false, true, true, true, true});
    TestRenderThread healthy, failing;
    // Devices 3 and 4 differ only in this error code, which is what turns ACTIVE_OK into
    // ACTIVE_FAILED.
    failing.setErrorCode(RENDER_ERROR_KERNEL_FAILED);
    devices[3]->setRenderThreadToCreate(&healthy);
    devices[4]->setRenderThreadToCreate(&failing);
    m.setActiveDevices({2, 3, 4});
    m.startRenderThreads();
    // Device 2 could not get a thread and is inactive again; activate it without starting.
    m.setActiveDevices({2, 3, 4});

    EXPECT_EQ(m.renderDeviceState(0), RENDER_DEVICE_STATE_NOT_SUPPORTED);
    EXPECT_EQ(m.renderDeviceState(1), RENDER_DEVICE_STATE_DISABLED);
    EXPECT_EQ(m.renderDeviceState(2), RENDER_DEVICE_STATE_ENABLED);
    EXPECT_EQ(m.renderDeviceState(3), RENDER_DEVICE_STATE_ACTIVE_OK);
    EXPECT_EQ(m.renderDeviceState(4), RENDER_DEVICE_STATE_ACTIVE_FAILED);
    EXPECT_EQ(m.renderDeviceErrorCode(4), RENDER_ERROR_KERNEL_FAILED);
    EXPECT_EQ(m.renderDeviceErrorCode(2), 0);
    uint32_t failed = 0;
    // A failed device still counts as active: 2, 3 and 4 make three, and the output parameter says
    // that one of them failed.
    EXPECT_EQ(m.activeDeviceCount(&failed), 3u);
    EXPECT_EQ(failed, 1u);

    // Each of the three queries logs the bad index once and answers a fallback. The captured count
    // is cumulative, so it goes from 1 after the state query to 3 after the error code and the
    // message.
    EXPECT_EQ(m.renderDeviceState(7), RENDER_DEVICE_STATE_UNKNOWN);
    EXPECT_EQ(log.count("invalid device index 7"), 1);
    EXPECT_EQ(m.renderDeviceErrorCode(7), 0);
    EXPECT_EQ(m.renderDeviceErrorMessage(7), "");
    EXPECT_EQ(log.count("invalid device index 7"), 3);
    m.stopRenderThreads();
}

TEST_F(RenderDeviceManagerTest, DeviceWhoseThreadCannotBeCreatedEndsInactive) {
    CudaRenderDeviceManager& m = makeManager({true, true});
    TestRenderThread thread;
    devices[1]->setRenderThreadToCreate(&thread);
    m.startRenderThreads();  // device 0 hands out no thread
    EXPECT_FALSE(m.deviceActivity(0));
    EXPECT_TRUE(m.deviceActivity(1));
    // Only device 1 is left: failing to get a thread takes device 0 out of the active set instead
    // of leaving it enabled without one.
    EXPECT_EQ(m.activeDeviceCount(), 1u);
    EXPECT_EQ(m.renderDeviceState(1), RENDER_DEVICE_STATE_ACTIVE_OK);

    // A second start asks only for what is missing; a device that already has a thread refuses a second one.
    m.startRenderThreads();
    EXPECT_EQ(devices[1]->callCount("createRenderThread"), 1u);
    m.stopRenderThreads();
}

TEST_F(RenderDeviceManagerTest, StopKeepsTheActiveSetAndTheNextStartRecreatesIt) {
    CudaRenderDeviceManager& m = makeManager({true, true, true});
    TestRenderThread threads[3];
    for (int i = 0; i < 3; ++i) devices[i]->setRenderThreadToCreate(&threads[i]);
    // The selection is made before the start, so device 1 is never asked for a thread and its
    // create and delete counts stay at zero.
    m.setActiveDevices({0, 2});
    m.startRenderThreads();
    m.stopRenderThreads();
    EXPECT_EQ(m.activeDeviceIndices(), (std::vector<uint32_t>{0, 2}));
    // Stopping removes the thread but not the selection, so the state falls back from ACTIVE_OK to
    // ENABLED, not to DISABLED.
    EXPECT_EQ(m.renderDeviceState(0), RENDER_DEVICE_STATE_ENABLED);
    EXPECT_EQ(devices[0]->callCount("deleteRenderThread"), 1u);
    EXPECT_EQ(devices[1]->callCount("deleteRenderThread"), 0u);
    m.startRenderThreads();
    // Two calls are one for each start, which shows that the second start makes a new thread after
    // the first was deleted.
    EXPECT_EQ(devices[0]->callCount("createRenderThread"), 2u);
    EXPECT_EQ(devices[1]->callCount("createRenderThread"), 0u);
    EXPECT_EQ(devices[2]->callCount("createRenderThread"), 2u);
    m.stopRenderThreads();
}

TEST_F(RenderDeviceManagerTest, StopRenderingClearsTheTargetsNodesAndStopsTheThreads) {
    CudaRenderDeviceManager& m = makeManager({true});
    TestRenderThread thread;
    devices[0]->setRenderThreadToCreate(&thread);
    m.startRenderThreads();
    m.stopRendering();
    EXPECT_FALSE(target->isRendering());
    EXPECT_EQ(devices[0]->callCount("deleteRenderThread"), 1u);
    // As with stopRenderThreads, the device stays selected and a later start could use it again.
    EXPECT_EQ(m.renderDeviceState(0), RENDER_DEVICE_STATE_ENABLED);
}

TEST_F(RenderDeviceManagerTest, SetActiveDevicesMakesExactlyTheListedSupportedDevicesActive) {
    CudaRenderDeviceManager& m = makeManager({true, false, true, true});
    TestRenderThread threads[4];
    for (int i = 0; i < 4; ++i) devices[i]->setRenderThreadToCreate(&threads[i]);
    m.startRenderThreads();

    // The active set goes from {0, 2, 3} to {3}. Devices 0 and 2 lose their threads within this
    // call, while device 3 stays selected and keeps its running thread without a delete and a new
    // create.
    m.setActiveDevices({1, 3, 9});  // 1 is unsupported, 9 names no device
    EXPECT_EQ(m.activeDeviceIndices(), (std::vector<uint32_t>{3}));
    EXPECT_EQ(devices[0]->callCount("deleteRenderThread"), 1u);
    EXPECT_EQ(devices[2]->callCount("deleteRenderThread"), 1u);
    EXPECT_EQ(devices[3]->callCount("deleteRenderThread"), 0u);
    EXPECT_EQ(m.renderDeviceState(3), RENDER_DEVICE_STATE_ACTIVE_OK);

    m.setActiveDevices({});
    EXPECT_EQ(m.activeDeviceCount(), 0u);
    EXPECT_EQ(devices[3]->callCount("deleteRenderThread"), 1u);
    // With an empty selection this start must create nothing. The limit of one call is what the
    // first start used on devices 0, 2 and 3; unsupported device 1 had none.
    m.startRenderThreads();
    for (ManagedDevice* device : devices) EXPECT_LE(device->callCount("createRenderThread"), 1u);
}

TEST_F(RenderDeviceManagerTest, FlagListsAndSingleFlags) {
    CudaRenderDeviceManager& m = makeManager({true, true, true});
    // The list setters replace the whole set: devices 0 and 1 lose the priority flag they had from
    // construction, and index 5 is dropped because no such device exists.
    m.setPriorityDevices({2, 5});
    m.setTonemapDevices({0});
    EXPECT_EQ(m.priorityDeviceIndices(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(m.tonemapDeviceIndices(), (std::vector<uint32_t>{0}));
    EXPECT_TRUE(m.deviceUsesPriority(2));
    EXPECT_FALSE(m.deviceUsesPriority(0));
    // The flag is also mirrored on the device object itself, not only kept in the manager.
    EXPECT_FALSE(devices[0]->usesPriority);
    // The single setters change one device and leave the others alone. Adding 0 to {2} gives {0,
    // 2}, so the list comes back in index order, not in the order of setting.
    m.setDeviceUsesPriority(0, true);
    m.setDeviceUsesPriority(8, true);  // ignored
    m.setUseDeviceForTonemapping(1, true);
    EXPECT_EQ(m.priorityDeviceIndices(), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(m.tonemapDeviceIndices(), (std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(m.isDeviceUsedForTonemapping(1));
    m.useAllDevicesForTonemapping();
    EXPECT_EQ(m.tonemapDeviceIndices(), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(RenderDeviceManagerTest, RenderPriorityAboveHighIsRefused) {
    CudaRenderDeviceManager& m = makeManager({true});
    // Moving away from the initial 2 first lets the refusal below show that the current value is
    // kept, not reset to the default.
    m.setRenderPriority(0);
    EXPECT_EQ(m.renderPriority(), 0u);
    m.setRenderPriority(3);
    EXPECT_EQ(log.count("Invalid render priority specified!"), 1);
    EXPECT_EQ(m.renderPriority(), 0u);
    m.setRenderPriority(1);
    EXPECT_EQ(m.renderPriority(), 1u);
}

TEST_F(RenderDeviceManagerTest, MemoryStatisticsInOrderWithUnavailableClampedAtZero) {
    CudaRenderDeviceManager& m = makeManager({true, true});
    DeviceMemoryUsage usage;
    usage.total = 1000;
    usage.available = 600;
    usage.used = 150;
    devices[0]->setMemoryUsage(usage);
    // The unavailable part is what neither the free nor the used figure explains: 1000 - 600 - 150
    // = 250.
    const DeviceMemUsageStatistics s = m.getDeviceMemUsageStatistics(0);
    EXPECT_EQ(s.total, 1000u);
    EXPECT_EQ(s.runtimeData, 10u);
    EXPECT_EQ(s.filmBuffer, 20u);
    EXPECT_EQ(s.geometry, 30u);
    EXPECT_EQ(s.nodeSystemData, 40u);
    EXPECT_EQ(s.imageTextures, 50u);
    EXPECT_EQ(s.unavailable, 250u);

    // Here 1000 - 900 - 150 would be -50, which has to be reported as 0.
    usage.available = 900;  // a stale free figure: available + used exceed the total
    devices[1]->setMemoryUsage(usage);
    EXPECT_EQ(m.getDeviceMemUsageStatistics(1).unavailable, 0u);
    // The fake's bus id is 3 plus its index, so device 1 gives 4. Index 2 names no device and gets
    // zeros.
    EXPECT_EQ(m.getDevicePciIds(1).busId, 4u);
    EXPECT_EQ(m.getDevicePciIds(1).deviceId, 7u);
    EXPECT_EQ(m.getDevicePciIds(2).busId, 0u);
}

TEST_F(RenderDeviceManagerTest, NoRenderTargetMeansNoThreads) {
    CudaRenderDeviceManager& m = makeManager({true}, /*withTarget=*/false);
    m.startRenderThreads();
    EXPECT_EQ(devices[0]->callCount("createRenderThread"), 0u);
    // A missing target is not treated as a failed thread creation: the device is never asked, so
    // it remains active.
    EXPECT_TRUE(m.deviceActivity(0));
}

TEST_F(RenderDeviceManagerTest, PreviewAccessReportsTheSelectionAndKnowsNoRenderThreadHere) {
    CudaRenderDeviceManager& m = makeManager({true, false, true});
    m.setPriorityDevices({1});
    // This interface gives the same selection as int lists where the manager's own queries use
    // uint32_t. Priority device 1 is reported although it is inactive.
    RenderDeviceAccess& access = m.deviceAccess();
    EXPECT_EQ(access.activeDeviceIndices(), (std::vector<int>{0, 2}));
    EXPECT_EQ(access.priorityDeviceIndices(), (std::vector<int>{1}));
    EXPECT_EQ(access.tonemapDeviceIndices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(access.activeDeviceCount(), 2);
    // The caller is the test's own thread, which the manager did not start as a render thread.
    EXPECT_FALSE(access.isRenderThread());
}

// The manager over the CUDA devices of the driver.
TEST_F(CudaRenderDeviceTest, ManagerEnumeratesTheDriversDevices) {
    // The two entries differ only in their second number; the device with 0 there is still
    // enumerated and counted, but is not supported and so not activated.
    configureGpus({{6, 1}, {6, 0}});
    CudaRenderDeviceManager m(target.get());
    EXPECT_EQ(m.deviceCount(), 2u);
    EXPECT_EQ(m.activeDeviceIndices(), (std::vector<uint32_t>{0}));
    EXPECT_EQ(m.renderDeviceState(1), RENDER_DEVICE_STATE_NOT_SUPPORTED);
    EXPECT_EQ(m.getDeviceMemUsageStatistics(0).total, 64u << 20);
}

TEST_F(CudaRenderDeviceTest, ManagerWithoutDriverHasNoDevices) {
    // A GPU is configured, but with this driver version the manager ends up with no devices at
    // all, and the calls below must cope with that.
    configureGpus({{6, 1}}, /*driverVersion=*/7000);
    CudaRenderDeviceManager m(target.get());
    EXPECT_EQ(m.deviceCount(), 0u);
    m.startRenderThreads();
    EXPECT_EQ(m.renderDeviceState(0), RENDER_DEVICE_STATE_UNKNOWN);
}

TEST_F(CudaRenderDeviceTest, ManagerKeepsEachDevicesPriorityRecordForItsRenderLoops) {
    configureGpus({{6, 1}, {6, 1}});
    CudaRenderDeviceManager m(target.get());
    // A reference cast throws if the manager made another device type, so the test fails here
    // instead of going on with a null pointer.
    auto& first = dynamic_cast<CudaRenderDevice&>(*m.device(0));
    auto& second = dynamic_cast<CudaRenderDevice&>(*m.device(1));
    // Each device points at the manager's own record, not at a copy, so later changes reach it
    // without another call to the device. These are assertions because the pointers are
    // dereferenced below.
    ASSERT_EQ(first.priority(), &m.devicePriority(0));
    ASSERT_EQ(second.priority(), &m.devicePriority(1));
    EXPECT_EQ(first.priority()->pauseFactor(), 0.0);  // high priority: never paused

    struct Step {
        std::function<void()> change;
        double first, second;
    };
    // The steps build on each other. For a flagged device, priority 0 gives 0.4, 1 gives 0.2 and 2
    // gives 0.0; a device without the flag gets 0.0 at any of them. At priority 1, for example,
    // setPriorityDevices({1}) moves the 0.2 from the first device to the second.
    const Step steps[] = {
        {[&] { m.setRenderPriority(0); }, 0.4, 0.4},
        {[&] { m.setDeviceUsesPriority(1, false); }, 0.4, 0.0},
        {[&] { m.setRenderPriority(1); }, 0.2, 0.0},
        {[&] { m.setPriorityDevices({1}); }, 0.0, 0.2},
        {[&] { m.setRenderPriority(3); }, 0.0, 0.2},  // refused
        {[&] { m.setRenderPriority(2); }, 0.0, 0.0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change();
        EXPECT_EQ(first.priority()->pauseFactor(), steps[i].first) << i;
        EXPECT_EQ(second.priority()->pauseFactor(), steps[i].second) << i;
        // The manager's answer and the flag in the record must agree after every step, including
        // the refused one.
        EXPECT_EQ(m.deviceUsesPriority(1), second.priority()->usesPriority.load()) << i;
    }
}
