// The kernel records of a GPU program and their lookup order at bind.
#include "devices/CudaKernelTable.h"

#include <mutex>
#include <vector>

#include "render/kernel/SobolDirections.h"

namespace Veltra {
namespace {

// The position in this array is the kernel's index: the constructor copies entry i to kernels[i],
// so the order must follow KernelIndex. The last field is true for the kernels in requiredOrder
// and false for those in optionalOrder, but bind goes by those two lists, so a change of group has
// to be made in both places.
constexpr KernelDescription descriptions[kernelCount] = {
    {"kInitSpectrum1", "init1", 2, true},
    {"kInitSpectrum2", "init2", 2, true},
    {"kPrefixSumScan", "sumscan", 2, true},
    {"kPrefixSumAdd", "sumadd", 2, true},
    {"kPick", "pick", 2, true},
    {"kPickWhitePoint", "wppick", 2, true},
    {"kMatPreview", "mprev", 2, false},
    {"kTexPreview", "tprev", 2, false},
    {"kCameraTonemap", "ctonemap", 2, true},
    {"kInfoTonemap", "itonemap", 2, true},
    {"kPreviewTonemap", "ptonemap", 2, true},
    {"kPostProcBloomX", "ppblur1", 2, true},
    {"kPostProcBloomY", "ppblur2", 2, true},
    {"kPostProcGlareX", "ppglare1", 2, true},
    {"kPostProcGlareY", "ppglare2", 2, true},
    {"kPostProcAccumulate", "ppadd", 2, true},
    {"kPostProcHotPixel", "pphotp", 2, true},
    {"kPostProcToHalf", "ppconv", 2, true},
    {"kBakedTextureCleanEdges", "paddclean", 2, true},
    {"kBakedTexturePadding", "ppadding", 2, true},
    {"kPaddingAccumulate", "paddingadd", 2, true},
    {"kSampleForEnvironmentCdf", "envSample", 2, true},
    {"kFillMarginalEnvironmentCdf", "envMarginal", 2, true},
    {"kNormalizeEnvironmentCdf", "envNorm", 2, true},
    {"kPrepareIntegration", "init3", 2, false},
    {"kCalcQmc", "cqmc", 2, false},
    {"kReportQueueSize", "report", 2, false},
    {"kResetQueueCounter", "init4", 2, false},
    {"kCamera", "ptCam", 2, false},
    {"kRayMarch", "rayMarch", 2, true},
    {"kLoadBrdf", "ptBrdf1", 2, false},
    {"kEvalDirt", "ptDirt", 2, false},
    {"kSampleLight", "ptLight1", 2, false},
    {"kLightExtend", "ptLight3", 2, false},
    {"kSampleBrdf", "ptBrdf2", 2, false},
    {"kSortBlocks", "orderQueue", 2, false},
    {"kExtendInfo", "info", 2, false},
    {"kCompactSamples", "compact", 1, false},
    {"kWireframeCamera", "wfCam", 2, false},
    {"kExtendWireframe", "wfExtend", 2, false},
    {"kMltPrefixSum", "mltSum", 2, false},
    {"kMltSelectSeedingSamples", "mltSel", 2, false},
    {"kMltCopySeedingSamples", "mltCopy", 2, false},
    {"kDeepTonemap", "deepTm", 2, true},
    {"kDeepCreateBins", "deepBinC", 2, true},
};

// Looked up without checking: the previews, then the render loop kernels but kRayMarch.
constexpr KernelIndex optionalOrder[] = {
    kMatPreview, kTexPreview, kPrepareIntegration, kCalcQmc, kReportQueueSize, kResetQueueCounter, kCamera,
    kLoadBrdf, kEvalDirt, kSampleLight, kLightExtend, kSampleBrdf, kSortBlocks, kExtendInfo, kCompactSamples,
    kWireframeCamera, kExtendWireframe, kMltPrefixSum, kMltSelectSeedingSamples, kMltCopySeedingSamples,
};

// Looked up after "cuParams"; the first one missing fails the bind.
constexpr KernelIndex requiredOrder[] = {
    kRayMarch, kInitSpectrum1, kInitSpectrum2, kPrefixSumScan, kPrefixSumAdd, kPick, kPickWhitePoint,
    kCameraTonemap, kInfoTonemap, kPreviewTonemap, kPostProcBloomX, kPostProcBloomY, kPostProcGlareX,
    kPostProcGlareY, kPostProcToHalf, kBakedTexturePadding, kPaddingAccumulate, kBakedTextureCleanEdges,
    kPostProcHotPixel, kPostProcAccumulate, kSampleForEnvironmentCdf, kFillMarginalEnvironmentCdf,
    kNormalizeEnvironmentCdf, kDeepTonemap, kDeepCreateBins,
};
// Checks the sum of the lengths, so a kernel left out of both lists stops the build. It can't
// notice one kernel listed twice in place of another.
static_assert(std::size(optionalOrder) + std::size(requiredOrder) == kernelCount);

// The render core's direction numbers, unless a test installs a table of its own.
std::span<const uint32_t> renderCoreSobolTable() { return Veltra::sobolDirections(); }

std::mutex sourceMutex;
// A static inside the function is created on first use, so a source can be installed during static
// initialisation elsewhere. Callers must hold sourceMutex.
SobolDirectionTableSource& sourceSlot() {
    static SobolDirectionTableSource source;
    return source;
}

}  // namespace

// Takes effect at the next sobolDirectionTable() call; a table already uploaded by bind stays as
// it is. An empty source brings back the render core's table.
void setSobolDirectionTableSource(SobolDirectionTableSource source) {
    std::lock_guard lock(sourceMutex);
    sourceSlot() = std::move(source);
}

// The source runs while the lock is held, so it must not call this function or the setter, as the
// mutex is not recursive. The returned span owns nothing: its numbers have to stay valid after the
// lock is gone, until bind has uploaded them.
std::span<const uint32_t> sobolDirectionTable() {
    std::lock_guard lock(sourceMutex);
    return sourceSlot() ? sourceSlot()() : renderCoreSobolTable();
}

std::span<const KernelDescription, kernelCount> kernelDescriptions() { return descriptions; }

// Builds the names of one variant: "_mem" and "m" give the kernel kTraceGeometry_mem with the
// label ptTrace1m.
TraceKernelSet::TraceKernelSet(const char* suffix, const char* letter) {
    traceGeometry.name = addName("kTraceGeometry", suffix);
    traceGeometry.label = addName("ptTrace1", letter);
    traceGeometry.cachePreference = 2;
    traceLight.name = addName("kTraceLight", suffix);
    traceLight.label = addName("ptTrace2", letter);
    traceLight.cachePreference = 2;
}

// Keeps the joined text in names_ and returns a reference to that element, so the result doesn't
// refer to a temporary.
const std::string& TraceKernelSet::addName(const std::string& first, const char* second) {
    return names_.emplace_back(first + second);
}

// Stops at the first kernel not found, so after a false result the light kernel may not have been
// looked up at all.
bool TraceKernelSet::bind(CudaDevice& device) {
    return device.findKernel(traceGeometry) && device.findKernel(traceLight);
}

void TraceKernelSet::release(CudaDevice& device) {
    device.resetKernel(traceGeometry);
    device.resetKernel(traceLight);
}

// The order of the three sets must agree with the traceMem, traceTex and traceSimple indices that
// traceKernels() uses.
CudaKernelTable::CudaKernelTable(CudaDevice& owner)
    : device(owner),
      traceSets{TraceKernelSet("_mem", "m"), TraceKernelSet("_tex", "t"), TraceKernelSet("_simple", "s")} {
    params.name = "cuParams";
    params.label = "kernel data";
    for (uint32_t i = 0; i < kernelCount; ++i) {
        kernels[i].name = descriptions[i].name;
        kernels[i].label = descriptions[i].label;
        kernels[i].cachePreference = descriptions[i].cachePreference;
    }
}

// Uploads the direction numbers, then looks up the optional kernels, the global and the required
// kernels. A false return leaves what was done so far in place, and release() undoes it.
bool CudaKernelTable::bind() {
    const std::span<const uint32_t> table = sobolDirectionTable();
    const uint64_t bytes = table.size_bytes();
    // A buffer from an earlier bind is reused. An empty table asks for 0 bytes, gets no address
    // and so fails the bind on the next line.
    if (!sobolDirections.address) sobolDirections = device.allocateMemory(bytes);
    if (!sobolDirections.address) return false;
    if (!device.copyMemory(const_cast<uint32_t*>(table.data()), sobolDirections, true, 0, bytes)) return false;

    for (KernelIndex index : optionalOrder) device.findKernel(kernels[index]);
    // The result is ignored on purpose: trace sets are optional like the kernels above, and a
    // program without one of them still binds.
    for (TraceKernelSet& set : traceSets) set.bind(device);

    if (!device.findGlobal(params)) return false;
    for (KernelIndex index : requiredOrder)
        if (!device.findKernel(kernels[index])) return false;
    return true;
}

bool CudaKernelTable::release() {
    device.resetGlobal(params);
    if (sobolDirections.address) device.freeMemory(sobolDirections);
    // With the address back at 0, the next bind allocates a new buffer.
    sobolDirections = {};
    for (KernelFunction& kernel : kernels) device.resetKernel(kernel);
    for (TraceKernelSet& set : traceSets) set.release(device);
    return true;
}

// Code that changes the block must set parametersChanged, or the device keeps the old values. The
// flag is cleared after a successful load, so a failed upload is tried again on the next call.
bool CudaKernelTable::uploadParameters(const std::array<uint8_t, 888>& block) {
    if (!parametersChanged) return true;
    if (!device.loadGlobal(params, block.data(), block.size())) return false;
    parametersChanged = false;
    return true;
}

// Mode 1 selects the texture set and mode 0 the simple set; any other value falls back to the
// memory set.
TraceKernelSet& CudaKernelTable::traceKernels(uint32_t textureMode) {
    if (textureMode == 1) return traceSets[traceTex];
    if (textureMode == 0) return traceSets[traceSimple];
    return traceSets[traceMem];
}

}  // namespace Veltra
