// The 3D-mouse input: the axis table of the motion record, the delivery on the 25 ms grid, and the Linux
// navigator's connection to the device daemon (absent here), to a stand-in daemon the library reaches, or to a
// socket the test controls.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <vector>

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/TempDir.h"
#include "widgets/LinuxSpaceNavigator.h"
#include "workspace/DesktopServiceFactory.h"

using namespace Veltra;

namespace {

// Keeps a copy of each delivered record, in order, so a test can check how many came as well as
// what they held. Elements 0 to 5 are the axes, element 6 the time in seconds.
class RecordingConsumer : public SpaceNavigator::Consumer {
public:
    void spaceNavigatorMoved(const SpaceNavigatorMotion& motion) override { records.push_back(motion); }
    std::vector<SpaceNavigatorMotion> records;
};

// A navigator whose device is always reachable; the test drives its ticks.
class TickedNavigator : public SpaceNavigatorBase {
public:
    // Answers true for any request and notes it, so setConsumer succeeds without hardware and a
    // test can see the switching on and off in order.
    bool setDeviceActive(bool on, juce::ComponentPeer*) override {
        activations.push_back(on);
        return true;
    }
    std::vector<bool> activations;
};

mouse3d::AxisCounts allAxes(int32_t count) { return {count, count, count, count, count, count}; }

// Each count is multiplied by 0.002, so 350 gives 0.7 and the 16-bit extremes 32767 and -32768
// give 65.534 and -65.536 without clamping. Elements 1, 2, 4 and 5 also change sign, and elements
// 1 and 2 swap their sources. Neither a consumer nor a tick is needed, because currentMotion
// converts the stored counts directly.
TEST(SpaceNavigatorMotion, DeviceCountsMapToTheViewAxes) {
    struct Case {
        mouse3d::AxisCounts counts;
        std::array<float, 6> expected;
    };
    const Case cases[] = {
        {allAxes(350), {0.7f, -0.7f, -0.7f, 0.7f, -0.7f, -0.7f}},
        {allAxes(-350), {-0.7f, 0.7f, 0.7f, -0.7f, 0.7f, 0.7f}},
        {{32767, 0, 0, 0, 0, 0}, {65.534f, 0, 0, 0, 0, 0}},
        {{-32768, 0, 0, 0, 0, 0}, {-65.536f, 0, 0, 0, 0, 0}},
        // Element 1 follows translation 2, element 2 translation 1.
        {{0, 100, 0, 0, 0, 0}, {0, 0, -0.2f, 0, 0, 0}},
        {{0, 0, 100, 0, 0, 0}, {0, -0.2f, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TickedNavigator navigator;
        navigator.setAxes(c.counts);
        for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(navigator.currentMotion()[i], c.expected[i]) << i;
    }
}

TEST(SpaceNavigatorTimer, FirstDataDeliverOneRecordAtTheNextTick) {
    TickedNavigator navigator;
    RecordingConsumer consumer;
    EXPECT_TRUE(navigator.setConsumer(&consumer, nullptr));
    navigator.setAxes(allAxes(350));
    navigator.onDeviceData();
    EXPECT_TRUE(navigator.isTimerRunning());
    // Calling the callback by hand stands for one 25 ms tick; no message loop runs here, so the
    // record's time depends on the number of calls and not on the clock.
    navigator.timerCallback();
    ASSERT_EQ(consumer.records.size(), 1u);
    EXPECT_FLOAT_EQ(consumer.records[0][6], 0.025f);
    EXPECT_FLOAT_EQ(consumer.records[0][0], 0.7f);
    // Ticks without data only count; data 60 ms after the delivery come at the third tick.
    navigator.timerCallback();
    navigator.timerCallback();
    EXPECT_EQ(consumer.records.size(), 1u);
    navigator.setAxes(allAxes(100));
    navigator.onDeviceData();
    navigator.timerCallback();
    ASSERT_EQ(consumer.records.size(), 2u);
    // The time counts all ticks since the last delivery, including the two that had no data: 3 x
    // 0.025 = 0.075.
    EXPECT_FLOAT_EQ(consumer.records[1][6], 0.075f);
    EXPECT_TRUE(navigator.isTimerRunning());
}

TEST(SpaceNavigatorTimer, TwoDataInOneTickGiveOneRecordWithTheSecond) {
    TickedNavigator navigator;
    RecordingConsumer consumer;
    navigator.setConsumer(&consumer, nullptr);
    navigator.setAxes(allAxes(350));
    navigator.onDeviceData();
    navigator.setAxes(allAxes(-50));
    navigator.onDeviceData();
    navigator.timerCallback();
    ASSERT_EQ(consumer.records.size(), 1u);
    // Only the newest counts survive until the tick: -50 x 0.002 = -0.1, while the 350 set before
    // is never delivered.
    EXPECT_FLOAT_EQ(consumer.records[0][0], -0.1f);
}

TEST(SpaceNavigatorTimer, TheRestRecordIsDeliveredAndStopsTheTimer) {
    TickedNavigator navigator;
    RecordingConsumer consumer;
    navigator.setConsumer(&consumer, nullptr);
    navigator.setAxes(allAxes(350));
    navigator.onDeviceData();
    navigator.timerCallback();
    navigator.setAxes(allAxes(0));
    navigator.onDeviceData();
    // A record of zeros must still reach the consumer, or it would go on moving with the last 0.7;
    // only after that delivery may the timer stop.
    navigator.timerCallback();
    ASSERT_EQ(consumer.records.size(), 2u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(consumer.records[1][i], 0.0f);
    EXPECT_FALSE(navigator.isTimerRunning());
}

TEST(SpaceNavigatorTimer, DataWithoutConsumerStartNothing) {
    TickedNavigator navigator;
    navigator.setAxes(allAxes(350));
    navigator.onDeviceData();
    EXPECT_FALSE(navigator.isTimerRunning());
}

TEST(SpaceNavigatorTimer, ClearingTheConsumerStopsAtTheNextTickWithoutRecord) {
    TickedNavigator navigator;
    RecordingConsumer consumer;
    navigator.setConsumer(&consumer, nullptr);
    navigator.setAxes(allAxes(350));
    navigator.onDeviceData();
    // The device is switched off at once, but the timer is left to find the missing consumer at
    // its next tick. The data already waiting are then dropped, so a consumer that has been
    // cleared gets no late call.
    navigator.setConsumer(nullptr, nullptr);
    EXPECT_EQ(navigator.activations, (std::vector<bool>{true, false}));
    EXPECT_TRUE(navigator.isTimerRunning());
    navigator.timerCallback();
    EXPECT_TRUE(consumer.records.empty());
    EXPECT_FALSE(navigator.isTimerRunning());
}

// A device connection over a socket pair: each byte the test writes is one motion event with that count on
// every axis; the test's end closing is the daemon going away.
class SocketConnection : public mouse3d::DeviceConnection {
public:
    // The pointer is only kept here and written in connect, so the caller's variable must outlive
    // that call and holds no valid descriptor before it.
    explicit SocketConnection(int* testEnd) : testEnd_(testEnd) {}
    ~SocketConnection() override { disconnect(); }
    bool connect() override {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
        ours_ = pair[0];
        *testEnd_ = pair[1];
        return true;
    }
    // May be called repeatedly: the descriptor is reset to -1 after closing, so the destructor can
    // follow an earlier disconnect without closing a number that has since been reused.
    void disconnect() override {
        if (ours_ >= 0) close(ours_);
        ours_ = -1;
    }
    int descriptor() const override { return ours_; }
    mouse3d::PendingMotion drainMotion(mouse3d::AxisCounts& axes) override {
        char bytes[16];
        // MSG_DONTWAIT keeps the message loop from blocking. A result of 0 means the other end has
        // closed; a call with nothing waiting also answers Broken, so it belongs after the
        // descriptor has become readable.
        const ssize_t n = recv(ours_, bytes, sizeof bytes, MSG_DONTWAIT);
        if (n <= 0) return mouse3d::PendingMotion::Broken;
        // Up to 16 waiting bytes are taken in one go and only the last one counts, as only the
        // latest position matters.
        axes = allAxes(bytes[n - 1]);
        return mouse3d::PendingMotion::Motion;
    }

private:
    int* testEnd_;
    int ours_ = -1;
};

class LinuxSpaceNavigatorTest : public testsupport::MessageLoopTest {};

TEST_F(LinuxSpaceNavigatorTest, WithoutTheDaemonSetConsumerAnswersFalseQuietly) {
    testsupport::LogCapture log;
    LinuxSpaceNavigator navigator;
    RecordingConsumer consumer;
    EXPECT_FALSE(navigator.setConsumer(&consumer, nullptr));
    EXPECT_FALSE(navigator.isConnected());
    // The next consumer tries again, as quietly.
    EXPECT_FALSE(navigator.setConsumer(&consumer, nullptr));
    // Clearing the consumer answers true even though no connection was ever made, unlike the two
    // failed attempts to set one.
    EXPECT_TRUE(navigator.setConsumer(nullptr, nullptr));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LinuxSpaceNavigatorTest, TheDesktopFactoryMakesAndDeletesTheLinuxNavigator) {
    DesktopServiceFactory factory;
    SpaceNavigator* navigator = factory.createSpaceNavigator();
    ASSERT_NE(dynamic_cast<LinuxSpaceNavigator*>(navigator), nullptr);
    RecordingConsumer consumer;
    navigator->setConsumer(&consumer, nullptr);
    // The navigator goes back to the factory that made it, with its consumer still set; the
    // consumer is a local of the test and so outlives it.
    factory.destroy(navigator);
}

TEST_F(LinuxSpaceNavigatorTest, DeviceEventsReachTheConsumerAndABrokenConnectionGivesTheRestRecord) {
    int testEnd = -1;
    LinuxSpaceNavigator navigator(std::make_unique<SocketConnection>(&testEnd));
    RecordingConsumer consumer;
    ASSERT_TRUE(navigator.setConsumer(&consumer, nullptr));
    ASSERT_TRUE(navigator.isConnected());
    const char count = 100;
    ASSERT_EQ(write(testEnd, &count, 1), 1);
    ASSERT_TRUE(runLoopUntil([&] { return !consumer.records.empty(); }));
    EXPECT_FLOAT_EQ(consumer.records[0][0], 0.2f);
    EXPECT_FLOAT_EQ(consumer.records[0][6], 0.025f);
    // Closing the test's end makes the next read return 0, which drainMotion reports as Broken.
    // The consumer must then get zeros, since the last record it had was a movement of 0.2.
    close(testEnd);
    ASSERT_TRUE(runLoopUntil([&] { return !navigator.isTimerRunning(); }));
    EXPECT_FALSE(navigator.isConnected());
    const SpaceNavigatorMotion& last = consumer.records.back();
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(last[i], 0.0f);
    // Clearing the consumer afterwards has nothing left to close.
    EXPECT_TRUE(navigator.setConsumer(nullptr, nullptr));
}

// A stand-in for the device daemon on a socket of its own, which the library reaches through SPNAV_SOCKET: it
// answers no protocol request (the library then speaks the daemon's first protocol, eight integers an event)
// and closes its end to go away.
class FakeDaemon {
public:
    // Must be constructed before the navigator connects, because the library finds the socket
    // through the variable set here. The backlog of 1 lets that connection succeed before
    // acceptClient is called.
    FakeDaemon() {
        const std::string path = (folder / "spnav.sock").string();
        listening = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte less than the array is copied into the zeroed address, so the path stays
        // terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listening, 1) != 0)
            ADD_FAILURE() << "no socket for the fake daemon";
        setenv("SPNAV_SOCKET", path.c_str(), 1);
    }
    ~FakeDaemon() {
        unsetenv("SPNAV_SOCKET");
        hangUp();
        close(listening);
    }
    // The client that connected (it is waiting in the listen queue).
    bool acceptClient() {
        // Blocks until a client is there, so call it only after the navigator has reported a
        // connection.
        client = accept(listening, nullptr, nullptr);
        return client >= 0;
    }
    bool sendMotion(int32_t count) {
        // The same count goes into places 1 to 6, the six axes, so 100 arrives as 0.2 on element 0
        // and -0.2 on element 1.
        const int32_t event[8] = {0, count, count, count, count, count, count, 16};
        return write(client, event, sizeof event) == ssize_t(sizeof event);
    }
    void hangUp() {
        if (client >= 0) close(client);
        client = -1;
    }

private:
    // Declared before the descriptors and destroyed after the destructor's body, so the folder
    // with the socket file exists as long as the socket is open.
    testsupport::TempDir folder;
    int listening = -1;
    int client = -1;
};

TEST_F(LinuxSpaceNavigatorTest, TheDaemonsMotionIsDeliveredAndItsGoingAwayGivesTheRestRecord) {
    FakeDaemon daemon;
    LinuxSpaceNavigator navigator;
    RecordingConsumer consumer;
    ASSERT_TRUE(navigator.setConsumer(&consumer, nullptr));
    ASSERT_TRUE(navigator.isConnected());
    ASSERT_TRUE(daemon.acceptClient());
    ASSERT_TRUE(daemon.sendMotion(100));
    ASSERT_TRUE(runLoopUntil([&] { return !consumer.records.empty(); }));
    EXPECT_FLOAT_EQ(consumer.records[0][0], 0.2f);
    EXPECT_FLOAT_EQ(consumer.records[0][1], -0.2f);
    daemon.hangUp();
    // Waits for both: the connection may be dropped before the tick that delivers the zeros, and
    // the timer stops only with that delivery.
    ASSERT_TRUE(runLoopUntil([&] { return !navigator.isConnected() && !navigator.isTimerRunning(); }));
    const SpaceNavigatorMotion& last = consumer.records.back();
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(last[i], 0.0f) << i;
    EXPECT_TRUE(navigator.setConsumer(nullptr, nullptr));
}

}  // namespace
