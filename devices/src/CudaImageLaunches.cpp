// The kernel table's image launches: the material and texture preview, its tonemap, and the banded,
// double-buffered tonemap of a film pass into a result buffer.
#include <algorithm>
#include <cstring>

#include "devices/CudaKernelTable.h"
#include "devices/KernelParamsLayout.h"
#include "foundation/Log.h"
#include "render/TonemapResult.h"
#include "render/settings/CameraSettings.h"

namespace Veltra {

bool CudaKernelTable::renderPreview(const PitchedMemory& preview, const std::array<uint8_t, 888>& block,
                                    int32_t sampleIndex) {
    // Both kernels are optional at bind, so their handles can be null here. Both are required
    // whichever one this preview will use.
    if (!kernels[kMatPreview].handle || !kernels[kTexPreview].handle) return false;
    if (!device.loadGlobal(params, block.data(), block.size())) return false;
    int32_t objectType = 0;
    // Reads the object type back from the block that fillKernelParams filled, so the kernel chosen
    // on the host agrees with the parameters on the device. Types 1 and 3 take the texture kernel.
    std::memcpy(&objectType, block.data() + KernelParamsLayout::previewObjectType, sizeof(objectType));
    const KernelFunction& kernel = kernels[objectType == 1 || objectType == 3 ? kTexPreview : kMatPreview];
    CUdeviceptr address = preview.address;
    uint32_t pitch = preview.pitch;
    // A preview of 32 x 32 elements passes 256 x 128 here.
    Vec2<uint32_t> scaled{8 * preview.width, 4 * preview.height};
    void* parameters[] = {&address, &pitch, &scaled, &sampleIndex};
    // The integer division drops a remainder, so the preview height should be a multiple of the
    // granularity's y for its last rows to be launched.
    return device.launchKernel2D(kernel, preview.width, preview.height / previewGranularity().y, blockWidth(),
                                 blockHeight(), 512, parameters, true);
}

bool CudaKernelTable::tonemapPreview(const PitchedMemory& preview, int32_t value, TonemapResult& result) {
    // Takes one pass from the result per call; a null pass means that none is left, which is
    // reported as an error.
    RefPtr<TonemapResultBuffer> pass = result.takeNextPass();
    if (!pass) {
        logError("passes on a tonemap result with no more work to do");
        return false;
    }
    uint8_t* pixels = pass->allocateBuffer();
    // Pins the pass's own buffer so that the kernel writes straight into it, without a staging
    // copy. A null buffer or a size of 0 also comes back with address 0 and is caught below.
    PinnedMemory pinned = device.pinHostMemory(pixels, pass->byteSize(), false);
    if (!pinned.address) {
        logError("device %u: failed to pin result buffer", device.index);
        return false;
    }
    CUdeviceptr previewAddress = preview.address, pixelAddress = pinned.address;
    uint32_t previewPitch = preview.pitch, resultPitch = pass->pitch();
    uint32_t width = result.statistics().size.x, height = result.statistics().size.y;
    void* parameters[] = {&previewAddress, &previewPitch, &width, &height, &value, &pixelAddress, &resultPitch};
    const Vec2<uint32_t> grid = imageGrid(width, height);
    const bool ok = device.launchKernel2D(kernels[kPreviewTonemap], grid.x, grid.y, blockWidth(), blockHeight(), 0,
                                          parameters, true);
    // Runs whether or not the launch succeeded, as the registration would otherwise outlive this
    // call.
    device.freePinnedMemory(pinned);
    return ok;
}

bool CudaKernelTable::tonemap(bool info, Vec2<uint32_t> size, uint32_t bandHeight, int32_t stereoOutput,
                              bool swapEyes, const std::array<PinnedMemory, 2>& staging, TonemapResultBuffer& output) {
    const uint32_t width = size.x, height = size.y;
    // 64 bits wide so that the products with row counts below are not cut to 32 bits.
    const uint64_t pitch = output.pitch();
    uint8_t* pixels = output.allocateBuffer();
    // Every band must fit a staging buffer and every row the result, or the copies would run past them.
    if (height == 0 || width == 0) return true;
    if (bandHeight == 0 || !pixels || pitch * height > output.byteSize() || !staging[0].host || !staging[1].host ||
        pitch * bandHeight > staging[0].size || pitch * bandHeight > staging[1].size) {
        logError("device %u: tonemap buffers do not hold %ux%u pixels in bands of %u rows", device.index, width,
                 height, bandHeight);
        return false;
    }
    const KernelFunction& kernel = kernels[info ? kInfoTonemap : kCameraTonemap];

    // Output rows [0, d) come from source rows [e, height), output rows [d, height) from source rows [0, e).
    uint32_t e = 0, d = height;
    if (stereoOutput == STEREO_OUTPUT_OVER_UNDER && swapEyes) {
        // Swaps the upper and lower image by moving the split. With height 5, e is 3 and d is 2:
        // output rows 0 and 1 read source rows 3 and 4, and output rows 2 to 4 read source rows 0
        // to 2.
        e = (height + 1) / 2;
        d = height - e;
    }

    struct Band {
        uint32_t outputRow = 0;
        uint32_t rows = 0;
        uint32_t buffer = 0;
    };
    auto copyBand = [&](const Band& band) {
        std::memcpy(pixels + band.outputRow * pitch, staging[band.buffer].host, band.rows * pitch);
    };

    Band previous;
    bool havePrevious = false;
    uint32_t next = 0;
    uint32_t f = 0;
    while (f < height) {
        // A band must not cross row d, because its source rows have to be contiguous. With height
        // 1080 swapped and bands of 256, each half is done as 256, 256 and 28 rows.
        const uint32_t runEnd = f < d ? d : height;
        Band band{f, std::min(bandHeight, runEnd - f), next};
        int32_t sourceRow = int32_t(f < d ? f + e : f - d), rows = int32_t(band.rows);
        CUdeviceptr target = staging[band.buffer].address;
        void* parameters[] = {&sourceRow, &rows, &target};
        // Rounds up to whole blocks of 32 x 4: 1920 columns and 28 rows give 60 x 7 blocks, and 5
        // rows would need 2 block rows.
        if (!device.launchKernel2D(kernel, (width + 31) / 32, (band.rows + 3) / 4, 32, 4, 0, parameters, false))
            return false;
        // The previous band's kernel finished at the last synchronisation.
        if (havePrevious) copyBand(previous);
        if (!device.synchronize()) return false;
        previous = band;
        havePrevious = true;
        // Alternates the staging buffers, so the CPU copies the previous band from one while the
        // kernel writes the new band to the other.
        next ^= 1;
        f += band.rows;
    }
    // The loop copies a band one round late, so the last one is still waiting here, already
    // synchronised.
    copyBand(previous);
    return true;
}

}  // namespace Veltra
