// Render threads use the driver at the same time: each with its own context, memory, module and launches.
#include "DriverFixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Runs four threads against one driver with two devices, each with its own context, module, pinned
// memory and buffers. Failed calls and wrong values add to one atomic counter, which is checked
// after all threads have joined, together with the list of allocations being empty.
class Concurrency : public DriverTest {};

TEST_F(Concurrency, ThreadsWithTheirOwnContextsDoNotDisturbEachOther) {
    start({testDevice(), testDevice()}, 4);
    std::atomic<int> failures{0};
    auto renderThread = [&](int index) {
        auto check = [&](CUresult r) {
            if (r != 0) ++failures;
            return r == 0;
        };
        CUcontext c = nullptr;
        // Indices 0 and 2 share device 0, while 1 and 3 share device 1.
        if (!check(drv().cuCtxCreate_v2(&c, 12, index % 2))) return;
        const std::string image = encodeCpuModuleImage(testKernelSet);
        CUmodule module = nullptr;
        CUfunction add = nullptr;
        check(drv().cuModuleLoadData(&module, image.data()));
        check(drv().cuModuleGetFunction(&add, module, "kPrefixSumAdd"));
        std::vector<char> pinned(4096);
        check(drv().cuMemHostRegister_v2(pinned.data(), pinned.size(), 3));
        for (int round = 0; round < 20; ++round) {
            CUdeviceptr buffer = 0;
            // Size and value differ per thread, so another thread's data would show as a wrong
            // value. Index 1 expects 576 elements of value 2, launched as (576 + 63) / 64 = 9
            // groups.
            uint32_t count = 512 + 64 * uint32_t(index), value = uint32_t(index + 1);
            if (!check(drv().cuMemAlloc_v2(&buffer, count * 4))) break;
            void* parameters[] = {&buffer, &count, &value};
            check(drv().cuLaunchKernel(add, (count + 63) / 64, 1, 1, 64, 1, 1, 0, nullptr, parameters, nullptr));
            check(drv().cuCtxSynchronize());
            std::vector<uint32_t> values(count);
            check(drv().cuMemcpyDtoH_v2(values.data(), buffer, count * 4));
            for (uint32_t v : values)
                if (v != value) ++failures;
            check(drv().cuMemFree_v2(buffer));
            // The result is dropped; the call lists allocations while other threads may be
            // changing them.
            cpuDriverAllocations();
        }
        check(drv().cuMemHostUnregister(pinned.data()));
        check(drv().cuModuleUnload(module));
        check(drv().cuCtxDestroy_v2(c));
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(renderThread, i);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(cpuDriverAllocations().empty());
}

}  // namespace
