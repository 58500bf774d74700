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

struct PostProcSettingsPod;
class TonemapResult;
class TonemapResultBuffer;

namespace Veltra {

// Bytes of the Sobol direction table the kernels read: 100 dimensions x 32 directions of uint32.
inline constexpr uint32_t sobolDimensionCount = 100;
inline constexpr uint32_t sobolDirectionCount = 32;
inline constexpr uint64_t sobolDirectionTableBytes = sobolDimensionCount * sobolDirectionCount * sizeof(uint32_t);

// The source of the Sobol direction table copied into each device at bind: the render core's direction
// numbers unless another source is installed (tests do).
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

    // Launches that run once per request. Each waits for its kernel unless said otherwise and answers false
    // after the driver wrapper logged a failed launch or wait. Parameter lists are in GpuProgramContract.h.

    // Grid of an image kernel over width x height pixels: ((width + 7) / 8, (height + 15) / 16).
    static Vec2<uint32_t> imageGrid(uint32_t width, uint32_t height);
    // The same block with truncating division (width / 8, height / 16).
    static Vec2<uint32_t> imageGridSize(uint32_t width, uint32_t height);

    // The colour matching tables from the 900-row source into the three 680-byte outputs.
    bool initColorMatchingTables(const DeviceMemory& source, const DeviceMemory& outX, const DeviceMemory& outY,
                                 const DeviceMemory& outZ);
    // The seven 128-byte basis spectra (white, cyan, magenta, yellow, red, green, blue) from two source tables.
    bool initRgbBasisSpectra(const DeviceMemory& first, const DeviceMemory& second,
                             const std::array<DeviceMemory, 7>& outputs);

    // The environment sampling distribution in place: height marginal floats, then width x height conditional
    // ones. black is set (and the distribution left unnormalised) when its total is 0.
    bool buildEnvironmentCdf(uint32_t width, uint32_t height, const DeviceMemory& data, bool& black);
    // Exclusive in-place prefix sum of count floats at data + dataOffset bytes, using prefixSumScratchSize(count)
    // bytes of scratch at scratch + scratchOffset.
    bool prefixSum(CUdeviceptr data, uint64_t dataOffset, uint64_t count, CUdeviceptr scratch,
                   uint64_t scratchOffset);
    static uint64_t prefixSumScratchSize(uint64_t count);

    static constexpr uint64_t pickBufferBytes = 6660;
    // Uploads its own "cuParams" (zero but the value at offset 4; raises parametersChanged) and picks.
    bool pick(const DeviceMemory& pickBuffer, Vec2<uint32_t> position, float value);
    bool pickWhitePoint(Vec2<uint32_t> position, const DeviceMemory& whitePoint);

    // One pass of the material or texture preview into the preview buffer.
    bool renderPreview(const PitchedMemory& preview, const std::array<uint8_t, 888>& params, int32_t sampleIndex);
    // Tonemaps the preview buffer into the next pass of the result that no device took.
    bool tonemapPreview(const PitchedMemory& preview, int32_t value, TonemapResult& result);

    // Bloom and glare over the image (per stereo half); the accumulation buffer is cleared first. True also
    // when post-processing is off or a scratch buffer is missing.
    bool postProcess(const PostProcSettingsPod* settings, const std::array<uint8_t, 216>& imager,
                     Vec2<uint32_t> size, int32_t stereoOutput, const DeviceMemory& scratchA,
                     const DeviceMemory& scratchB, const DeviceMemory& accumulation);
    // Bloom and glare of one region [start, end] (inclusive); ends with a device synchronisation.
    bool bloomAndGlare(const PostProcSettingsPod& settings, const std::array<uint8_t, 216>& imager,
                       Vec2<uint32_t> size, Vec2<uint32_t> start, Vec2<uint32_t> end, const DeviceMemory& scratchA,
                       const DeviceMemory& scratchB);
    // Pads a baked texture's channels beyond the UV islands; the first pass reads the unfiltered channels, the
    // second the filtered ones.
    bool padBakedTexture(int32_t paddingSize, float edgeStrength, const std::array<uint8_t, 216>& imager,
                         Vec2<uint32_t> size, const DeviceMemory& scratchA, const DeviceMemory& scratchB,
                         const DeviceMemory& scratchC, bool secondPass);

    // Tonemaps the image in bands of bandHeight rows through the two staging buffers into the result buffer,
    // copying each band on the host while the next one runs. Over/under stereo with swapped eyes moves the lower
    // half of the source to the top.
    bool tonemap(bool info, Vec2<uint32_t> size, uint32_t bandHeight, int32_t stereoOutput, bool swapEyes,
                 const std::array<PinnedMemory, 2>& staging, TonemapResultBuffer& output);

    bool deepTonemap(Vec2<uint32_t> size, CUdeviceptr first, CUdeviceptr second, CUdeviceptr third,
                     CUdeviceptr fourth);
    bool createDeepBins(uint32_t count, const DeviceMemory& pixels, const DeviceMemory& bins,
                        const DeviceMemory& counts);

    CudaDevice& device;
    ModuleGlobal params;
    DeviceMemory sobolDirections;
    std::array<KernelFunction, kernelCount> kernels;
    std::array<TraceKernelSet, traceVariantCount> traceSets;
    bool parametersChanged = false;
};

}  // namespace Veltra
