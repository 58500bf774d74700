// The 51 kernel names of the module descriptor: the kernel table's 45 records and the three trace kernels of
// each of the two kinds, joined with "_mem", "_tex" and "_simple".
#pragma once

namespace Veltra::kernels {

inline constexpr const char* programKernelNames[] = {
    "kInitSpectrum1", "kInitSpectrum2", "kPrefixSumScan", "kPrefixSumAdd", "kPick", "kPickWhitePoint",
    "kMatPreview", "kTexPreview", "kCameraTonemap", "kInfoTonemap", "kPreviewTonemap", "kPostProcBloomX",
    "kPostProcBloomY", "kPostProcGlareX", "kPostProcGlareY", "kPostProcAccumulate", "kPostProcHotPixel",
    "kPostProcToHalf", "kBakedTextureCleanEdges", "kBakedTexturePadding", "kPaddingAccumulate",
    "kSampleForEnvironmentCdf", "kFillMarginalEnvironmentCdf", "kNormalizeEnvironmentCdf", "kPrepareIntegration",
    "kCalcQmc", "kReportQueueSize", "kResetQueueCounter", "kCamera", "kRayMarch", "kLoadBrdf", "kEvalDirt",
    "kSampleLight", "kLightExtend", "kSampleBrdf", "kSortBlocks", "kExtendInfo", "kCompactSamples",
    "kWireframeCamera", "kExtendWireframe", "kMltPrefixSum", "kMltSelectSeedingSamples", "kMltCopySeedingSamples",
    "kDeepTonemap", "kDeepCreateBins", "kTraceGeometry_mem", "kTraceGeometry_tex", "kTraceGeometry_simple",
    "kTraceLight_mem", "kTraceLight_tex", "kTraceLight_simple",
};
static_assert(sizeof programKernelNames / sizeof programKernelNames[0] == 51);

}  // namespace Veltra::kernels
