// The constant image type descriptors and the choice of an image type.
#include "foundation/ImageType.h"

#include "foundation/Log.h"

namespace {

constexpr Veltra::ImageTypeInfo kImageTypes[] = {
    {4, 4, 1, 1, 0},   // LDR_RGBA
    {1, 1, 0, 0, 0},   // LDR_MONO
    {16, 4, 1, 1, 1},  // HDR_RGBA
    {4, 1, 0, 0, 1},   // HDR_MONO
    {2, 2, 0, 1, 0},   // LDR_MONO_ALPHA
    {8, 2, 0, 1, 1},   // HDR_MONO_ALPHA
};

}  // namespace

const Veltra::ImageTypeInfo& imageTypeInfo(Veltra::ImageType type) {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index > 5) {
        logError("Invalid image type: %d", index);
        return kImageTypes[0];
    }
    return kImageTypes[index];
}

Veltra::ImageType imageTypeFor(bool isHdr, bool isMonochrome, bool withAlpha) {
    using namespace Veltra;
    if (!isMonochrome) return isHdr ? HDR_RGBA : LDR_RGBA;
    if (isHdr) return withAlpha ? HDR_MONO_ALPHA : HDR_MONO;
    return withAlpha ? LDR_MONO_ALPHA : LDR_MONO;
}
