// The render-core mutex: re-entry, the lock order it enforces in test builds, and the device double's check that
// no render-core lock is held during a device call.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/RenderMutex.h"
#include "rendertestsupport/FakeRenderDevice.h"

using namespace Veltra;

namespace {

// Takes pairs of render-core mutexes in both right and wrong order and counts the violations
// reported, then checks the device double with a lock held. The fixture swaps in a handler that
// collects the descriptions, so an inversion becomes data the test can inspect. The handler is a
// plain function without a context argument, so it reaches the running test's list through this
// global, which is set in SetUp and cleared in TearDown.
std::vector<std::string>* recordedViolations = nullptr;

void recordViolation(const std::string& description) { recordedViolations->push_back(description); }

class RenderMutexOrder : public ::testing::Test {
protected:
    std::vector<std::string> violations;
    RenderMutex::ViolationHandler previous = nullptr;

    void SetUp() override {
        ASSERT_TRUE(RenderMutex::checksEnabled());
        // The list pointer is set before the handler goes in, since recordViolation dereferences
        // it without a null check.
        recordedViolations = &violations;
        previous = RenderMutex::setViolationHandler(&recordViolation);
    }
    void TearDown() override {
        // The old handler goes back first, so a violation reported from here on cannot reach
        // recordViolation once the pointer is cleared.
        RenderMutex::setViolationHandler(previous);
        recordedViolations = nullptr;
    }
};

TEST_F(RenderMutexOrder, InversionsAreReportedAndTheDocumentedOrderIsNot) {
    struct Case {
        RenderLockLevel first, second;
        bool inversion;
    };
    const Case cases[] = {
        {RenderLockLevel::CONSUMER, RenderLockLevel::MAIN, false},
        {RenderLockLevel::MAIN, RenderLockLevel::SETTINGS, false},
        {RenderLockLevel::PICK, RenderLockLevel::REQUEST, false},
        {RenderLockLevel::FILM_SECTION, RenderLockLevel::FILM_READ_WRITE, false},
        {RenderLockLevel::MAIN, RenderLockLevel::CONSUMER, true},
        {RenderLockLevel::SETTINGS, RenderLockLevel::MAIN, true},
        {RenderLockLevel::REQUEST, RenderLockLevel::PICK, true},
        {RenderLockLevel::FILM_READ_WRITE, RenderLockLevel::FILM_SECTION, true},
        {RenderLockLevel::SETTINGS, RenderLockLevel::REQUEST, true},  // only one of them after the main mutex
    };
    for (const Case& c : cases) {
        violations.clear();
        RenderMutex first(c.first, "first");
        RenderMutex second(c.second, "second");
        {
            RenderLock a(first);
            RenderLock b(second);
        }
        EXPECT_EQ(violations.size(), c.inversion ? 1u : 0u)
            << renderLockLevelName(c.first) << " then " << renderLockLevelName(c.second);
        EXPECT_TRUE(RenderMutex::heldByCurrentThread().empty());
    }
    // The list was last cleared at the start of the final case, settings then request, so front()
    // is that case's report and names the mutex being taken.
    ASSERT_FALSE(violations.empty());
    EXPECT_NE(violations.front().find("taking second"), std::string::npos) << violations.front();
}

TEST_F(RenderMutexOrder, ReenteringAHeldMutexIsNoInversion) {
    RenderMutex main(RenderLockLevel::MAIN, "main");
    RenderMutex settings(RenderLockLevel::SETTINGS, "settings");
    RenderLock outer(main);
    RenderLock inner(settings);
    {
        // By level alone, main after settings is an inversion, as in the table above. It is
        // allowed here because this thread already holds main. The held list stays at two entries,
        // so re-entry adds none and leaving the block removes none.
        RenderLock again(main);  // the update path re-enters the main mutex
        EXPECT_EQ(RenderMutex::heldByCurrentThread().size(), 2u);
    }
    EXPECT_EQ(RenderMutex::heldByCurrentThread().size(), 2u);
    EXPECT_TRUE(violations.empty());
}

TEST(FakeRenderDeviceLockCheck, DeviceCallWithARenderCoreLockHeldFailsTheTest) {
    testsupport::FakeRenderDevice device(1);
    RenderMutex settings(RenderLockLevel::SETTINGS, "settings mutex");
    EXPECT_NONFATAL_FAILURE(
        {
            RenderLock lock(settings);
            device.uploadDataTexture(0, 3, nullptr, 64);
        },
        "uploadDataTexture called while holding settings mutex");
    EXPECT_TRUE(device.uploadDataTexture(0, 3, nullptr, 64));
    EXPECT_EQ(device.lockViolations(), 1);
    const std::vector<testsupport::DeviceCall> calls = device.calls();
    // The call made under the lock is recorded too, so there are two entries but one violation.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].heldRenderLock);
    EXPECT_FALSE(calls[1].heldRenderLock);
}

}  // namespace
