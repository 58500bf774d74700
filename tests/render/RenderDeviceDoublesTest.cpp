// The device seam's doubles: scripted answers and the call log of the fake device, the fake manager's device
// list, activity and render threads, and the recording status bar.
#include <gtest/gtest.h>

#include "render/device/RenderDeviceManager.h"
#include "rendertestsupport/FakeRenderDeviceManager.h"
#include "rendertestsupport/RecordingStatusBar.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using testsupport::FakeRenderDevice;
using testsupport::FakeRenderDeviceManager;

namespace {

// Stand-ins that are only passed around by address, never used.
RenderTarget* someTarget() {
    // Being static, it keeps one address for the whole run, so pointers from separate calls
    // compare equal.
    static int placeholder;
    return reinterpret_cast<RenderTarget*>(&placeholder);
}
RenderThread* someThread() {
    static int placeholder;
    return reinterpret_cast<RenderThread*>(&placeholder);
}

TEST(FakeRenderDevice, AnswersFromItsScriptThenFromTheDefaultAndLogsArgumentsAndBytes) {
    FakeRenderDevice device(2);
    // The calls go through the base interface, as they would from code that knows nothing of the
    // fake.
    RenderDevice& seam = device;
    // A scripted answer is used up by one call: the first upload fails and the second falls back
    // to the default, which is true.
    device.scriptNext("uploadDataTexture", false);
    // A default answer stays in force. For an operation that returns an error code, false becomes
    // RENDER_ERROR_UNSPECIFIED.
    device.setDefaultAnswer("beginPreview", false);

    EXPECT_FALSE(seam.uploadDataTexture(1, 7, nullptr, 4096));
    EXPECT_TRUE(seam.uploadDataTexture(0, 7, nullptr, 0));
    EXPECT_EQ(seam.beginPreview(), RENDER_ERROR_UNSPECIFIED);
    EXPECT_EQ(seam.endPreview(), RENDER_ERROR_NONE);
    EXPECT_EQ(seam.deviceIndex(), 2u);

    const std::vector<testsupport::DeviceCall> calls = device.calls();
    // Five calls were made, but reading the device index is not logged.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].operation, "uploadDataTexture");
    // The log keeps the two numbers; the data pointer is left out and the size goes into
    // byteCount.
    EXPECT_EQ(calls[0].arguments, (std::vector<int64_t>{1, 7}));
    EXPECT_EQ(calls[0].byteCount, 4096u);
    EXPECT_EQ(calls[1].byteCount, 0u);
    EXPECT_EQ(device.operations(), (std::vector<std::string>{"uploadDataTexture", "uploadDataTexture",
                                                            "beginPreview", "endPreview"}));
}

TEST(FakeRenderDevice, RefusesASecondRenderThread) {
    FakeRenderDevice device;
    device.setRenderThreadToCreate(someThread());
    EXPECT_EQ(device.createRenderThread(*someTarget()), someThread());
    EXPECT_EQ(device.createRenderThread(*someTarget()), nullptr);
    device.deleteRenderThread();
    EXPECT_EQ(device.renderThread(), nullptr);
    // The thread to create is not used up by handing it out, so the same one is available again
    // after the deletion.
    EXPECT_EQ(device.createRenderThread(*someTarget()), someThread());
}

TEST(FakeRenderDeviceManager, WithoutDevicesEveryQueryAnswersItsFallback) {
    FakeRenderDeviceManager manager;
    RenderDeviceManager& seam = manager;
    // Starts at a value other than 0, so the check below proves that the query writes its output
    // even without devices.
    uint32_t failed = 7;
    EXPECT_EQ(seam.deviceCount(), 0u);
    EXPECT_EQ(seam.device(0), nullptr);
    EXPECT_EQ(seam.activeDeviceCount(&failed), 0u);
    EXPECT_EQ(failed, 0u);
    EXPECT_FALSE(seam.isDeviceUsedForTonemapping(0));
    manager.setRenderTarget(someTarget());
    seam.startRenderThreads();
    EXPECT_EQ(manager.startRenderThreadsCalls(), 1);
}

TEST(FakeRenderDeviceManager, DeviceWhoseThreadCannotBeCreatedEndsInactive) {
    FakeRenderDeviceManager manager(2);
    manager.setRenderTarget(someTarget());
    manager.fakeDevice(0).setRenderThreadToCreate(someThread());  // device 1 has none to give
    manager.setThreadFailed(0, true);
    manager.startRenderThreads();
    uint32_t failed = 0;
    // Device 0 has failed but still counts as active, so it appears in both numbers. Device 1
    // never got a thread and appears in neither.
    EXPECT_EQ(manager.activeDeviceCount(&failed), 1u);
    EXPECT_EQ(failed, 1u);
    EXPECT_TRUE(manager.isActive(0));
    EXPECT_FALSE(manager.isActive(1));

    int stopsSeen = 0;
    manager.setStopRenderingHook([&] { ++stopsSeen; });
    manager.stopRendering();
    EXPECT_EQ(stopsSeen, 1);
    EXPECT_EQ(manager.fakeDevice(0).callCount("deleteRenderThread"), 1u);
    EXPECT_TRUE(manager.isActive(0));  // stopping keeps the active flags
}

TEST(RenderDeviceManagerSlot, HoldsTheInstalledManager) {
    FakeRenderDeviceManager manager;
    // The slot is global, so the manager found there is kept and put back at the end.
    RenderDeviceManager* previous = setRenderDeviceManager(&manager);
    EXPECT_EQ(renderDeviceManager(), &manager);
    // The setter returns the manager it replaces, which confirms once more that ours was
    // installed.
    EXPECT_EQ(setRenderDeviceManager(previous), &manager);
}

TEST(RecordingStatusBar, RecordsCallsAndLogsDuplicatesAndUnknownItems) {
    testsupport::RecordingStatusBar bar;
    ProgressBarItem item;
    testsupport::LogCapture log;
    bar.addItem(&item, 1);
    bar.addItem(&item, 1);
    bar.removeItem(&item);
    bar.removeItem(&item);
    bar.showMessage("Saving image...", 5000);
    EXPECT_EQ(log.count("Adding duplicate item on status bar."), 1);
    EXPECT_EQ(log.count("Trying to remove non-existing item from status bar."), 1);
    // The refused second add and second remove are recorded as well: two adds, two removes and one
    // message make five.
    const std::vector<testsupport::StatusBarCall> calls = bar.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].operation, "addItem");
    EXPECT_EQ(calls[0].placement, 1);
    EXPECT_EQ(calls[4].text, "Saving image...");
    EXPECT_EQ(calls[4].milliseconds, 5000);
    // The duplicate was not stored, so a single removal was enough to empty the list.
    EXPECT_TRUE(bar.items().empty());
}

}  // namespace
