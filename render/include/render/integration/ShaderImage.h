// The host records of the shader system's image tables: one ShaderImage per distinct pixel array of the
// compiled scene, and one ImageLink per compiled image texture entry naming the image it shows. Neither
// reaches the kernels: a device uploads the pixels itself and writes its own slot into word 1 of each linked
// entry of its copy of the node array.
#pragma once

#include <cstdint>

#include "foundation/FileDataKinds.h"
#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "render/devicedata/ShaderLayout.h"

namespace Veltra {

// One distinct image; two textures showing the same pixel array (the same object) share one element.
struct ShaderImage {
    RefPtr<ConstRefArray<unsigned char>> pixels;
    Vec2<int> size{0, 0};
    int32_t type = 0;
    bool canWrapX = false;
    bool canWrapY = false;
    // The file resource the pixels were loaded from; null for embedded pixels.
    FileDataRef<FileImage> fileImage;
};

// An image texture entry and its element of the image table.
struct ImageLink {
    uint16_t nodeIndex = kNoShaderIndex;
    uint16_t imageIndex = kNoShaderIndex;

    friend constexpr bool operator==(const ImageLink&, const ImageLink&) = default;
};

}  // namespace Veltra
