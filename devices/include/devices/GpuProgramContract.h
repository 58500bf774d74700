// What the host relies on in a GPU program, and the names and sizes of its module globals.
//
// A GPU program is one module image per supported compute capability (2.0, 2.1 and up, 3.0, 3.5 and up, 5.0,
// 5.2 and up, 6.1 and up), kept in the resource data file and loaded unchanged from memory by the driver's
// module load. On this machine the images are CPU module descriptors naming a kernel set of the CPU driver; the
// kernel set is the program. Whatever a program does inside its kernels is its own affair; what follows must
// hold for the host code to work with it:
//
// Names. Every kernel of the kernel table (CudaKernelTable.h, kernelDescriptions() and the three trace variants
//   "kTraceGeometry"/"kTraceLight" joined with "_mem", "_tex" and "_simple") is exported under exactly that name.
//   25 kernels are required: binding fails when one of them, or "cuParams", is missing. The others are looked up
//   without a check and fail only when launched.
// Globals and sizes. The module globals of moduleGlobalLayouts() below, each of exactly the byte size given,
//   because every upload checks the size the driver reports. "cuParams" follows KernelParamsLayout.h,
//   "cuImager" follows ImagerParamsLayout in the same header.
// Texture references. The 34 data texture references of dataTextureTypes() (DataTextureTypes.h) and the 232
//   image references of imageTextureTypes() (TextureTypeInfo.h), with the dimensionality, element format and
//   read mode registered there.
// Launch shapes. Image kernels run in blocks of CudaKernelTable::blockWidth() x blockHeight() = 8 x 16 threads;
//   the material preview in blocks of 8 x 16 with a preview buffer sized to a multiple of
//   previewGranularity() = (1, 4). Each kernel takes the parameters its launch passes, in that order, with the
//   grid, block and dynamic shared memory of that launch. kCalcQmc takes the Sobol direction buffer
//   (sobolDirectionTableBytes) as its parameter. The host reads each kernel's limit of threads per block and
//   sizes the queue kernels' launches from it.
// Buffers. Kernels write the device buffers the host reads back: film slices and deep data, pick records,
//   tonemapped rows and preview pixels, queue sizes and the PMC output.
// Parameters of the once-per-request kernels (CudaKernelTable.h), in order; addr is a 64-bit device address,
//   xy two uint32 (8 bytes):
//   kInitSpectrum1 (addr source, int32 900, addr X, addr Y, addr Z); kInitSpectrum2 (addr, addr, 7 x addr).
//   kSampleForEnvironmentCdf (addr data); kFillMarginalEnvironmentCdf, kNormalizeEnvironmentCdf (addr data,
//   float total). kPrefixSumScan, kPrefixSumAdd (addr values, addr sums).
//   kPick (addr buffer, xy position); kPickWhitePoint (xy position, addr buffer).
//   kMatPreview, kTexPreview (addr buffer, uint32 pitch, xy (8 x width, 4 x height), int32 sample index);
//   kPreviewTonemap (addr preview, uint32 preview pitch, uint32 width, uint32 height, int32 value, addr pixels,
//   uint32 pixel pitch).
//   kPostProcToHalf (addr source, addr destination, xy start, xy end, addr output) in bloom and in padding alike:
//   padding passes destination 0 and start (0, 0), so one kernel reads one form. kPostProcHotPixel (addr in,
//   xy start, xy end, addr out); kPostProcBloomX/Y (addr in, xy start, xy end, int32 step, addr out);
//   kPostProcGlareX/Y (addr in, xy start, xy end, float slope, int32 step, addr out); kPostProcAccumulate
//   (addr in, xy start, xy end, float weight, int32 channel). Bloom's destination is the channel's half-float
//   plane of the post-processing buffer ("cuImager" offset 192 + channel x 2 x width x height).
//   kBakedTextureCleanEdges (addr in, xy last pixel, addr mask, addr out, float threshold), 720 shared bytes;
//   kBakedTexturePadding (addr in, xy last pixel, addr mask, addr out, int32 iteration, int32 1, uint8 1), 720
//   shared bytes; kPaddingAccumulate (addr in, xy last pixel, int32 channel, uint8 second pass).
//   kCameraTonemap, kInfoTonemap (int32 first source row, int32 row count, addr staging): the band's rows are
//   written packed, at the result buffer's pitch.
//   kDeepTonemap (4 x addr); kDeepCreateBins (int32 count, addr pixels, addr bins, addr counts).
#pragma once

#include <cstdint>
#include <span>

namespace Veltra {

struct ModuleGlobalLayout {
    const char* name;
    const char* label;  // the text the driver wrapper uses in its error reports
    uint32_t bytes;
};

inline constexpr uint32_t kernelParamsBytes = 888;
inline constexpr uint32_t imagerParamsBytes = 216;

inline constexpr ModuleGlobalLayout moduleGlobalLayoutTable[] = {
    {"cuParams", "kernel data", kernelParamsBytes},
    {"cu_cam", "camera data", 552},
    {"cuGeo", "geometry data", 120},
    {"cuEnvironment", "environment data", 28},
    {"cuVisibleEnvironment", "visible environment data", 28},
    {"cuSunSky", "sun data", 168},
    {"cuVisibleSunSky", "visible environment sun data", 168},
    {"cuFilm", "film data", 88},
    {"cuImager", "imager data", imagerParamsBytes},
    {"cuXyzToRgbMatrix", "xyzrgb", 36},
    {"TRANSFER_X", "color table", 680},
    {"TRANSFER_Y", "color table", 680},
    {"TRANSFER_Z", "color table", 680},
    {"WHITE", "white", 128},
    {"CYAN", "cyan", 128},
    {"MAGENTA", "magenta", 128},
    {"YELLOW", "yellow", 128},
    {"RED", "red", 128},
    {"GREEN", "green", 128},
    {"BLUE", "blue", 128},
    {"cuQueues", "queue data", 192},
    {"cuDeep", "deep_data", 64},
};

inline constexpr std::span<const ModuleGlobalLayout> moduleGlobalLayouts() { return moduleGlobalLayoutTable; }

}  // namespace Veltra
