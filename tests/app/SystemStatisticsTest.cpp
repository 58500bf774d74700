// The system statistics text: its exact form for local and remote devices, the log line before the device
// manager exists, a text written only once, and complete copies while it is written.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "app/VeltraApp.h"
#include "foundation/SystemInfo.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using startuptest::ListedDeviceManager;
using startuptest::NamedDevice;

namespace {

// The application object with a device manager of the given devices in its field, emptied afterwards.
class SystemStatisticsTest : public ::testing::Test {
protected:
    // Declared in the fixture so that it outlives the test body. The destructor's body runs before
    // members are destroyed, and by then the application no longer points here.
    ListedDeviceManager devices;

    void addDevice(const std::string& name, int32_t model, bool remote) {
        // The id is the number of devices so far, giving 0, 1, 2 in the order of the calls.
        devices.devices.push_back(
            std::make_unique<NamedDevice>(static_cast<uint32_t>(devices.devices.size()), name, model, remote));
    }
    ~SystemStatisticsTest() override {
        veltraApp.renderDeviceManager = nullptr;
        // The application object is shared by the tests, and a text once written is kept. Without
        // clearing it under its lock, the next test would read this one's devices.
        std::lock_guard<std::recursive_mutex> guard(veltraApp.statisticsLock);
        veltraApp.systemStatisticsText.clear();
    }
    static std::string system() { return " <system>" + systemSignatureString(getOsVersionInfo()) + "</system>\n"; }
};

TEST_F(SystemStatisticsTest, OneLinePerActiveDeviceRemoteOnesSayOther) {
    // The model number shows only for the local device, 52 as "cuda-52". The remote one's 0 must
    // not appear.
    addDevice("GeForce GTX 980", 52, false);
    addDevice("render node", 0, true);
    veltraApp.renderDeviceManager = &devices;
    veltraApp.writeSystemStatistics();
    EXPECT_EQ(veltraApp.systemStatistics(),
              "<stats>\n" + system() +
                  " <gpu_name_0>GeForce GTX 980  cuda-52</gpu_name_0>\n"
                  " <gpu_name_1>render node  other</gpu_name_1>\n"
                  "</stats>\n");
}

TEST_F(SystemStatisticsTest, WithoutDevicesOnlyTheSystem) {
    veltraApp.renderDeviceManager = &devices;
    veltraApp.writeSystemStatistics();
    EXPECT_EQ(veltraApp.systemStatistics(), "<stats>\n" + system() + "</stats>\n");
}

TEST_F(SystemStatisticsTest, NothingIsWrittenBeforeTheDeviceManagerExists) {
    testsupport::LogCapture log;
    veltraApp.writeSystemStatistics();
    // The whole list is compared, so a second log line would fail too.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"render device manager wasn't created yet"}));
    EXPECT_EQ(veltraApp.systemStatistics(), "");
}

TEST_F(SystemStatisticsTest, TheTextIsWrittenOnce) {
    addDevice("first", 61, false);
    veltraApp.renderDeviceManager = &devices;
    veltraApp.writeSystemStatistics();
    const std::string first = veltraApp.systemStatistics();
    // Changes what a fresh text would contain; without it, a rewritten text would equal the first
    // and go unnoticed.
    addDevice("second", 75, false);
    veltraApp.writeSystemStatistics();
    EXPECT_EQ(veltraApp.systemStatistics(), first);
}

TEST_F(SystemStatisticsTest, CopiesFromOtherThreadsAreEmptyOrComplete) {
    for (int i = 0; i < 8; ++i) addDevice("device " + std::to_string(i), 86, i % 2 == 1);
    veltraApp.renderDeviceManager = &devices;
    std::atomic<bool> written{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            bool sawText = false;
            while (!sawText) {
                // Read before the copy is taken, so a reader leaves only after checking at least
                // one copy made when writing had ended.
                const bool done = written.load();
                const std::string copy = veltraApp.systemStatistics();
                // The closing tag with its line break is 9 characters long, so its first
                // occurrence must start 9 before the end. Empty copies are allowed while the text
                // isn't there yet.
                if (!copy.empty() && (copy.rfind("<stats>\n", 0) != 0 || copy.find("</stats>\n") != copy.size() - 9))
                    ++torn;
                sawText = done && !copy.empty();
            }
        });
    }
    veltraApp.writeSystemStatistics();
    written = true;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
