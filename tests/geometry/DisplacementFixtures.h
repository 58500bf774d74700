// Small displacement textures and material records for the pyramid, table and displaced triangle tests.
#pragma once

#include <cstring>
#include <vector>

#include "foundation/ImageType.h"
#include "render/MaterialGeometryRecord.h"

namespace displacementfixtures {

using Veltra::DisplacementMaterialData;

inline RefPtr<ConstRefArray<unsigned char>> bytes(const std::vector<unsigned char>& values) {
    return makeRef<ConstRefArray<unsigned char>>(values.data(), values.size());
}

inline RefPtr<ConstRefArray<unsigned char>> floatBytes(const std::vector<float>& values) {
    std::vector<unsigned char> raw(values.size() * sizeof(float));
    std::memcpy(raw.data(), values.data(), raw.size());
    return bytes(raw);
}

// An enabled record over the image with the given size, type and level count.
inline DisplacementMaterialData record(const RefPtr<ConstRefArray<unsigned char>>& image, int width, int height,
                                       Veltra::ImageType type, int levels) {
    DisplacementMaterialData r;
    r.enabled = true;
    r.amount = 1.0f;
    r.image = image;
    r.imageSize = {width, height};
    r.imageType = type;
    r.levelOfDetail = levels;
    return r;
}

// A float mono texture of width x height values.
inline DisplacementMaterialData monoFloat(const std::vector<float>& values, int width, int height, int levels) {
    return record(floatBytes(values), width, height, Veltra::HDR_MONO, levels);
}

}  // namespace displacementfixtures
