// The binding between the host and a loaded GPU program: every kernel record the launches use, the
// "cuParams" kernel-data global and the Sobol direction buffer that kCalcQmc reads. One table per CUDA
// device; bind() runs after the module is loaded on the render thread and release() before it is unloaded.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>

#include "devices/CudaDevice.h"
#include "devices/CudaRecords.h"
#include "foundation/VectorTypes.h"

namespace Veltra {

// Bytes of the Sobol direction table the kernels read: 100 dimensions x 32 directions of uint32.
inline constexpr uint32_t sobolDimensionCount = 100;
inline constexpr uint32_t sobolDirectionCount = 32;
inline constexpr uint64_t sobolDirectionTableBytes = sobolDimensionCount * sobolDirectionCount * sizeof(uint32_t);

// The source of the Sobol direction table copied into each device at bind. The render core installs its own
// table here; until it does, a stand-in table of the same size is used.
using SobolDirectionTableSource = std::function<std::span<const uint32_t>()>;
void setSobolDirectionTableSource(SobolDirectionTableSource source);
std::span<const uint32_t> sobolDirectionTable();

// The "kTraceGeometry" and "kTraceLight" kernels of one memory variant ("_mem", "_tex" or "_simple").
class TraceKernelSet {
public:
    TraceKernelSet(const char* suffix, const char* letter);
    TraceKernelSet(const TraceKernelSet&) = delete;
    TraceKernelSet& operator=(const TraceKernelSet&) = delete;

    // Keeps the joined name in the set and answers it.
    const std::string& addName(const std::string& first, const char* second);
    // Looks up the geometry kernel and, only when it was found, the light kernel; true when both were found.
    bool bind(CudaDevice& device);
    void release(CudaDevice& device);

    KernelFunction traceGeometry;
    KernelFunction traceLight;

private:
    std::deque<std::string> names_;
};

// Indices of the kernel records, in table order.
enum KernelIndex : uint32_t {
    kInitSpectrum1, kInitSpectrum2, kPrefixSumScan, kPrefixSumAdd, kPick, kPickWhitePoint, kMatPreview,
    kTexPreview, kCameraTonemap, kInfoTonemap, kPreviewTonemap, kPostProcBloomX, kPostProcBloomY,
    kPostProcGlareX, kPostProcGlareY, kPostProcAccumulate, kPostProcHotPixel, kPostProcToHalf,
    kBakedTextureCleanEdges, kBakedTexturePadding, kPaddingAccumulate, kSampleForEnvironmentCdf,
    kFillMarginalEnvironmentCdf, kNormalizeEnvironmentCdf, kPrepareIntegration, kCalcQmc, kReportQueueSize,
    kResetQueueCounter, kCamera, kRayMarch, kLoadBrdf, kEvalDirt, kSampleLight, kLightExtend, kSampleBrdf,
    kSortBlocks, kExtendInfo, kCompactSamples, kWireframeCamera, kExtendWireframe, kMltPrefixSum,
    kMltSelectSeedingSamples, kMltCopySeedingSamples, kDeepTonemap, kDeepCreateBins, kernelCount
};

// The static description of one kernel record.
struct KernelDescription {
    const char* name;
    const char* label;
    uint32_t cachePreference;  // the driver's cache configuration: 2 prefers L1, 1 prefers shared memory
    bool required;             // bind fails when the module lacks it
};

std::span<const KernelDescription, kernelCount> kernelDescriptions();

enum TraceVariant : uint32_t { traceMem, traceTex, traceSimple, traceVariantCount };

class CudaKernelTable {
public:
    // Fills the records with null handles; calls no driver function.
    explicit CudaKernelTable(CudaDevice& device);
    CudaKernelTable(const CudaKernelTable&) = delete;
    CudaKernelTable& operator=(const CudaKernelTable&) = delete;

    bool bind();
    bool release();

    static constexpr uint32_t blockWidthFactor() { return 4; }
    static constexpr uint32_t blockWidth() { return 2 * blockWidthFactor(); }
    static constexpr uint32_t blockHeight() { return 16; }
    static constexpr Vec2<uint32_t> previewGranularity() { return {1, 4}; }

    // Uploads a kernel-data block of exactly 888 bytes to "cuParams" while the parameters-changed flag is set
    // and clears the flag after a successful upload; true without a driver call while the flag is clear.
    bool uploadParameters(const std::array<uint8_t, 888>& block);

    // The trace variant of a texture mode: 1 takes "_tex", 0 "_simple", any other "_mem".
    TraceKernelSet& traceKernels(uint32_t textureMode);

    CudaDevice& device;
    ModuleGlobal params;
    DeviceMemory sobolDirections;
    std::array<KernelFunction, kernelCount> kernels;
    std::array<TraceKernelSet, traceVariantCount> traceSets;
    bool parametersChanged = false;
};

}  // namespace Veltra
