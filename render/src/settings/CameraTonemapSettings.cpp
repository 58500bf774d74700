// The camera tonemap settings object.
#include "render/settings/CameraTonemapSettings.h"

#include <cstring>

#include "nodes/Node.h"
#include "render/settings/CameraSettings.h"

using namespace Veltra;

bool CameraTonemapSettings::operator==(const CameraTonemapSettings& other) const {
    return std::memcmp(static_cast<const CameraTonemapSettingsPod*>(this),
                       static_cast<const CameraTonemapSettingsPod*>(&other), sizeof(CameraTonemapSettingsPod)) == 0;
}

void CameraTonemapSetter::extract() {
    CameraTonemapSettings value;
    if (node_->type() == NT_CAM_BAKING) {
        value.bakingPadding = readInt(P_PADDING);
        value.bakingTolerance = readFloat(P_TOLERANCE);
    } else {
        const int32_t output = readInt(P_STEREO_OUTPUT);
        // Anaglyphic output swaps its eyes through the sign of the stereo distance instead.
        if (output == STEREO_OUTPUT_SIDE_BY_SIDE || output == STEREO_OUTPUT_OVER_UNDER)
            value.swapEyes = readBool(P_STEREO_SWAP_EYES);
    }
    storeIfChanged(value);
}
