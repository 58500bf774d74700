// The kernel table's utility launches: colour tables, the environment sampling distribution, prefix sums,
// picking, the white point and the deep-image kernels.
#include <array>
#include <cstring>

#include "devices/CudaKernelTable.h"
#include "foundation/Log.h"

namespace Veltra {
namespace {

constexpr uint64_t scanBlock = 2048;  // values one kPrefixSumScan block scans
constexpr uint64_t scanLevelLimit = scanBlock * scanBlock;

uint64_t roundUp(uint64_t value, uint64_t multiple) { return (value + multiple - 1) / multiple * multiple; }

}  // namespace

Vec2<uint32_t> CudaKernelTable::imageGrid(uint32_t width, uint32_t height) {
    return {(width + blockWidth() - 1) / blockWidth(), (height + blockHeight() - 1) / blockHeight()};
}

Vec2<uint32_t> CudaKernelTable::imageGridSize(uint32_t width, uint32_t height) {
    return {width / blockWidth(), height / blockHeight()};
}

bool CudaKernelTable::initColorMatchingTables(const DeviceMemory& source, const DeviceMemory& outX,
                                              const DeviceMemory& outY, const DeviceMemory& outZ) {
    CUdeviceptr src = source.address, x = outX.address, y = outY.address, z = outZ.address;
    int32_t rows = 900;
    void* parameters[] = {&src, &rows, &x, &y, &z};
    return device.launchKernel(kernels[kInitSpectrum1], 1, 340, 0, parameters, true);
}

bool CudaKernelTable::initRgbBasisSpectra(const DeviceMemory& first, const DeviceMemory& second,
                                          const std::array<DeviceMemory, 7>& outputs) {
    std::array<CUdeviceptr, 9> addresses{first.address, second.address};
    for (size_t i = 0; i < outputs.size(); ++i) addresses[2 + i] = outputs[i].address;
    void* parameters[9];
    for (size_t i = 0; i < addresses.size(); ++i) parameters[i] = &addresses[i];
    return device.launchKernel(kernels[kInitSpectrum2], 1, 32, 0, parameters, true);
}

uint64_t CudaKernelTable::prefixSumScratchSize(uint64_t count) {
    if (count <= scanBlock) return 4;
    uint64_t values = 0;
    for (uint64_t level = count;;) {
        const uint64_t blocks = (level + scanBlock - 1) / scanBlock;
        values += roundUp(blocks, scanBlock);
        if (level <= scanLevelLimit) break;
        level = blocks;
    }
    return 4 + 4 * values;
}

bool CudaKernelTable::prefixSum(CUdeviceptr data, uint64_t dataOffset, uint64_t count, CUdeviceptr scratch,
                                uint64_t scratchOffset) {
    if (count == 0) return true;
    const uint64_t blocks = (count + scanBlock - 1) / scanBlock;
    CUdeviceptr values = data + dataOffset, sums = scratch + scratchOffset;
    void* parameters[] = {&values, &sums};
    if (!device.launchKernel(kernels[kPrefixSumScan], uint32_t(blocks), 1024, 8196, parameters, true)) return false;
    if (count <= scanBlock) return true;
    // The block sums, with their own sums after them at the next multiple of 2048 values.
    if (!prefixSum(scratch, scratchOffset, blocks, scratch, scratchOffset + roundUp(blocks, scanBlock) * 4))
        return false;
    return device.launchKernel(kernels[kPrefixSumAdd], uint32_t(blocks), 1024, 0, parameters, true);
}

bool CudaKernelTable::buildEnvironmentCdf(uint32_t width, uint32_t height, const DeviceMemory& data, bool& black) {
    black = false;
    const uint64_t n = uint64_t(width) * height;
    if (data.size < (height + roundUp(n, scanBlock)) * 4) {
        logError("Data block for environment sampling function too small.");
        return false;
    }
    if (n == 0) {  // nothing to sample from
        black = true;
        return true;
    }
    CUdeviceptr block = data.address;
    void* sampleParameters[] = {&block};
    const uint32_t gridX = (width + 15) / 16, gridY = (height + 15) / 16;
    if (!device.launchKernel2D(kernels[kSampleForEnvironmentCdf], gridX, gridY, 16, 16, 0, sampleParameters, true))
        return false;

    const uint64_t lastOffset = (height + n - 1) * 4;
    float lastInput = 0.0f, lastSum = 0.0f;
    if (!device.copyMemory(&lastInput, data, false, lastOffset, 4)) return false;
    DeviceMemory scratch = device.allocateMemory(prefixSumScratchSize(n));
    if (!scratch.address) return false;
    const bool summed = prefixSum(data.address, uint64_t(height) * 4, n, scratch.address, 0);
    device.freeMemory(scratch);
    if (!summed) return false;
    if (!device.copyMemory(&lastSum, data, false, lastOffset, 4)) return false;

    float total = lastInput + lastSum;  // the scan is exclusive
    if (total == 0.0f) {
        black = true;
        return true;
    }
    void* parameters[] = {&block, &total};
    if (!device.launchKernel(kernels[kFillMarginalEnvironmentCdf], (height + 255) / 256, 256, 0, parameters, true))
        return false;
    return device.launchKernel2D(kernels[kNormalizeEnvironmentCdf], gridX, gridY, 16, 16, 0, parameters, true);
}

bool CudaKernelTable::pick(const DeviceMemory& pickBuffer, Vec2<uint32_t> position, float value) {
    if (pickBuffer.size != pickBufferBytes) {
        logError("Allocated CUDA pick data has incorrect size");
        return false;
    }
    std::array<uint8_t, 888> block{};
    std::memcpy(block.data() + 4, &value, sizeof(value));
    // The render loops' block is replaced: they upload theirs again before the next launch.
    parametersChanged = true;
    if (!device.loadGlobal(params, block.data(), block.size())) return false;
    CUdeviceptr buffer = pickBuffer.address;
    void* parameters[] = {&buffer, &position};
    return device.launchKernel(kernels[kPick], 1, 1, 0, parameters, true);
}

bool CudaKernelTable::pickWhitePoint(Vec2<uint32_t> position, const DeviceMemory& whitePoint) {
    CUdeviceptr buffer = whitePoint.address;
    void* parameters[] = {&position, &buffer};
    return device.launchKernel(kernels[kPickWhitePoint], 1, 1, 0, parameters, true);
}

bool CudaKernelTable::deepTonemap(Vec2<uint32_t> size, CUdeviceptr first, CUdeviceptr second, CUdeviceptr third,
                                  CUdeviceptr fourth) {
    void* parameters[] = {&first, &second, &third, &fourth};
    return device.launchKernel2D(kernels[kDeepTonemap], (size.x + 31) / 32, (size.y + 3) / 4, 32, 4, 0, parameters,
                                 true);
}

bool CudaKernelTable::createDeepBins(uint32_t count, const DeviceMemory& pixels, const DeviceMemory& bins,
                                     const DeviceMemory& counts) {
    if (count == 0) return true;  // no pixel to bin
    int32_t n = int32_t(count);
    CUdeviceptr p = pixels.address, b = bins.address, c = counts.address;
    void* parameters[] = {&n, &p, &b, &c};
    if (!device.launchKernel(kernels[kDeepCreateBins], (count + 127) / 128, 128, 0, parameters, true)) {
        logError("running the bin calculation kernel failed");
        return false;
    }
    return true;
}

}  // namespace Veltra
