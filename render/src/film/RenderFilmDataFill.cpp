// The film data record of a snapshot, from the two films.
#include "render/film/RenderFilmDataFill.h"

#include <algorithm>
#include <cstring>

// Builds one flat record from the settings of both films, with the beauty film supplying the
// resolution, sampling and deep sizes and the info film its own flags and channel offsets. The
// record is cleared first, so what is not assigned reads as zero.
void fillRenderFilmData(RenderFilmData& data, const RenderFilm& beauty, const RenderFilm& info,
                        float depthTolerance) {
    RenderFilmDataPod& pod = data;
    std::memset(&pod, 0, sizeof(pod));
    const Veltra::Vec2<uint32_t> resolution = beauty.getResolution();
    pod.beautyResolution[0] = resolution.x;
    pod.beautyResolution[1] = resolution.y;
    pod.beautyPitch = beauty.getPitch();
    pod.beautyAlphaChannel = beauty.hasAlphaChannel() ? 1 : 0;
    // Large enough for either film. Clamping keeps 5000000000 bytes at 4294967295, where a plain
    // cast would wrap to 705032704.
    pod.maxTileBufferSize =
        uint32_t(std::min<uint64_t>(std::max(beauty.getMaxTileBufferSize(), info.getMaxTileBufferSize()), UINT32_MAX));
    pod.beautyKernelChannelFlags = beauty.getKernelChannelFlags();
    pod.beautyChannelCount = uint8_t(beauty.getChannelCount());
    beauty.copyChannelOffsets(pod.beautyChannelOffsets, sizeof(pod.beautyChannelOffsets));
    pod.beautyResetGeneration = beauty.getResetGeneration();
    pod.infoKernelChannelFlags = info.getKernelChannelFlags();
    info.copyChannelOffsets(pod.infoChannelOffsets, sizeof(pod.infoChannelOffsets));
    pod.maxDepthSamples = beauty.getMaxDepthSamples();
    pod.seedSamplesPerPixel = beauty.getSeedSamplesPerPixel();
    pod.depthTolerance = depthTolerance;
    // Fetched in one call, so the six sizes come from a single hold of the film's data lock.
    const DeepBufferSizes deep = beauty.getDeepBufferSizes();
    pod.deepValueScratchBytes = deep.valueScratchBytes;
    pod.deepDepthBytes = deep.filmDepthBytes;
    pod.deepCountScratchBytes = deep.countScratchBytes;
    pod.deepSliceValueBytes = deep.sliceValueBytes;
    pod.deepSliceDepthBytes = deep.sliceDepthBytes;
    pod.deepSliceCountBytes = deep.sliceCountBytes;
}
