// The snapshot of the shader system's nine compiled tables (a counted reference and the stamp of each), its
// change level and the dirt-texture flag. Copies share the tables; the byte form holds the flag only, since
// the tables travel by reference. A null table is an empty table; a filled snapshot always has an image table.
#pragma once

#include <cstdint>

#include "foundation/RefCounter.h"
#include "foundation/Serializable.h"
#include "foundation/VectorTypes.h"
#include "render/devicedata/ShaderLayout.h"
#include "render/integration/ShaderImage.h"
#include "render/integration/SharedTableRef.h"

class ShaderSystemData : public Serializable {
public:
    uint64_t changeLevel = 0;
    bool usesDirt = false;
    SharedTableRef<Veltra::ShaderNode> nodes;            // "nodes_tex"
    SharedTableRef<Veltra::MaterialInfo> materialInfos;  // "matinfo_tex"
    SharedTableRef<Veltra::Vec4<float>> colors;          // "rgbdata_tex"
    SharedTableRef<float> floats;                        // "floatdata_tex"
    SharedTableRef<Veltra::Matrix<float>> matrices;      // "matrixdata_tex"
    SharedTableRef<float> gradients;                     // "gradient_tex"
    SharedTableRef<Veltra::ShaderImage> images;          // host: the device's image upload
    SharedTableRef<Veltra::ImageLink> imageLinks;        // host: "imageptr_tex" is built from it
    SharedTableRef<unsigned short> volumeMedia;          // "volume_media_tex"

    ShaderSystemData() = default;
    ShaderSystemData(const ShaderSystemData&) = default;
    ShaderSystemData& operator=(const ShaderSystemData&) = default;
    virtual ~ShaderSystemData() = default;

    void reset() { *this = ShaderSystemData(); }

    uint32_t serializedSize() const override { return 1; }
    void serialize(uint8_t*& cursor) const override { *cursor++ = usesDirt ? 1 : 0; }
    // Any byte other than 0 sets the flag; nothing else is read.
    void deserialize(const uint8_t*& cursor) override { usesDirt = *cursor++ != 0; }
};

// A snapshot behind a counted reference, as the material previews hand it to a render thread.
class SharedShaderSystemData : public RefCounter {
public:
    ShaderSystemData data;
};
