// Driver initialisation, the version check and conversion, and the device list.
#include "DeviceFixture.h"

using namespace Veltra;

namespace {

// Tests count this exact line to tell a refused version from other failures of the initialisation.
const char* const kTooLow = "CUDA driver version is too low - can't use CUDA";

// The driver reports major x 1000 + minor x 10, and the converted form is a tenth of that: 7050
// becomes 750 for version 7.5.
struct VersionCase {
    int driverVersion;
    uint32_t converted;
    bool accepted;
};

class DriverVersionTest : public DeviceTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(DriverVersionTest, ConvertsAndChecksTheVersion) {
    configure({fakeDevice()}, GetParam().driverVersion);
    EXPECT_EQ(initCudaDriver(), GetParam().accepted);
    // The converted version can be read even when the driver was refused, as 700 is for 7000.
    EXPECT_EQ(getCudaDriverVersion(), GetParam().converted);
    EXPECT_EQ(log.count(kTooLow), GetParam().accepted ? 0 : 1);
}

// 7000 and 7050 lie on either side of the minimum.
INSTANTIATE_TEST_SUITE_P(Versions, DriverVersionTest,
                         ::testing::Values(VersionCase{7050, 750, true}, VersionCase{7000, 700, false},
                                           VersionCase{9020, 920, true}, VersionCase{10020, 1020, true}));

TEST_F(DeviceTest, FailedInitDoesNotClaimTheVersionIsTooLow) {
    // The fault hits the next call only. The version is not judged when cuInit itself fails, so
    // the log names the initialisation instead.
    ASSERT_TRUE(failCpuDriverCall("cuInit", 1, cudaResult::unknown));
    EXPECT_FALSE(initCudaDriver());
    EXPECT_EQ(log.count(kTooLow), 0);
    EXPECT_EQ(log.count("  -> failed to initialise CUDA driver API"), 1);
}

TEST_F(DeviceTest, FailedVersionQueryIsTooLow) {
    // Without a version the driver is refused just like one that is too old.
    ASSERT_TRUE(failCpuDriverCall("cuDriverGetVersion", 1, cudaResult::unknown));
    EXPECT_FALSE(initCudaDriver());
    EXPECT_EQ(log.count(kTooLow), 1);
}

TEST_F(DeviceTest, ListsDeviceHandlesAndCopesWithNone) {
    configure({fakeDevice(), fakeDevice(), fakeDevice()});
    ASSERT_TRUE(initCudaDriver());
    EXPECT_EQ(getCudaDeviceIds(), (std::vector<int32_t>{0, 1, 2}));

    configure({});
    ASSERT_TRUE(initCudaDriver());
    EXPECT_TRUE(getCudaDeviceIds().empty());
    // A machine without devices is no error: initialisation succeeds and nothing is logged.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DeviceTest, SkipsADeviceWhoseHandleCannotBeRead) {
    configure({fakeDevice(), fakeDevice()});
    ASSERT_TRUE(initCudaDriver());
    ASSERT_TRUE(failCpuDriverCall("cuDeviceGet", 1, cudaResult::unknown));
    // The unreadable device leaves no gap or placeholder, so a position in this list is not the
    // device's index: handle 1 is at position 0 here.
    EXPECT_EQ(getCudaDeviceIds(), (std::vector<int32_t>{1}));
    EXPECT_EQ(log.count("failed to obtain device ID for CUDA device with index 0"), 1);
}

TEST(CoresPerMultiprocessor, FollowTheMajorVersion) {
    // Each row is major, minor and expected cores. The minor version matters too, as 2.0 gives 32
    // and 2.1 gives 48, and the rows for 4.0 and 7.0 expect 0.
    const int table[][3] = {{1, 0, 8}, {2, 0, 32}, {2, 1, 48}, {3, 5, 192}, {4, 0, 0}, {5, 2, 128}, {6, 1, 128},
                            {7, 0, 0}};
    for (const auto& row : table) {
        EXPECT_EQ(CudaDevice::coresPerMultiprocessorOf(row[0], row[1]), row[2]) << row[0] << "." << row[1];
    }
}

}  // namespace
