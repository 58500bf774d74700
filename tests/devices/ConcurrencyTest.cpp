// Render threads of several devices using the out-of-core pool and the shared pinned registration at once.
#include "DeviceFixture.h"

#include <thread>

#include "devices/OutOfCoreSettings.h"

using namespace Veltra;

namespace {

class Pixels final : public OutOfCoreImageData {
public:
    explicit Pixels(const uint8_t* data) : data_(data) {}
    const void* hostAddress() const override { return data_; }
    uint64_t byteSize() const override { return 4096; }

private:
    const uint8_t* data_;
};

class Unlimited final : public OutOfCoreSettings {
public:
    bool outOfCoreEnabled() const override { return true; }
    float outOfCoreRamLimit() const override { return 1e12f; }
    float outOfCoreGpuHeadroom() const override { return 0.0f; }
};

TEST_F(DeviceTest, DevicesShareThePoolAndTheRegistrationsFromTheirOwnThreads) {
    constexpr int kDevices = 3;
    constexpr int kImages = 8;
    configure({fakeDevice(), fakeDevice(), fakeDevice()});
    ASSERT_EQ(cudaDriver().cuInit(0), 0);
    Unlimited settings;
    setOutOfCoreSettings(&settings);
    std::vector<uint8_t> host(2 * kImages * 4096);
    std::vector<RefPtr<OutOfCoreImageData>> images;
    for (int i = 0; i < kImages; ++i) images.emplace_back(new Pixels(host.data() + i * 4096));

    // The devices outlive the threads: a device's destructor destroys the shared pinned-memory context.
    std::vector<std::unique_ptr<CudaDevice>> owned;
    for (int d = 0; d < kDevices; ++d) owned.push_back(std::make_unique<CudaDevice>(d, static_cast<uint32_t>(d)));
    std::vector<std::thread> threads;
    std::vector<int> failures(kDevices, 0);
    for (int d = 0; d < kDevices; ++d) {
        threads.emplace_back([&, d] {
            CudaDevice& device = *owned[d];
            if (!device.bindToCurrentThread()) ++failures[d];
            for (int round = 0; round < 4; ++round) {
                std::vector<OutOfCoreRef> placed;
                for (const auto& image : images) {
                    placed.push_back(device.allocateOutOfCoreMemory(image));
                    if (placed.back().isEmpty()) ++failures[d];
                }
                void* shared = host.data() + kImages * 4096 + (round % kImages) * 4096;
                if (!device.registerSharedPinnedMemory(shared, 4096)) ++failures[d];
                for (auto& reference : placed) {
                    if (!device.freeOutOfCoreMemory(reference)) ++failures[d];
                }
                if (!device.unregisterSharedPinnedMemory(shared)) ++failures[d];
            }
            if (!device.unbindFromCurrentThread()) ++failures[d];
        });
    }
    for (auto& thread : threads) thread.join();
    setOutOfCoreSettings(nullptr);
    EXPECT_EQ(failures, std::vector<int>(kDevices, 0));
    EXPECT_EQ(getOutOfCoreMemoryUsed(), 0u);
    owned.clear();
}

}  // namespace
