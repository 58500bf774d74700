// Diagnostics of a device's work queues while a render loop runs: the per-sample states and the queue entries
// downloaded to the host, and log dumps of the queues, per block and laid out over the image. The render path
// does not call them; they are for looking into the kernels' queue handling.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/VectorTypes.h"

namespace Veltra {

class CudaDevice;
class CudaWorkQueue;

// The 166 words of one sample's state (664 bytes); word 0 holds the pixel (x low 16 bits, y high 16 bits).
inline constexpr uint32_t sampleStateWords = 166;
using SampleState = std::array<uint32_t, sampleStateWords>;

// Synchronises the device and downloads the states of the first blocks queue blocks, one record per sample in
// sample order (2048 per block). On the device word k of sample 32 g + l lies at g x 5312 + 32 k + l of its
// block. Empty (after "device %u: failed to download state buffer") when the download fails.
std::vector<SampleState> downloadSampleStates(CudaDevice& device, const CudaWorkQueue& workQueue, uint32_t blocks);

// The entries (path indices) of queue 0 to 8 in each of the first blocks queue blocks, as many per block as its
// entry count says (at most 2048). Empty after "device %u: failed to queue sizes" or "device %u: failed to
// download queue buffer" when a download fails, or for a queue number without entries.
std::vector<std::vector<uint16_t>> downloadQueue(CudaDevice& device, int32_t queue, const CudaWorkQueue& workQueue,
                                                 uint32_t blocks);

// One line per block: "%3u: " and " %4u" for each entry.
void logQueue(const std::vector<std::vector<uint16_t>>& entries);

// Logs, for each queue of the list (ended by -1), "Q %d:" with each block's entry count, then the image row by
// row ("%3u:"), each pixel that holds a queued sample as " %d:%8x/%-3u" (queue, state words 9 and 10), the
// others as 15 blanks.
void dumpQueues(CudaDevice& device, Vec2<uint32_t> imageSize, const CudaWorkQueue& workQueue, uint32_t blocks,
                const std::vector<int32_t>& queues);

}  // namespace Veltra
