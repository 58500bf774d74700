// The snapshot of the shader system's nine compiled tables (a counted reference and a stamp each), its change
// level and the dirt-texture flag; copies share the tables and the byte form holds the flag only.
#pragma once

#include <cstdint>

#include "foundation/Serializable.h"
#include "foundation/VectorTypes.h"
#include "render/devicedata/ShaderLayout.h"
#include "render/integration/SharedTableRef.h"

namespace Veltra {
// Element types the shader system defines.
struct ShaderImage;
struct ImageLink;
}  // namespace Veltra

class ShaderSystemData : public Serializable {
public:
    uint64_t changeLevel = 0;
    uint8_t usesDirtTexture = 0;
    SharedTableRef<Veltra::ShaderNode> shaderNodes;
    SharedTableRef<Veltra::MaterialInfo> materialInfos;
    SharedTableRef<Veltra::Vec4<float>> colors;
    SharedTableRef<float> floats;
    SharedTableRef<Veltra::Matrix<float>> matrices;
    SharedTableRef<float> gradients;
    SharedTableRef<Veltra::ShaderImage> images;
    SharedTableRef<Veltra::ImageLink> imageLinks;
    SharedTableRef<unsigned short> mediumIndices;

    ShaderSystemData() = default;
    ShaderSystemData(const ShaderSystemData&) = default;
    ShaderSystemData& operator=(const ShaderSystemData&) = default;
    virtual ~ShaderSystemData() = default;

    void reset() { *this = ShaderSystemData(); }

    uint32_t serializedSize() const override { return 1; }
    void serialize(uint8_t*& cursor) const override { *cursor++ = usesDirtTexture; }
    void deserialize(const uint8_t*& cursor) override { usesDirtTexture = *cursor++; }
};
