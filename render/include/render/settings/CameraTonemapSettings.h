// The camera values the tonemapper needs: baking padding and tolerance, and whether to swap stereo eyes.
#pragma once

#include <cstdint>

#include "foundation/RefCounter.h"
#include "render/settings/RenderSettings.h"

struct CameraTonemapSettingsPod {
    int32_t bakingPadding = 0;
    float bakingTolerance = 1.0f;
    bool swapEyes = false;
    uint8_t padSwapEyes[3] = {0, 0, 0};
};
static_assert(sizeof(CameraTonemapSettingsPod) == 12);

class CameraTonemapSettings : public RefCounter, public CameraTonemapSettingsPod {
public:
    bool operator==(const CameraTonemapSettings& other) const;
};

// Follows the node the camera settings read; compares first. No default node.
class CameraTonemapSetter : public Veltra::RenderSettings<CameraTonemapSettings> {
public:
    CameraTonemapSetter() = default;

protected:
    void extract() override;
};
