// Prefix sums through the host's launches equal std::exclusive_scan, whatever the worker count.
#include "HostLaunchFixture.h"

#include <numeric>
#include <random>

using namespace Veltra;

namespace {

// Checks the host's prefix sum against reference sums, at sizes around the 2048-value block, and
// its scan kernel on a single small block. The launches work on whole blocks, so scan() uploads
// its values with room up to the next multiple of 2048, as computed here: 1 gives 2048, 2048
// stays, 2049 gives 4096. It sums in place with a scratch buffer sized by the table, then reads
// back just the values the caller passed.
uint64_t paddedCount(uint64_t count) { return (count + 2047) / 2048 * 2048; }

class PrefixSumTest : public HostLaunchTest {
protected:
    std::vector<float> scan(const std::vector<float>& values) {
        const uint64_t n = values.size();
        DeviceMemory data = upload(values, (paddedCount(n) - n) * 4);
        DeviceMemory scratch = allocate(CudaKernelTable::prefixSumScratchSize(n));
        EXPECT_TRUE(table->prefixSum(data.address, 0, n, scratch.address, 0));
        return download<float>(data, n);
    }
};

TEST_F(PrefixSumTest, IntegerValuesSumExactly) {
    // The sizes sit at the edges of the blocking: one value, one full block, one value more, and
    // 2048 x 2048 + 1. The largest sum is about 12.6 million, below 2^24 = 16777216, so every
    // partial sum is an exact float and equality is fair.
    for (uint64_t count : {uint64_t(1), uint64_t(2048), uint64_t(2049), uint64_t(4194305)}) {
        std::vector<float> values(count);
        for (uint64_t i = 0; i < count; ++i) values[i] = float(i % 7);
        std::vector<float> expected(count);
        std::exclusive_scan(values.begin(), values.end(), expected.begin(), 0.0f);
        const std::vector<float> result = scan(values);
        uint64_t mismatches = 0;
        for (uint64_t i = 0; i < count; ++i) mismatches += result[i] != expected[i];
        EXPECT_EQ(mismatches, 0u) << count << " values";
    }
}

TEST_F(PrefixSumTest, FloatSumsStayWithinOneMillionthOfADoubleReference) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (uint64_t count : {uint64_t(2049), uint64_t(4194305)}) {
        std::vector<float> values(count);
        for (float& v : values) v = uniform(random);
        const std::vector<float> result = scan(values);
        double reference = 0.0, worst = 0.0;
        for (uint64_t i = 0; i < count; ++i) {
            // The reference is compared before values[i] is added, which makes it an exclusive
            // sum. While it is still zero there is nothing to divide by, so those entries are
            // skipped.
            if (reference > 0.0) worst = std::max(worst, std::abs(result[i] - reference) / reference);
            reference += values[i];
        }
        EXPECT_LT(worst, 1e-6) << count << " values";
    }
}

TEST_F(PrefixSumTest, TheResultIsTheSameOnOneWorkerAsOnFour) {
    std::vector<float> values(3 * 2048 + 5);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(0.0f, 10.0f);
    for (float& v : values) v = uniform(random);
    const std::vector<float> four = scan(values);
    restart(1);
    const std::vector<float> one = scan(values);
    // Compares bits, not values within a tolerance: float addition depends on grouping, so the
    // order of the sums must not follow the number of workers.
    EXPECT_EQ(std::memcmp(four.data(), one.data(), four.size() * 4), 0);
}

TEST_F(PrefixSumTest, ValuesThatDoNotFillTheirLastBlockFailTheLaunch) {
    const DeviceMemory data = upload(std::vector<float>(2049, 1.0f));  // not padded to 4096 values
    // The scratch has its proper size, which leaves the missing padding as the reason for the
    // failure.
    const DeviceMemory scratch = allocate(CudaKernelTable::prefixSumScratchSize(2049));
    EXPECT_FALSE(table->prefixSum(data.address, 0, 2049, scratch.address, 0));
}

// A block scans two values per thread: the PMC seeding scans its few block sums with one small block.
TEST_F(PrefixSumTest, ASmallBlockScansTwoValuesPerThread) {
    DeviceMemory data = upload(std::vector<float>{3, 1, 4, 1, 5, 9});
    DeviceMemory total = allocate(4);
    CUdeviceptr values = data.address, sums = total.address;
    void* parameters[] = {&values, &sums};
    KernelFunction scanKernel{"kPrefixSumScan", "kPrefixSumScan"};
    ASSERT_TRUE(device->findKernel(scanKernel));
    // One block of two threads takes the first four values: 3, 1, 4, 1 become 0, 3, 4, 8 and their
    // sum 9 goes to the total. The last two, 5 and 9, lie beyond the block and must stay as they
    // were.
    ASSERT_TRUE(device->launchKernel(scanKernel, 1, 2, 8 * 2 + 4, parameters, true));
    EXPECT_EQ(download<float>(data, 6), (std::vector<float>{0, 3, 4, 8, 5, 9}));
    EXPECT_EQ(download<float>(total, 1)[0], 9.0f);
}

}  // namespace
