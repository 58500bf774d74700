// The imager settings object, its white balance gains and the noise seed of each render.
#include "render/settings/ImagerSettings.h"

#include <cstring>

#include "foundation/Log.h"
#include "nodes/Node.h"
#include "render/settings/CameraResponseTable.h"
#include "render/settings/RenderSeed.h"

using namespace Veltra;

ImagerSettingsData::ImagerSettingsData() : ImageSettingsPod() { response = kCameraResponseLinear; }

bool ImagerSettingsData::operator==(const ImagerSettingsData& other) const {
    return std::memcmp(static_cast<const ImageSettingsPod*>(this), static_cast<const ImageSettingsPod*>(&other),
                       sizeof(ImageSettingsPod)) == 0;
}

void whiteBalanceGains(float r, float g, float b, float gains[3]) {
    const float u = r > 0.01f ? 1.0f / r : 100.0f;
    const float v = g > 0.01f ? 1.0f / g : 100.0f;
    const float w = b > 0.01f ? 1.0f / b : 100.0f;
    const float c = 1.0f / (0.082f * w + (0.6094f * v + 0.3086f * u));
    gains[0] = c * u;
    gains[1] = c * v;
    gains[2] = c * w;
}

ImagerSettings::ImagerSettings() {
    initDefaults(NT_IMAGER_CAMERA);
    rng_.seed(renderSeed());
    newNoiseSeed(stamp_);
}

void ImagerSettings::newNoiseSeed(int64_t stamp) {
    RenderLock lock(mutex_);
    noiseSeed_ = rng_.next();
    stamp_ = stamp;
    writableData()->noiseSeed = noiseSeed_;
}

void ImagerSettings::onDefaultsApplied() { writableData()->noiseSeed = noiseSeed_; }

void ImagerSettings::extract() {
    ImagerSettingsData* data = writableData();
    const NodeType type = node_->type();
    if (type != NT_IMAGER_CAMERA) {
        logError("Invalid imager node type: %d", static_cast<int>(type));
        static_cast<ImageSettingsPod&>(*data) = defaults();
        data->noiseSeed = noiseSeed_;
        return;
    }
    data->imagerType = static_cast<int32_t>(type);
    data->exposure = readFloat(P_EXPOSURE);
    data->gamma = readFloat(P_GAMMA);
    data->gammaBeforeResponse = readBool(P_GAMMA_BEFORE_RESPONSE);
    data->vignetting = readFloat(P_VIGNETTING);
    data->saturation = readFloat(P_SATURATION);
    data->hotPixelRemoval = readFloat(P_HOTPIXEL_REMOVAL);
    data->response = readInt(P_RESPONSE);
    data->neutralResponse = readBool(P_NEUTRAL_RESPONSE);
    data->premultipliedAlpha = readBool(P_PREMULTIPLIED_ALPHA);
    data->disablePartialAlpha = readBool(P_DISABLE_PARTIAL_ALPHA);
    data->dithering = readBool(P_DITHERING);
    data->saturateToWhite = readFloat(P_SATURATE_TO_WHITE);
    const Vec3<float> balance = readFloat3(P_WHITE_BALANCE);
    whiteBalanceGains(balance.x, balance.y, balance.z, data->whiteBalanceGains);
    data->minDisplaySamples = readInt(P_MIN_DISPLAY_SAMPLES);
    data->maxTonemapInterval = readInt(P_MAX_TONEMAP_INTERVAL);
    data->noiseSeed = noiseSeed_;
    data->highlightCompression = 1.0f / (readFloat(P_HIGHLIGHT_COMPRESSION) * -0.9f + 1.0f);
}
