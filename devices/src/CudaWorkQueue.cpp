// Allocation, release and publication of a bound device's work queue.
#include "devices/CudaWorkQueue.h"

namespace Veltra {
namespace {

// Allocates size bytes (none for 0); false when an allocation of a non-zero size failed.
bool allocate(CudaDevice& device, DeviceMemory& memory, uint64_t size) {
    memory = device.allocateMemory(size);
    return size == 0 || memory.address != 0;
}

bool allocatePinned(CudaDevice& device, PinnedMemory& memory, uint64_t size) {
    memory = device.allocatePinnedMemory(size);
    return size == 0 || memory.address != 0;
}

}  // namespace

CudaWorkQueue::CudaWorkQueue(CudaDevice& device) : device_(device) {
    global.name = "cuQueues";
    global.label = "queue data";
}

CudaWorkQueue::~CudaWorkQueue() { releaseWorkQueue(); }

bool CudaWorkQueue::findGlobal() { return device_.findGlobal(global); }

bool CudaWorkQueue::allocatePathBuffers(uint32_t blocks) {
    const uint64_t m = blocks;
    if (!allocate(device_, queueCounter, m ? 4 : 0)) return false;
    if (!allocate(device_, pathState, m * blockSize * devicedata::kPathStateBytes)) return false;
    if (!allocate(device_, queueCounts, m * queueCount * 4)) return false;
    for (DeviceMemory& entries : queueEntries)
        if (!allocate(device_, entries, m * blockSize * 2)) return false;
    if (!allocatePinned(device_, reportBuffer, m * 8)) return false;
    return allocatePinned(device_, reportRequest, m ? 16 : 0);
}

bool CudaWorkQueue::allocateChainBuffers(uint32_t blocks, uint32_t requestedCount) {
    const uint64_t chains = uint64_t(blocks) * blockSize;
    if (!allocate(device_, chainState, chains * devicedata::kChainStateBytes)) return false;
    if (!allocate(device_, chainSamples1, chains * requestedCount * 4)) return false;
    if (!allocate(device_, chainSamples2, chains * requestedCount * 4)) return false;
    return allocate(device_, chainCounter, 4);
}

void CudaWorkQueue::freePathBuffers() {
    device_.freeMemory(queueCounter);
    device_.freeMemory(pathState);
    device_.freeMemory(queueCounts);
    for (DeviceMemory& entries : queueEntries) device_.freeMemory(entries);
    device_.freePinnedMemory(reportBuffer);
    device_.freePinnedMemory(reportRequest);
}

void CudaWorkQueue::freeChainBuffers() {
    device_.freeMemory(chainState);
    device_.freeMemory(chainSamples1);
    device_.freeMemory(chainSamples2);
    device_.freeMemory(chainCounter);
}

bool CudaWorkQueue::fail() {
    freePathBuffers();
    freeChainBuffers();
    pathBlocks = chainBlocks = activeBlocks = chainSlots = 0;
    bootstrapIterations = 0;
    luminanceNormalisation = 0.0f;
    return false;
}

bool CudaWorkQueue::setupWorkQueue(uint32_t a, uint32_t b, uint32_t requestedCount) {
    const uint32_t m = a > b ? a : b;
    bool changed = false;
    if (m != maxBlocks()) {
        freePathBuffers();
        if (!allocatePathBuffers(m)) return fail();
        changed = true;
    }
    pathBlocks = a;

    if (chainBlocks != b || (b > 0 && chainSlots != requestedCount + 1)) {
        chainBlocks = activeBlocks = chainSlots = 0;
        freeChainBuffers();
        bootstrapIterations = 0;
        luminanceNormalisation = 0.0f;
        changed = true;
    }
    if (b > 0 && !chainState.address) {
        chainBlocks = b;
        activeBlocks = 0;
        chainSlots = requestedCount + 1;
        if (!allocateChainBuffers(b, requestedCount)) return fail();
        changed = true;
    }
    if (!changed) return true;

    const devicedata::WorkQueueBlock block = globalBlock();
    if (!device_.loadGlobal(global, &block, sizeof(block))) return fail();
    return true;
}

devicedata::WorkQueueBlock CudaWorkQueue::globalBlock() const {
    devicedata::WorkQueueBlock block;
    block.queueCounter = queueCounter.address;
    block.pathState = pathState.address;
    const uint64_t countsPerQueue = uint64_t(maxBlocks()) * 4;
    for (uint32_t k = 0; k < queueCount; ++k) {
        block.queueCounts[k] = queueCounts.address ? queueCounts.address + k * countsPerQueue : 0;
        block.queueEntries[k] = queueEntries[k].address;
    }
    block.chainState = chainState.address;
    block.chainSamples2 = chainSamples2.address;
    block.chainSamples1 = chainSamples1.address;
    block.chainCounter = chainCounter.address;
    return block;
}

CudaWorkQueue& CudaWorkQueue::prepareWorkQueue(uint64_t sampleCount) {
    const uint64_t needed = (sampleCount + blockSize - 1) / blockSize;
    activeBlocks = static_cast<uint32_t>(needed < chainBlocks ? needed : chainBlocks);
    bootstrapIterations = 0;
    luminanceNormalisation = 0.0f;
    return *this;
}

void CudaWorkQueue::releaseWorkQueue() {
    freePathBuffers();
    freeChainBuffers();
    pathBlocks = chainBlocks = activeBlocks = chainSlots = 0;
    bootstrapIterations = 0;
    luminanceNormalisation = 0.0f;
    device_.resetGlobal(global);
}

}  // namespace Veltra
