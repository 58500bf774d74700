// Render threads that keep asking the manager while it deletes them, and several devices starting and
// stopping while the priority and flags change (also run under ThreadSanitizer).
#include "RenderDeviceManagerFixture.h"

#include <chrono>
#include <future>
#include <thread>

using namespace Veltra;
using manager_test::ManagedDevice;
using manager_test::RenderDeviceManagerTest;

namespace {

// Runs the operation on its own thread; false when it did not finish within the limit (a stall). A stalled
// operation is left running: the test fails and the process ends with it.
bool finishesWithin(std::chrono::seconds limit, std::function<void()> operation) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([operation = std::move(operation), done] {
        operation();
        done->set_value();
    }).detach();
    return finished.wait_for(limit) == std::future_status::ready;
}

}  // namespace

TEST_F(RenderDeviceManagerTest, DeletingThreadsThatAskTheManagerFinishesAtOnce) {
    CudaRenderDeviceManager& m = makeManager({true, true, true}, true, /*polling=*/true);
    m.startRenderThreads();
    for (ManagedDevice* device : devices) {
        ASSERT_NE(device->pollingThread(), nullptr);
        while (device->pollingThread()->questions() == 0) std::this_thread::yield();
    }
    // A render thread stops within 20 s only when nothing it asks for waits on the deleting thread.
    const bool stopped = finishesWithin(std::chrono::seconds(10), [&] { m.stopRenderThreads(); });
    if (!stopped) {
        ADD_FAILURE() << "stopRenderThreads stalled while render threads asked the manager";
        std::abort();
    }
    for (ManagedDevice* device : devices) EXPECT_EQ(device->pollingThread(), nullptr);

    m.startRenderThreads();
    for (ManagedDevice* device : devices)
        while (device->pollingThread()->questions() == 0) std::this_thread::yield();
    ASSERT_TRUE(finishesWithin(std::chrono::seconds(10), [&] { m.setActiveDevices({1}); }));
    EXPECT_EQ(devices[0]->pollingThread(), nullptr);
    EXPECT_NE(devices[1]->pollingThread(), nullptr);
    m.stopRenderThreads();
}

TEST_F(RenderDeviceManagerTest, ThreadsStartAndStopWhileThePriorityChanges) {
    CudaRenderDeviceManager& m = makeManager({true, true, true, true}, true, /*polling=*/true);
    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (uint32_t round = 0; !done.load(); ++round) {
            m.setRenderPriority(round % 3);
            m.setDeviceUsesPriority(round % 4, round % 2 == 0);
            m.setUseDeviceForTonemapping((round + 1) % 4, round % 3 == 0);
            (void)m.priorityDeviceIndices();
            (void)m.renderDeviceState(round % 4);
        }
    });
    std::thread starter([&] {
        while (!done.load()) {
            m.startRenderThreads();
            std::this_thread::yield();
        }
    });
    const std::vector<std::vector<uint32_t>> selections = {{0, 1, 2, 3}, {1, 3}, {}, {0, 2}, {0, 1, 2, 3}};
    for (int round = 0; round < 20; ++round) {
        m.startRenderThreads();
        m.setActiveDevices(selections[round % selections.size()]);
        if (round % 3 == 0) m.stopRenderThreads();
    }
    done = true;
    changer.join();
    starter.join();
    m.setActiveDevices({0, 1, 2, 3});
    m.startRenderThreads();
    EXPECT_EQ(m.activeDeviceCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(m.renderDeviceState(i), RENDER_DEVICE_STATE_ACTIVE_OK);
    m.stopRenderThreads();
    for (ManagedDevice* device : devices) EXPECT_EQ(device->pollingThread(), nullptr);
}
