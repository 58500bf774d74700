// The post-processing settings object.
#include "render/settings/PostProcSettings.h"

#include <cstring>

#include "foundation/Log.h"
#include "nodes/Node.h"

using namespace Veltra;

// Fills the post-processing record from the pins of the node being followed and compares two such
// records. Equality is bytewise over the plain base part alone, so +0 and -0 count as different
// while a NaN with the same bits counts as equal.
bool PostProcSettingsData::operator==(const PostProcSettingsData& other) const {
    return std::memcmp(static_cast<const PostProcSettingsPod*>(this), static_cast<const PostProcSettingsPod*>(&other),
                       sizeof(PostProcSettingsPod)) == 0;
}

void PostProcSettings::extract() {
    PostProcSettingsData* data = writableData();
    const NodeType type = node_->type();
    // Any other node type gives a record of defaults with none of its pins read, so no value of an
    // earlier node survives in the plain part.
    if (type != NT_POSTPROCESSING) {
        logError("Invalid post-processing node type: %d", static_cast<int>(type));
        static_cast<PostProcSettingsPod&>(*data) = defaults();
        return;
    }
    data->postProcType = static_cast<int32_t>(type);
    data->enabled = readBool(P_ON_OFF);
    data->bloomPower = readFloat(P_BLOOM_POWER);
    data->glarePower = readFloat(P_GLARE_POWER);
    data->glareRayAmount = readInt(P_GLARE_RAY_AMOUNT);
    data->glareAngle = readFloat(P_GLARE_ANGLE);
    data->glareBlur = readFloat(P_GLARE_BLUR);
    data->spectralIntensity = readFloat(P_SPECTRAL_INTENSITY);
    data->spectralShift = readFloat(P_SPECTRAL_SHIFT);
}
