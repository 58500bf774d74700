// The deep-image data of a bound device: buffer sizing, the two phases of the "cuDeep" block, the bin upload,
// slice transfers and their failures.
#include "DeviceFixture.h"

#include <cstring>
#include <numeric>

#include "devices/DeviceDeepImageData.h"
#include "render/integration/RenderFilmData.h"

using namespace Veltra;

namespace {

// Each test starts with a bound device, a loaded module and the "cuDeep" global found, but with no
// deep buffers yet. The tests then compare the record's own buffers with the bytes that the
// kernels would read from the global.
class DeepImageDataTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device = &boundDevice();
        ASSERT_TRUE(loadTestModule(*device));
        deep = std::make_unique<DeviceDeepImageData>(*device);
        // The lookup needs the loaded module. Without it setupDeepData can't publish its
        // parameters and fails, as FailuresAreLoggedAndLeaveNoBuffers shows.
        ASSERT_TRUE(deep->findGlobal());
    }
    void TearDown() override {
        // The record frees its buffers when it is destroyed and was built on the device, so it has
        // to go before the base class unloads the module, unbinds and destroys the device.
        deep.reset();
        DeviceTest::TearDown();
    }

    // The decoded block: the flag at byte 0, three zero bytes, three 4-byte values at 4, 8 and 12,
    // then six 8-byte values from 16 to 63. The "before" addresses are set until the bins are
    // uploaded, the "after" ones from then on.
    struct Block {
        uint8_t flag;
        uint32_t param3, count, param2;
        uint64_t pixels, binsBefore, countsBefore, binsAfter, countsAfter, tail;
    };
    Block published() const {
        const auto bytes = cpuDriverGlobalBytes(device->module, "cuDeep");
        EXPECT_TRUE(bytes && bytes->size() == 64);
        Block b{};
        // The expectation above doesn't leave the function, so a global that isn't found gives an
        // all-zero block instead of reading through an empty result.
        if (!bytes) return b;
        const uint8_t* p = bytes->data();
        b.flag = p[0];
        EXPECT_EQ(p[1] | p[2] | p[3], 0);
        std::memcpy(&b.param3, p + 4, 4);
        std::memcpy(&b.count, p + 8, 4);
        std::memcpy(&b.param2, p + 12, 4);
        std::memcpy(&b.pixels, p + 16, 8);
        std::memcpy(&b.binsBefore, p + 24, 8);
        std::memcpy(&b.countsBefore, p + 32, 8);
        std::memcpy(&b.binsAfter, p + 40, 8);
        std::memcpy(&b.countsAfter, p + 48, 8);
        std::memcpy(&b.tail, p + 56, 8);
        return b;
    }

    // The larger of the two sizes sits at index 1 for pixels and at index 0 for bins, so code that
    // looks at one index alone gets a buffer too small. For film(4, 256, 128, 64) the pairs are
    // 128/256, 128/64 and 64/64, and the buffers must come to 256 + 128 + 64 = 448 bytes.
    static DeepFilmDescription film(uint32_t count, uint64_t pixels, uint64_t bins, uint64_t counts) {
        DeepFilmDescription d;
        d.deepCount = count;
        d.deepParam2 = 16;
        d.deepParam3 = 0x3F000000;
        d.pixelBytes[0] = pixels / 2;
        d.pixelBytes[1] = pixels;
        d.binsBytes[0] = bins;
        d.binsBytes[1] = bins / 2;
        d.countsBytes[0] = counts;
        d.countsBytes[1] = counts;
        return d;
    }

    // Counts only what was logged since the call log was enabled, so a test enables it just before
    // the calls it wants to measure.
    static int calls(const std::string& function) {
        int n = 0;
        for (const CpuDriverCall& call : cpuDriverCallLog()) n += call.function == function;
        return n;
    }

    CudaDevice* device = nullptr;
    std::unique_ptr<DeviceDeepImageData> deep;
};

TEST_F(DeepImageDataTest, TheFilmLayoutGivesTheDeepParametersAndBufferSizes) {
    RenderFilmDataPod pod{};
    pod.maxDepthSamples = 8;
    pod.seedSamplesPerPixel = 32;
    // The tolerance is passed on as its bit pattern, not converted to an integer: 0.5f has the
    // bits 0x3F000000.
    pod.depthTolerance = 0.5f;
    pod.deepValueScratchBytes = 1;
    pod.deepSliceValueBytes = 2;
    pod.deepDepthBytes = 3;
    pod.deepSliceDepthBytes = 4;
    pod.deepCountScratchBytes = 5;
    pod.deepSliceCountBytes = 6;
    const DeepFilmDescription d = deepFilmDescription(pod);
    EXPECT_EQ(d.deepCount, 8u);
    EXPECT_EQ(d.deepParam2, 32u);
    EXPECT_EQ(d.deepParam3, 0x3F000000u);
    // One sum checks both entries and their order: 1 + 10 x 2 = 21, whereas swapped entries would
    // give 2 + 10 x 1 = 12. The next two lines work the same way.
    EXPECT_EQ(d.pixelBytes[0] + 10 * d.pixelBytes[1], 21u);
    EXPECT_EQ(d.binsBytes[0] + 10 * d.binsBytes[1], 43u);
    EXPECT_EQ(d.countsBytes[0] + 10 * d.countsBytes[1], 65u);
}

TEST_F(DeepImageDataTest, AFilmWithoutDeepDataPublishesAnEmptyBlock) {
    // A filled block comes first, so the zeros below prove that the empty description clears what
    // an earlier film left behind.
    ASSERT_TRUE(deep->setupDeepData(film(4, 256, 128, 64)));
    ASSERT_TRUE(deep->setupDeepData(DeepFilmDescription{}));
    const Block b = published();
    EXPECT_EQ(b.flag, 0u);
    EXPECT_EQ(b.count | b.param2, 0u);
    EXPECT_EQ(b.pixels | b.binsBefore | b.countsBefore | b.binsAfter | b.countsAfter | b.tail, 0u);
    EXPECT_EQ(deep->deepBytes(), 0u);
}

TEST_F(DeepImageDataTest, BuffersHoldTheLargerSizeAndGrowOnlyWhenNeeded) {
    ASSERT_TRUE(deep->setupDeepData(film(4, 256, 128, 64)));
    Block b = published();
    EXPECT_EQ(b.flag, 1u);
    EXPECT_EQ(b.count, 4u);
    EXPECT_EQ(b.param2, 16u);
    EXPECT_EQ(b.param3, 0x3F000000u);
    EXPECT_EQ(b.pixels, deep->pixelBuffer.address);
    EXPECT_EQ(b.binsBefore, deep->binsBuffer.address);
    EXPECT_EQ(b.countsBefore, deep->countsBuffer.address);
    // Before any upload the second pair of slots stays zero; the phase shows in which pair holds
    // the addresses.
    EXPECT_EQ(b.binsAfter | b.countsAfter, 0u);
    EXPECT_EQ(deep->pixelBuffer.size, 256u);
    EXPECT_EQ(deep->binsBuffer.size, 128u);
    EXPECT_EQ(deep->deepBytes(), 256u + 128 + 64);

    setCpuDriverCallLogEnabled(true);
    // Each size is half of what the buffers already hold, so they are kept as they are, with no
    // allocation and no shrinking.
    ASSERT_TRUE(deep->setupDeepData(film(4, 128, 64, 32)));
    EXPECT_EQ(calls("cuMemAlloc_v2"), 0);
    EXPECT_EQ(deep->pixelBuffer.size, 256u);
    // Only the pixels outgrow their buffer (512 over 256). Bins and counts still fit, hence
    // exactly one allocation.
    ASSERT_TRUE(deep->setupDeepData(film(4, 512, 64, 32)));
    EXPECT_EQ(calls("cuMemAlloc_v2"), 1);
    EXPECT_EQ(deep->pixelBuffer.size, 512u);
}

TEST_F(DeepImageDataTest, UploadedBinsMoveToTheSecondPairOfSlotsOncePerSlice) {
    ASSERT_TRUE(deep->setupDeepData(film(4, 256, 128, 64)));
    std::vector<uint8_t> bins(128), counts(64);
    // The two arrays start from different values, so bins and counts written to each other's
    // buffer would show.
    std::iota(bins.begin(), bins.end(), uint8_t{1});
    std::iota(counts.begin(), counts.end(), uint8_t{7});
    ASSERT_TRUE(deep->uploadDeepBins(bins.data(), bins.size(), counts.data(), counts.size()));
    Block b = published();
    EXPECT_EQ(b.binsBefore | b.countsBefore, 0u);
    EXPECT_EQ(b.binsAfter, deep->binsBuffer.address);
    EXPECT_EQ(b.countsAfter, deep->countsBuffer.address);
    // The accessors give a zero address in the second phase, although binsBuffer and countsBuffer
    // keep their memory and addresses.
    EXPECT_EQ(deep->bins().address | deep->counts().address, 0u);
    std::vector<uint8_t> back(128);
    ASSERT_TRUE(device->copyMemory(back.data(), deep->binsBuffer, false));
    EXPECT_EQ(back, bins);

    setCpuDriverCallLogEnabled(true);
    // The repeated upload in the same slice reports success but copies nothing, because the bins
    // are already on the device.
    ASSERT_TRUE(deep->uploadDeepBins(bins.data(), bins.size(), counts.data(), counts.size()));
    EXPECT_EQ(calls("cuMemcpyHtoD_v2"), 0);

    // The next film slice starts in the first phase again.
    ASSERT_TRUE(deep->setupDeepData(film(4, 256, 128, 64)));
    EXPECT_EQ(published().binsBefore, deep->binsBuffer.address);
    EXPECT_EQ(deep->bins().address, deep->binsBuffer.address);
}

TEST_F(DeepImageDataTest, BinsLargerThanTheirBufferAreRefusedAndEmptyTheRecord) {
    ASSERT_TRUE(deep->setupDeepData(film(4, 256, 128, 64)));
    // One byte more than the 128-byte bins buffer; the counts fit exactly. One array that doesn't
    // fit is enough to refuse the upload and drop all three buffers.
    std::vector<uint8_t> bins(129), counts(64);
    EXPECT_FALSE(deep->uploadDeepBins(bins.data(), bins.size(), counts.data(), counts.size()));
    EXPECT_EQ(log.count("device 0: failed to copy the deep bins/counts"), 1);
    EXPECT_EQ(deep->deepBytes(), 0u);
    EXPECT_EQ(deep->deepCount, 0u);
    // The kernels are not left with the freed buffers' addresses.
    const Block b = published();
    EXPECT_EQ(b.flag, 0u);
    EXPECT_EQ(b.pixels | b.binsBefore | b.countsBefore, 0u);
}

TEST_F(DeepImageDataTest, SlicesTravelBothWaysAndEachArrayReportsItsOwnFailure) {
    ASSERT_TRUE(deep->setupDeepData(film(4, 256, 128, 64)));
    // A different fill value for each array, so a slice that ends up in the wrong buffer is
    // noticed on the way back.
    std::vector<uint8_t> pixels(256, 3), bins(128, 4), counts(64, 5);
    ASSERT_TRUE(deep->transferDeepSlice({pixels.data(), 256, bins.data(), 128, counts.data(), 64}, true));
    std::vector<uint8_t> pixelsBack(256), binsBack(128), countsBack(64);
    // The flag gives the direction: true copies to the device, false copies back to the host
    // arrays.
    ASSERT_TRUE(deep->transferDeepSlice({pixelsBack.data(), 256, binsBack.data(), 128, countsBack.data(), 64}, false));
    EXPECT_EQ(pixelsBack, pixels);
    EXPECT_EQ(binsBack, bins);
    EXPECT_EQ(countsBack, counts);

    struct Case {
        DeepSliceArrays slice;
        const char* message;
    };
    // Large enough for the longest length used below, so the lengths overrun the device buffers
    // but never the host memory.
    std::vector<uint8_t> big(512);
    const Case cases[] = {
        {{big.data(), 512, bins.data(), 128, counts.data(), 64}, "device 0: failed to upload film slice"},
        {{pixels.data(), 256, big.data(), 129, counts.data(), 64}, "device 0: failed to upload bins slice"},
        {{pixels.data(), 256, bins.data(), 128, big.data(), 65}, "device 0: failed to upload counts slice"},
    };
    for (const Case& c : cases) {
        // Downloads are refused with the same text as uploads, so one message serves both
        // directions.
        for (bool toDevice : {true, false}) {
            log.clear();
            EXPECT_FALSE(deep->transferDeepSlice(c.slice, toDevice));
            EXPECT_EQ(log.count(c.message), 1) << c.message;
        }
    }
}

TEST_F(DeepImageDataTest, FailuresAreLoggedAndLeaveNoBuffers) {
    // No single buffer is larger than 300 bytes, but together they need 448. Whatever was
    // allocated before the failure must be released again, which the zero deepBytes below
    // confirms.
    limitCpuDriverAllocations(300);
    EXPECT_FALSE(deep->setupDeepData(film(4, 256, 128, 64)));
    clearCpuDriverFaults();
    EXPECT_EQ(log.count("device 0: failed to allocate deep pixel buffers"), 1);
    EXPECT_EQ(deep->deepBytes(), 0u);
    EXPECT_EQ(deep->deepCount, 0u);

    // The allocation limit is lifted by now, so this second failure comes from publishing the
    // block, after which the buffers must be gone as well.
    DeviceDeepImageData unbound(*device);  // "cuDeep" never looked up
    EXPECT_FALSE(unbound.setupDeepData(film(4, 256, 128, 64)));
    EXPECT_EQ(log.count("device 0: failed to upload the deep params"), 1);
    EXPECT_EQ(unbound.deepBytes(), 0u);
}

TEST_F(DeepImageDataTest, DestructionFreesTheBuffers) {
    ASSERT_TRUE(deep->setupDeepData(film(4, 256, 128, 64)));
    deep.reset();
    // Only linear memory is checked, because the module is still loaded and its globals are still
    // listed.
    for (const CpuAllocationInfo& a : cpuDriverAllocations()) EXPECT_NE(a.kind, CpuAllocationKind::linear);
}

}  // namespace
