// The imager settings: exposure, gamma, camera response, white balance and the other tonemapping values of the
// imager node, with the noise seed the tonemapper dithers with in the current render.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/Lfsr113.h"
#include "foundation/RefCounter.h"
#include "render/settings/RenderSettings.h"

struct ImageSettingsPod {
    int32_t imagerType;
    float exposure;
    float gamma;
    bool gammaBeforeResponse;
    uint8_t padGammaBeforeResponse[3];
    float highlightCompression;  // 1 / (1 - 0.9 h) of the node's value h
    float vignetting;
    float saturation;
    float hotPixelRemoval;
    int32_t response;
    bool neutralResponse;
    bool premultipliedAlpha;
    bool disablePartialAlpha;
    bool dithering;
    float saturateToWhite;
    float whiteBalanceGains[3];
    int32_t minDisplaySamples;
    int32_t maxTonemapInterval;
    uint32_t noiseSeed;
};
static_assert(sizeof(ImageSettingsPod) == 68);
static_assert(offsetof(ImageSettingsPod, response) == 32);
static_assert(offsetof(ImageSettingsPod, dithering) == 39);
static_assert(offsetof(ImageSettingsPod, whiteBalanceGains) == 44);
static_assert(offsetof(ImageSettingsPod, noiseSeed) == 64);

// All 0 except the response "Linear/Off" when made by the constructor.
class ImagerSettingsData : public RefCounter, public ImageSettingsPod {
public:
    ImagerSettingsData();
    bool operator==(const ImagerSettingsData& other) const;
};

// The channel gains of a white balance colour: each channel's inverse (100 at or below 0.01), normalised so
// that the luminance weights of the three sum to 1.
void whiteBalanceGains(float r, float g, float b, float gains[3]);

// Every extraction gives the record a new stamp. The noise seed comes from a generator seeded with the
// program's render seed, so runs with the same seed dither alike.
class ImagerSettings : public Veltra::RenderSettings<ImagerSettingsData> {
public:
    ImagerSettings();

    // Draws the seed of a new render and stamps the record with it.
    void newNoiseSeed(int64_t stamp);
    uint32_t noiseSeed() const { return noiseSeed_; }

protected:
    void extract() override;
    // The defaults stored for want of a node keep the seed of the current render.
    void onDefaultsApplied() override;

private:
    uint32_t noiseSeed_ = 0;
    Veltra::Lfsr113 rng_;
};
