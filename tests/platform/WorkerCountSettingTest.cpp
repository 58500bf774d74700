// The CPU driver's worker count from the environment's text, and setting it without losing the devices.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DriverFixture.h"
#include "cuda_driver/CpuDriverConfig.h"

// Covers how the worker count is parsed from text, read from the environment and applied to the
// driver. Parsing accepts only plain digits for 1 to 4096, and the environment reader also reports
// whether a value was given and keeps its text.
TEST(WorkerCountSetting, OnlyAPositiveDecimalIntegerIsACount) {
    struct Row {
        const char* text;
        bool valid;
        unsigned count;
    } rows[] = {
        {"1", true, 1},     {"4", true, 4},    {"4096", true, 4096}, {"0", false, 0},      {"4097", false, 0},
        {"-3", false, 0},   {"+3", false, 0},  {" 4", false, 0},     {"4 ", false, 0},     {"4x", false, 0},
        {"abc", false, 0},  {"", false, 0},    {"2.5", false, 0},    {"99999999999999999999", false, 0},
    };
    for (const Row& row : rows) {
        // 7 is a marker: refused text must leave the caller's count untouched.
        unsigned count = 7;
        EXPECT_EQ(parseCpuWorkerCount(row.text, count), row.valid) << '"' << row.text << '"';
        EXPECT_EQ(count, row.valid ? row.count : 7u) << '"' << row.text << '"';
    }
}

TEST(WorkerCountSetting, TheEnvironmentVariableIsReadAsItStands) {
    ::setenv(kCpuThreadsVariable, "3", 1);
    CpuWorkerCountSetting setting = cpuWorkerCountFromEnvironment();
    EXPECT_TRUE(setting.given && setting.valid);
    EXPECT_EQ(setting.count, 3u);
    ::setenv(kCpuThreadsVariable, "three", 1);
    setting = cpuWorkerCountFromEnvironment();
    EXPECT_TRUE(setting.given);
    EXPECT_FALSE(setting.valid);
    // The refused text is kept, so a caller can quote it.
    EXPECT_EQ(setting.text, "three");
    ::unsetenv(kCpuThreadsVariable);
    EXPECT_FALSE(cpuWorkerCountFromEnvironment().given);
}

TEST(WorkerCountSetting, SettingTheCountKeepsTheConfiguredDevices) {
    CpuDriverConfig config;
    config.devices = {testDevice(), testDevice()};
    config.workerCount = 2;
    configureCpuDriver(config);
    // Only the worker count may change here; the two devices configured before must still be
    // counted after cuInit.
    setCpuDriverWorkerCount(3);
    EXPECT_EQ(cpuDriverWorkerCount(), 3u);
    ASSERT_EQ(drv().cuInit(0), 0);
    int devices = 0;
    ASSERT_EQ(drv().cuDeviceGetCount(&devices), 0);
    EXPECT_EQ(devices, 2);
    // The configuration outlives this test, so the default is put back for later ones.
    configureCpuDriver(CpuDriverConfig{});
}
