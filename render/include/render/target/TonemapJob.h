// One render pass to tonemap, as the render target hands it to a render thread: the settings records the
// tonemapping follows, the held film buffer of the pass's film with the pass's channels, and the result buffer
// to fill.
#pragma once

#include <cstdint>

#include "foundation/RefCounter.h"
#include "render/RenderTypes.h"
#include "render/TonemapResult.h"
#include "render/film/FilmChannelLayout.h"
#include "render/film/RenderFilmBuffer.h"
#include "render/settings/CameraSettings.h"
#include "render/settings/CameraTonemapSettings.h"
#include "render/settings/ImagerSettings.h"
#include "render/settings/PostProcSettings.h"
#include "render/settings/RenderPassSettings.h"

namespace Veltra {

struct TonemapJob {
    bool synchronous = false;
    RefPtr<const ImagerSettingsData> imagerData;
    RefPtr<const RenderPassTonemapSettings> renderPassTonemapData;
    RefPtr<const PostProcSettingsData> postProcData;
    RefPtr<const CameraSettingsData> cameraData;
    RefPtr<const CameraTonemapSettings> cameraTonemapData;
    TonemapType tonemapType = LDR_TONEMAP;
    // Held until the job is returned.
    RefPtr<RenderFilmBuffer> filmBuffer;
    int32_t subsampling = 1;
    RenderPassChannels channels{};
    int32_t samples = 0;
    RenderPassId passId = RENDER_PASS_BEAUTY;
    RefPtr<TonemapResultBuffer> buffer;
    // The serial of the result the buffer belongs to.
    uint64_t resultSerial = 0;
};

}  // namespace Veltra
