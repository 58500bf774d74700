// The work-queue diagnostics on a bound fake device: the sample states come back one record per sample out of
// the device's 32-sample word groups, a queue's entries per block as its counts say, and the dumps log the
// counts and the queued samples at their pixels.
#include "DeviceFixture.h"

#include <cstring>
#include <functional>

#include "devices/CudaQueueDiagnostics.h"
#include "devices/CudaWorkQueue.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

constexpr uint32_t blocks = 2, block = CudaWorkQueue::blockSize;

class QueueDiagnosticsTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device = &boundDevice();
        ASSERT_TRUE(loadTestModule(*device));
        queue = std::make_unique<CudaWorkQueue>(*device);
        ASSERT_TRUE(queue->findGlobal());
        ASSERT_TRUE(queue->setupWorkQueue(blocks, 0, 1));
    }
    void TearDown() override {
        queue.reset();
        DeviceTest::TearDown();
    }

    // Word k of sample s in block b, as the kernels lay it out, is value(b, s, k).
    static uint32_t value(uint32_t b, uint32_t s, uint32_t k) { return b << 28 | s << 8 | k; }
    void writeStates(const std::function<uint32_t(uint32_t, uint32_t, uint32_t)>& word) {
        std::vector<uint32_t> words(uint64_t(blocks) * block * sampleStateWords);
        for (uint32_t b = 0; b < blocks; ++b)
            for (uint32_t s = 0; s < block; ++s)
                for (uint32_t k = 0; k < sampleStateWords; ++k)
                    words[uint64_t(b) * block * sampleStateWords + (s / 32) * 5312 + 32 * k + s % 32] = word(b, s, k);
        ASSERT_TRUE(device->copyMemory(words.data(), queue->pathState, true, 0, words.size() * 4));
    }
    // Queue q holds these entries per block.
    void writeQueue(int32_t q, std::vector<std::vector<uint16_t>> perBlock) {
        for (uint32_t b = 0; b < blocks; ++b) {
            uint32_t count = uint32_t(perBlock[b].size());
            ASSERT_TRUE(device->copyMemory(&count, queue->queueCounts, true,
                                           (uint64_t(q) * queue->maxBlocks() + b) * 4, 4));
            if (count) {
                ASSERT_TRUE(device->copyMemory(perBlock[b].data(), queue->queueEntries[q], true,
                                               uint64_t(b) * block * 2, count * 2));
            }
        }
    }

    CudaDevice* device = nullptr;
    std::unique_ptr<CudaWorkQueue> queue;
};

TEST_F(QueueDiagnosticsTest, SampleStatesAreReorderedIntoOneRecordPerSample) {
    writeStates(value);
    const std::vector<SampleState> states = downloadSampleStates(*device, *queue, blocks);
    ASSERT_EQ(states.size(), size_t(blocks) * block);
    for (uint32_t b : {0u, 1u})
        for (uint32_t s : {0u, 1u, 31u, 32u, 33u, 2047u})
            for (uint32_t k : {0u, 9u, 10u, 165u}) ASSERT_EQ(states[b * block + s][k], value(b, s, k)) << b << s << k;

    testsupport::LogCapture log;
    EXPECT_TRUE(downloadSampleStates(*device, *queue, blocks + 1).empty());  // more blocks than the queue has
    EXPECT_EQ(log.count("device 0: failed to download state buffer"), 1);
}

TEST_F(QueueDiagnosticsTest, AQueueAnswersItsCountedEntriesPerBlockAndLogsThem) {
    writeQueue(3, {{5, 7, 9}, {2047}});
    const auto entries = downloadQueue(*device, 3, *queue, blocks);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::vector<uint16_t>{5, 7, 9}));
    EXPECT_EQ(entries[1], (std::vector<uint16_t>{2047}));

    testsupport::LogCapture log;
    logQueue(entries);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"  0:     5    7    9", "  1:  2047"}));
    EXPECT_TRUE(downloadQueue(*device, 3, *queue, blocks + 1).empty());
    EXPECT_EQ(log.count("device 0: failed to queue sizes"), 1);
}

TEST_F(QueueDiagnosticsTest, TheDumpShowsTheCountsAndEachQueuedSampleAtItsPixel) {
    // Sample s of block b sits at pixel (s % 3, s / 3 % 2); words 9 and 10 tell the samples apart.
    writeStates([](uint32_t b, uint32_t s, uint32_t k) -> uint32_t {
        if (k == 0) return (s / 3 % 2) << 16 | s % 3;
        return k == 9 ? 0xABC00 + s : (k == 10 ? b * 100 + s : 0);
    });
    writeQueue(1, {{0}, {}});
    writeQueue(4, {{}, {4}});  // block 1, sample 4: pixel (1, 1)
    testsupport::LogCapture log;
    dumpQueues(*device, {3, 2}, *queue, blocks, {1, 4, -1, 6});
    const std::string blank(15, ' ');
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Q 1: 1 0", "Q 4: 0 1", "  0: 1:   abc00/0  " + blank + blank,
                                                     "  1:" + blank + " 4:   abc04/104" + blank}));
}

}  // namespace
