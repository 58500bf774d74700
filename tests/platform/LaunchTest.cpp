// Launches: the body registered under the kernel's name runs with the launch's parameters and shape, over
// the configured workers, and a bounds fault inside it becomes a sticky 719 of its context.
#include "DriverFixture.h"

#include "cuda_driver/CpuLaunchStop.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Launches kernels on the CPU driver and checks what their bodies see, how the blocks are split
// among workers and how faults surface. Most tests register a body with scriptCpuKernel, take a
// handle from function(), launch, and then examine what the body stored in the test's locals.
// Bodies can run on several threads at once, so locals written from many blocks are guarded by a
// mutex or are atomic. The cached module belongs to the context it was loaded in, so a test that
// restarts the driver or replaces the context clears it before it asks for a function again.
class Launches : public DriverTest {
protected:
    // Loads the module on first use and takes later handles from that same module. It returns a
    // value, so it can only use EXPECT: a failed lookup is reported and the null handle goes on to
    // the launch.
    CUfunction function(const char* name) {
        if (!module) module = loadModule();
        CUfunction f = nullptr;
        EXPECT_EQ(drv().cuModuleGetFunction(&f, module, name), 0);
        return f;
    }

    // Launches kPrefixSumAdd(buffer, count, value) over count elements in blocks of 64 threads.
    CUresult addToElements(CUdeviceptr buffer, uint32_t count, uint32_t value) {
        // The launch takes the address of each argument, in the kernel's parameter order, not the
        // values themselves.
        void* parameters[] = {&buffer, &count, &value};
        // The block count rounds up: 1000 elements give (1000 + 63) / 64 = 16 blocks, or 1024
        // threads. The 24 threads beyond count must leave memory alone, which is why count is
        // passed to the kernel too.
        return drv().cuLaunchKernel(function("kPrefixSumAdd"), (count + 63) / 64, 1, 1, 64, 1, 1, 0, nullptr,
                                    parameters, nullptr);
    }

    // Null means that the next function() call loads a module. start() resets the context but not
    // this field.
    CUmodule module = nullptr;
};

TEST_F(Launches, AScriptedKernelReceivesItsParametersAndShapeExactly) {
    // One copy is taken per call of the body, so the comparisons can run on the test's own thread
    // after the launch.
    struct Seen {
        uint32_t grid[3], block[3], shared;
        CUdeviceptr pointer;
        int32_t number;
        uint8_t flag;
        uint8_t block16[16];
        size_t sharedSpan;
    };
    // Guards both seen and blocks, since two workers may be in the body at the same time.
    std::mutex mutex;
    std::vector<Seen> seen;
    // A multiset keeps duplicates, so a block that is handed out twice makes the final comparison
    // fail; a set would hide it.
    std::multiset<uint64_t> blocks;
    // The list gives the byte size of each parameter in order: an 8-byte pointer, a 4-byte
    // integer, a 1-byte flag and a 16-byte block. The body reads them back by index.
    scriptCpuKernel("kCamera", {8, 4, 1, 16}, [&](const CpuKernelLaunch& launch, const CpuBlockRange& range) {
        Seen s{};
        for (int axis = 0; axis < 3; ++axis) s.grid[axis] = launch.gridDim(axis), s.block[axis] = launch.blockDim(axis);
        s.shared = launch.sharedBytes();
        s.pointer = launch.parameterAs<CUdeviceptr>(0);
        s.number = launch.parameterAs<int32_t>(1);
        s.flag = launch.parameterAs<uint8_t>(2);
        std::memcpy(s.block16, launch.parameter(3), 16);
        s.sharedSpan = range.sharedMemory.size();
        std::lock_guard lock(mutex);
        seen.push_back(s);
        for (uint64_t b = range.begin; b < range.end; ++b) blocks.insert(b);
    });

    // This address is only carried through and never accessed. It needs more than 32 bits, so a
    // truncated parameter would show, just as the negative number shows a lost sign.
    CUdeviceptr pointer = 0x123456789abcULL;
    int32_t number = -77;
    uint8_t flag = 1;
    uint8_t block16[16];
    for (int i = 0; i < 16; ++i) block16[i] = uint8_t(200 + i);
    void* parameters[] = {&pointer, &number, &flag, block16};
    ASSERT_EQ(drv().cuLaunchKernel(function("kCamera"), 5, 3, 2, 8, 4, 2, 96, nullptr, parameters, nullptr), 0);
    ASSERT_EQ(drv().cuCtxSynchronize(), 0);

    // Without this check the loop below would pass when the body had never run.
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        EXPECT_EQ(s.grid[0], 5u);
        EXPECT_EQ(s.grid[1], 3u);
        EXPECT_EQ(s.grid[2], 2u);
        EXPECT_EQ(s.block[0], 8u);
        EXPECT_EQ(s.block[1], 4u);
        EXPECT_EQ(s.block[2], 2u);
        EXPECT_EQ(s.shared, 96u);
        EXPECT_EQ(s.sharedSpan, 96u);
        EXPECT_EQ(s.pointer, pointer);
        EXPECT_EQ(s.number, -77);
        EXPECT_EQ(s.flag, 1);
        EXPECT_EQ(std::memcmp(s.block16, block16, 16), 0);
    }
    // The grid of 5 x 3 x 2 has 30 blocks, which ranges number linearly from 0 to 29 across all
    // three axes.
    std::multiset<uint64_t> expected;
    for (uint64_t b = 0; b < 30; ++b) expected.insert(b);
    EXPECT_EQ(blocks, expected);  // every block exactly once
}

TEST_F(Launches, TheBlocksAreSpreadOverAtMostTheConfiguredWorkers) {
    for (unsigned workers : {1u, 3u}) {
        start({testDevice()}, workers);
        // The module was loaded before start() reconfigured the driver, so its handle must not be
        // used with the new context.
        module = nullptr;
        std::mutex mutex;
        std::set<std::thread::id> threads;
        uint64_t visited = 0;
        scriptCpuKernel("kCamera", {}, [&](const CpuKernelLaunch& launch, const CpuBlockRange& range) {
            EXPECT_EQ(launch.workerCount(), workers);
            // The pause makes each chunk last long enough for other workers to take part. The test
            // still demands only an upper bound, because scheduling decides how many really join.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            visited += range.end - range.begin;
        });
        // There is no synchronize before the checks, so they rely on the launch having finished
        // its blocks when it returns. The body also refers to locals that end with this loop pass.
        ASSERT_EQ(drv().cuLaunchKernel(function("kCamera"), 256, 1, 1, 32, 1, 1, 0, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(visited, 256u);
        EXPECT_LE(threads.size(), workers);
        // A single worker means the launching thread runs the body itself instead of handing it to
        // another thread.
        if (workers == 1) {
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
        }
    }
}

// A thread's stop flag cuts its launches short between chunks, on one worker or several; the launch still
// answers 0, and another thread's launches are not affected.
TEST_F(Launches, AStopFlagEndsTheLaunchingThreadsLaunchesBetweenChunks) {
    for (unsigned workers : {1u, 4u}) {
        start({testDevice()}, workers);
        module = nullptr;
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> visited{0};
        // The first chunk to finish raises the flag. Chunks that other workers already hold still
        // run to their end, so the number of visited blocks varies and is only bounded below.
        scriptCpuKernel("kCamera", {}, [&](const CpuKernelLaunch&, const CpuBlockRange& range) {
            visited += range.end - range.begin;
            stop = true;
        });
        setCpuDriverLaunchStop(&stop);
        EXPECT_EQ(drv().cuLaunchKernel(function("kCamera"), 4096, 1, 1, 32, 1, 1, 0, nullptr, nullptr, nullptr), 0);
        EXPECT_GT(visited.load(), 0u) << workers;
        // Less than half, 2048 of 4096 blocks, leaves ample room for chunks that were in progress
        // when the flag was raised.
        EXPECT_LT(visited.load(), 4096u / 2) << workers;
        // The flag is still true here, so the next launch is complete only because the pointer is
        // taken away. It must also be gone before stop leaves scope at the end of the pass.
        setCpuDriverLaunchStop(nullptr);
        visited = 0;
        EXPECT_EQ(drv().cuLaunchKernel(function("kCamera"), 4096, 1, 1, 32, 1, 1, 0, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(visited.load(), 4096u) << workers;
    }
}

// Workers take small chunks of equal size, and the last blocks one at a time, so that none of them is left
// waiting at a launch's end for another that took a large chunk last.
TEST_F(Launches, BlocksAreHandedOutInSmallChunksAndTheLastOnesOneByOne) {
    constexpr unsigned workers = 4;
    constexpr uint64_t blocks = 4096;
    start({testDevice()}, workers);
    module = nullptr;
    std::mutex mutex;
    std::vector<std::pair<uint64_t, uint64_t>> chunks;
    scriptCpuKernel("kCamera", {}, [&](const CpuKernelLaunch&, const CpuBlockRange& range) {
        std::lock_guard lock(mutex);
        chunks.emplace_back(range.begin, range.end);
    });
    ASSERT_EQ(drv().cuLaunchKernel(function("kCamera"), unsigned(blocks), 1, 1, 32, 1, 1, 0, nullptr, nullptr,
                                   nullptr),
              0);
    // Workers record chunks in the order they reach the lock, so they are sorted by first block
    // before the tiling is checked.
    std::sort(chunks.begin(), chunks.end());
    uint64_t next = 0;
    for (const auto& [begin, end] : chunks) {
        EXPECT_EQ(begin, next);  // every block exactly once, in chunks that tile the grid
        // The limit is 4096 / (4 * 64) = 16 blocks in a chunk.
        EXPECT_LE(end - begin, blocks / (workers * 64)) << "chunk at " << begin;
        next = end;
    }
    EXPECT_EQ(next, blocks);
    // Keeps the unsigned subtraction in the loop below from wrapping around when there are too few
    // chunks.
    ASSERT_GE(chunks.size(), size_t(workers));
    // With four workers the last four chunks must be the single blocks 4092 to 4095.
    for (size_t i = chunks.size() - workers; i < chunks.size(); ++i)
        EXPECT_EQ(chunks[i].second - chunks[i].first, 1u) << "chunk at " << chunks[i].first;
    // Fewer than 1024 chunks means that chunks hold more than four blocks on average.
    EXPECT_LT(chunks.size(), size_t(blocks / 4));  // not block by block from the start
}

TEST_F(Launches, ARegisteredKernelWorksOnTheBufferItIsGiven) {
    CUdeviceptr buffer = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&buffer, 1000 * 4), 0);
    // The buffer is never cleared here: new device memory reads as zero, so the two launches leave
    // 0 + 5 + 2 = 7 in each element.
    ASSERT_EQ(addToElements(buffer, 1000, 5), 0);
    ASSERT_EQ(addToElements(buffer, 1000, 2), 0);
    ASSERT_EQ(drv().cuCtxSynchronize(), 0);
    std::vector<uint32_t> values(1000);
    ASSERT_EQ(drv().cuMemcpyDtoH_v2(values.data(), buffer, 4000), 0);
    EXPECT_EQ(std::count(values.begin(), values.end(), 7u), 1000);
}

TEST_F(Launches, WritingPastItsBufferMakesTheNextSynchronizeAnswer719) {
    CUdeviceptr buffer = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&buffer, 100 * 4), 0);
    // 101 elements take two blocks, and element 100 at byte 400 is the first one outside the
    // 400-byte buffer.
    ASSERT_EQ(addToElements(buffer, 101, 1), 0);  // the launch itself runs to its end
    EXPECT_EQ(drv().cuCtxSynchronize(), 719);
    EXPECT_EQ(drv().cuCtxSynchronize(), 719);  // sticky
    // These 10 elements would fit the buffer. The launch is refused because the context has
    // already faulted.
    EXPECT_EQ(addToElements(buffer, 10, 1), 719);
    EXPECT_FALSE(cpuDriverFaultText(context).empty());
    EXPECT_TRUE(cpuDriverContexts().front().faulted);

    // Other contexts are unaffected, and destroying the faulted one ends the fault.
    ASSERT_EQ(drv().cuCtxDestroy_v2(context), 0);
    // The cached module was loaded in the destroyed context, so it must be cleared before
    // function() is used after this point.
    ASSERT_EQ(drv().cuCtxCreate_v2(&context, 12, 0), 0);
    EXPECT_EQ(drv().cuCtxSynchronize(), 0);
}

TEST_F(Launches, AccessesAreCheckedAfterEarlierGoodOnesAndAcrossLaunches) {
    CUdeviceptr buffer = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&buffer, 64), 0);
    scriptCpuKernel("kPick", {8, 8}, [](const CpuKernelLaunch& launch, const CpuBlockRange&) {
        const auto base = launch.parameterAs<CUdeviceptr>(0);
        const auto offset = launch.parameterAs<uint64_t>(1);
        // This store succeeds first, so the second one is checked when the thread has already
        // resolved the allocation.
        launch.store(base, uint32_t(1));
        launch.store(base + offset, uint32_t(2));
    });
    const CUfunction f = function("kPick");
    auto run = [&](uint64_t offset) {
        void* parameters[] = {&buffer, &offset};
        EXPECT_EQ(drv().cuLaunchKernel(f, 1, 1, 1, 1, 1, 1, 0, nullptr, parameters, nullptr), 0);
        return drv().cuCtxSynchronize();
    };
    // A 4-byte store at offset 60 ends exactly at byte 64, the last position that fits.
    EXPECT_EQ(run(60), 0);
    ASSERT_EQ(drv().cuMemFree_v2(buffer), 0);
    EXPECT_EQ(run(0), 719);  // the same thread resolved this range in the launch before; it is gone now

    // The fault is sticky, so the next case needs a new context and with it a new module and
    // function handle. The scripted body stays registered.
    ASSERT_EQ(drv().cuCtxDestroy_v2(context), 0);
    ASSERT_EQ(drv().cuCtxCreate_v2(&context, 12, 0), 0);
    module = nullptr;
    ASSERT_EQ(drv().cuMemAlloc_v2(&buffer, 64), 0);
    const CUfunction again = function("kPick");
    uint64_t offset = 61;  // the second store reaches one byte past the end
    void* parameters[] = {&buffer, &offset};
    ASSERT_EQ(drv().cuLaunchKernel(again, 1, 1, 1, 1, 1, 1, 0, nullptr, parameters, nullptr), 0);
    EXPECT_EQ(drv().cuCtxSynchronize(), 719);
}

TEST_F(Launches, TheExtentOfAnAddressIsWhatRemainsOfItsAllocation) {
    CUdeviceptr buffer = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&buffer, 64), 0);
    std::vector<size_t> extents;
    scriptCpuKernel("kPick", {8}, [&](const CpuKernelLaunch& launch, const CpuBlockRange&) {
        const auto base = launch.parameterAs<CUdeviceptr>(0);
        // One block means one call of the body, so the vector needs no lock. The expected extents
        // are 64 - 0, 64 - 1 and 64 - 63.
        for (uint64_t offset : {0, 1, 63}) extents.push_back(launch.deviceExtent(base + offset));
    });
    void* parameters[] = {&buffer};
    ASSERT_EQ(drv().cuLaunchKernel(function("kPick"), 1, 1, 1, 1, 1, 1, 0, nullptr, parameters, nullptr), 0);
    EXPECT_EQ(drv().cuCtxSynchronize(), 0);
    EXPECT_EQ(extents, (std::vector<size_t>{64, 63, 1}));

    // An address outside every allocation has no extent and faults the launch.
    CUdeviceptr outside = 8;
    void* again[] = {&outside};
    extents.clear();
    ASSERT_EQ(drv().cuLaunchKernel(function("kPick"), 1, 1, 1, 1, 1, 1, 0, nullptr, again, nullptr), 0);
    EXPECT_EQ(drv().cuCtxSynchronize(), 719);
    // front() needs a non-empty vector. Only the first entry is compared, which leaves open
    // whether the body goes on after the fault.
    ASSERT_FALSE(extents.empty());
    EXPECT_EQ(extents.front(), 0u);
}

TEST_F(Launches, AKernelThatThrowsFailsItsContext) {
    scriptCpuKernel("kPick", {},
                    [](const CpuKernelLaunch&, const CpuBlockRange&) { throw std::runtime_error("boom"); });
    // The exception does not leave the launch, which answers 0. It shows up at the next
    // synchronize, with its message kept in the fault text.
    ASSERT_EQ(drv().cuLaunchKernel(function("kPick"), 4, 1, 1, 1, 1, 1, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(drv().cuCtxSynchronize(), 719);
    EXPECT_NE(cpuDriverFaultText(context).find("boom"), std::string::npos);
}

TEST_F(Launches, KernelsReadTheModulesGlobalsAndTextures) {
    CUdeviceptr params = 0, buffer = 0;
    size_t bytes = 0;
    // This call must come first, because it loads the module that the global and texture lookups
    // below use.
    const CUfunction f = function("kPick");
    ASSERT_EQ(drv().cuModuleGetGlobal_v2(&params, &bytes, module, "cuParams"), 0);
    const uint32_t marker = 0xC0FFEE;
    ASSERT_EQ(drv().cuMemcpyHtoD_v2(params + 4, &marker, 4), 0);
    ASSERT_EQ(drv().cuMemAlloc_v2(&buffer, 64), 0);
    CUtexref t = nullptr;
    ASSERT_EQ(drv().cuModuleGetTexRef(&t, module, "floatdata_tex"), 0);
    ASSERT_EQ(drv().cuTexRefSetFormat(t, cudaFormat::float32, 1), 0);
    const float values[4] = {0.5f, 1.5f, 2.5f, 3.5f};
    // The texture's data starts at byte 16, behind the 16 bytes that the kernel writes as its
    // output, so the two do not overlap.
    ASSERT_EQ(drv().cuMemcpyHtoD_v2(buffer + 16, values, 16), 0);
    ASSERT_EQ(drv().cuTexRefSetAddress_v2(nullptr, t, buffer + 16, 16), 0);

    scriptCpuKernel("kPick", {8}, [](const CpuKernelLaunch& launch, const CpuBlockRange&) {
        const auto out = launch.parameterAs<CUdeviceptr>(0);
        const auto global = launch.global("cuParams");
        uint32_t read = 0;
        std::memcpy(&read, global.data() + 4, 4);
        launch.store(out, uint32_t(global.size()));
        launch.store(out + 4, read);
        // Index 2 counts elements, not bytes, and so selects 2.5f from the bound values.
        launch.store(out + 8, cpuFetchElement<float>(launch.texture("floatdata_tex"), 2));
        // This texture never gets an address, so bound() must be false and the stored word 0.
        launch.store(out + 12, uint32_t(launch.texture("bvh_tex").bound()));
    });
    void* parameters[] = {&buffer};
    ASSERT_EQ(drv().cuLaunchKernel(f, 1, 1, 1, 1, 1, 1, 0, nullptr, parameters, nullptr), 0);
    ASSERT_EQ(drv().cuCtxSynchronize(), 0);
    uint32_t out[4] = {};
    ASSERT_EQ(drv().cuMemcpyDtoH_v2(out, buffer, 16), 0);
    EXPECT_EQ(out[0], 888u);
    EXPECT_EQ(out[1], marker);
    float fetched;
    // The third word holds the bits of a float, so they are copied rather than converted as a
    // number.
    std::memcpy(&fetched, &out[2], 4);
    EXPECT_EQ(fetched, 2.5f);
    EXPECT_EQ(out[3], 0u);
}

TEST_F(Launches, BadLaunchesAreRefusedBeforeAnythingRuns) {
    bool ran = false;
    scriptCpuKernel("kCamera", {4}, [&](const CpuKernelLaunch&, const CpuBlockRange&) { ran = true; });
    const CUfunction camera = function("kCamera");
    // The module knows this name, so the lookup succeeds. No body is registered for it, so only
    // the launch answers 500.
    const CUfunction unimplemented = function("kSortBlocks");
    uint32_t value = 0;
    void* parameters[] = {&value};
    void* extra[] = {nullptr};
    auto launch = [&](CUfunction f, unsigned gx, unsigned bx, unsigned by, unsigned shared, void** params,
                      void** options) {
        return drv().cuLaunchKernel(f, gx, 1, 1, bx, by, 1, shared, nullptr, params, options);
    };
    EXPECT_EQ(launch(unimplemented, 1, 1, 1, 0, nullptr, nullptr), 500);
    EXPECT_EQ(launch(camera, 0, 1, 1, 0, parameters, nullptr), 1);
    EXPECT_EQ(launch(camera, 1, 1025, 1, 0, parameters, nullptr), 1);
    // Both axes are within the limit for one axis, but 64 * 32 = 2048 threads are too many for one
    // block.
    EXPECT_EQ(launch(camera, 1, 64, 32, 0, parameters, nullptr), 1);
    // This is 48 * 1024 + 1, one byte more than the largest accepted shared size.
    EXPECT_EQ(launch(camera, 1, 1, 1, 49153, parameters, nullptr), 1);
    EXPECT_EQ(launch(camera, 1, 1, 1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(launch(camera, 1, 1, 1, 0, parameters, extra), 1);
    EXPECT_EQ(launch(nullptr, 1, 1, 1, 0, parameters, nullptr), 400);
    EXPECT_EQ(drv().cuLaunchKernel(camera, 1, 1, 1, 1, 1, 1, 0, reinterpret_cast<CUstream>(1), parameters, nullptr),
              400);

    // A function of a module made in another context.
    CUcontext other = nullptr;
    // Creating a context also makes it current, so camera now belongs to a context that is not the
    // current one.
    ASSERT_EQ(drv().cuCtxCreate_v2(&other, 12, 0), 0);
    EXPECT_EQ(launch(camera, 1, 1, 1, 0, parameters, nullptr), 400);
    CUcontext popped;
    // Two contexts are on the stack, the new one above the fixture's. Both must go before a launch
    // finds no current context and answers 201.
    ASSERT_EQ(drv().cuCtxPopCurrent_v2(&popped), 0);
    ASSERT_EQ(drv().cuCtxPopCurrent_v2(&popped), 0);
    EXPECT_EQ(launch(camera, 1, 1, 1, 0, parameters, nullptr), 201);
    EXPECT_FALSE(ran);
}

}  // namespace
