// The work-queue diagnostics: downloads of the sample states and queue entries, and their log dumps.
#include "devices/CudaQueueDiagnostics.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "devices/CudaDevice.h"
#include "devices/CudaWorkQueue.h"
#include "foundation/Log.h"

namespace Veltra {
namespace {

constexpr uint32_t blockSize = CudaWorkQueue::blockSize;
// Samples lie on the device in groups of 32 with their words interleaved: 32 values of word 0,
// then 32 of word 1, and so on.
constexpr uint32_t warpSamples = 32;

std::string format(const char* pattern, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

}  // namespace

// Gives blocks * blockSize states in block order, turned from the device's interleaved layout into
// one array per sample. An empty result means a failed download or zero blocks, and dumpQueues
// stops on either.
std::vector<SampleState> downloadSampleStates(CudaDevice& device, const CudaWorkQueue& workQueue, uint32_t blocks) {
    const uint64_t blockWords = uint64_t(blockSize) * sampleStateWords;
    std::vector<uint32_t> words(blocks * blockWords);
    const uint64_t bytes = words.size() * sizeof(uint32_t);
    // Pending work must finish first, or the copy could catch states halfway through an update.
    // The size test keeps the copy inside the buffer, and zero bytes skip it.
    if (!device.synchronize() || bytes > workQueue.pathState.size ||
        (bytes && !device.copyMemory(words.data(), workQueue.pathState, false, 0, bytes))) {
        logError("device %u: failed to download state buffer", device.index);
        return {};
    }
    std::vector<SampleState> states(uint64_t(blocks) * blockSize);
    for (uint64_t b = 0; b < blocks; ++b)
        for (uint32_t s = 0; s < blockSize; ++s) {
            const uint32_t group = s / warpSamples, lane = s % warpSamples;
            // Sample 37 is lane 5 of group 1, so its word k sits 32 * sampleStateWords + 32 * k +
            // 5 words into its block.
            const uint32_t* source = words.data() + b * blockWords + uint64_t(group) * warpSamples * sampleStateWords;
            SampleState& state = states[b * blockSize + s];
            for (uint32_t k = 0; k < sampleStateWords; ++k) state[k] = source[warpSamples * k + lane];
        }
    return states;
}

// Does not synchronize by itself: dumpQueues calls it after downloadSampleStates has done so. The
// result has one vector per block, or none for an unknown queue or a failed copy.
std::vector<std::vector<uint16_t>> downloadQueue(CudaDevice& device, int32_t queue, const CudaWorkQueue& workQueue,
                                                 uint32_t blocks) {
    if (queue < 0 || queue >= int32_t(CudaWorkQueue::queueCount)) return {};
    // Counts are stored queue after queue: with a maxBlocks of 8, queue 2 starts at 2 * 8 * 4 = 64
    // bytes.
    const uint64_t countOffset = uint64_t(queue) * workQueue.maxBlocks() * sizeof(uint32_t);
    std::vector<uint32_t> counts(blocks);
    const uint64_t countBytes = counts.size() * sizeof(uint32_t);
    // Each queue has maxBlocks counts; more blocks would read the next queue's.
    if (blocks > workQueue.maxBlocks() || countOffset + countBytes > workQueue.queueCounts.size ||
        (countBytes && !device.copyMemory(counts.data(), workQueue.queueCounts, false, countOffset, countBytes))) {
        logError("device %u: failed to queue sizes", device.index);
        return {};
    }
    const DeviceMemory& entryBuffer = workQueue.queueEntries[size_t(queue)];
    std::vector<uint16_t> entries(uint64_t(blocks) * blockSize);
    const uint64_t entryBytes = entries.size() * sizeof(uint16_t);
    if (entryBytes > entryBuffer.size ||
        (entryBytes && !device.copyMemory(entries.data(), entryBuffer, false, 0, entryBytes))) {
        logError("device %u: failed to download queue buffer", device.index);
        return {};
    }
    std::vector<std::vector<uint16_t>> perBlock(blocks);
    for (uint32_t b = 0; b < blocks; ++b) {
        const auto first = entries.begin() + int64_t(b) * blockSize;
        // Each block has blockSize slots whatever its count. The minimum keeps a larger count from
        // running into the next block's slots or past the end.
        perBlock[b].assign(first, first + std::min(counts[b], blockSize));
    }
    return perBlock;
}

void logQueue(const std::vector<std::vector<uint16_t>>& entries) {
    for (size_t b = 0; b < entries.size(); ++b) {
        std::string line = format("%3u: ", unsigned(b));
        for (uint16_t entry : entries[b]) line += format(" %4u", unsigned(entry));
        logLine(line);
    }
}

void dumpQueues(CudaDevice& device, Vec2<uint32_t> imageSize, const CudaWorkQueue& workQueue, uint32_t blocks,
                const std::vector<int32_t>& queues) {
    const std::vector<SampleState> states = downloadSampleStates(device, workQueue, blocks);
    if (states.empty()) return;
    struct Cell {
        int32_t queue = -1;
        uint32_t word9 = 0, word10 = 0;
    };
    std::vector<Cell> image(uint64_t(imageSize.x) * imageSize.y);
    for (int32_t queue : queues) {
        // A -1 ends the list, and queues after it are ignored.
        if (queue == -1) break;
        const std::vector<std::vector<uint16_t>> entries = downloadQueue(device, queue, workQueue, blocks);
        std::string line = format("Q %d:", int(queue));
        for (const std::vector<uint16_t>& block : entries) line += format(" %u", unsigned(block.size()));
        logLine(line);
        for (size_t b = 0; b < entries.size(); ++b)
            for (uint16_t entry : entries[b]) {
                // An entry numbers a sample within its block. It comes from the device, so the
                // index is checked before use.
                const uint64_t sample = b * blockSize + entry;
                if (sample >= states.size()) continue;
                const SampleState& state = states[sample];
                // Word 0 packs the pixel: 0x00030005 is x 5, y 3.
                const uint32_t x = state[0] & 0xFFFF, y = state[0] >> 16;
                if (x >= imageSize.x || y >= imageSize.y) continue;
                // When several entries share a pixel the last one read wins, so a later queue
                // covers an earlier one.
                image[uint64_t(y) * imageSize.x + x] = {queue, state[9], state[10]};
            }
    }
    for (uint32_t y = 0; y < imageSize.y; ++y) {
        std::string line = format("%3u:", unsigned(y));
        for (uint32_t x = 0; x < imageSize.x; ++x) {
            const Cell& cell = image[uint64_t(y) * imageSize.x + x];
            // Fifteen blanks match a filled cell with a one-digit queue, 1 + 1 + 1 + 8 + 1 + 3
            // characters, so the columns line up.
            if (cell.queue < 0) line += std::string(15, ' ');
            else line += format(" %d:%8x/%-3u", int(cell.queue), unsigned(cell.word9), unsigned(cell.word10));
        }
        logLine(line);
    }
}

}  // namespace Veltra
