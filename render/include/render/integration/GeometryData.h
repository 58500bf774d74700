// The compiled geometry a render snapshot carries: seven counts, the bounds, a change level and thirteen
// shared tables with their stamps. Copies share the tables; the byte form holds the counts and bounds only
// (52 bytes; the sphere count is written before the voxel count). A render thread uploads the tables in the
// order of kUploadOrder, each to its data texture when its stamp is newer than what the device holds.
#pragma once

#include <cfloat>
#include <cstdint>

#include "foundation/Serializable.h"
#include "foundation/VectorTypes.h"
#include "render/devicedata/BxhLayout.h"
#include "render/devicedata/GeometryLayout.h"
#include "render/integration/SharedTableRef.h"
#include "render/settings/ByteCursor.h"

class GeometryData : public Serializable {
public:
    static constexpr uint32_t kByteSize = 7 * 4 + 6 * 4;

    uint32_t instanceCount = 0;
    uint32_t triangleCount = 0;
    uint32_t displacedTriangleCount = 0;
    uint32_t hairSegmentCount = 0;
    uint32_t voxelCount = 0;
    uint32_t sphereCount = 0;
    uint32_t materialCount = 0;
    float bounds[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};  // min xyz, max xyz
    uint64_t changeLevel = 0;

    SharedTableRef<Veltra::Vec4<float>> primitives;         // "tri_primitive_tex"
    SharedTableRef<Veltra::Vec2<float>> extraData;          // "tri_extra_data_tex"
    SharedTableRef<devicedata::BxhNode3> hierarchyNodes;    // "bvh_tex"
    SharedTableRef<uint32_t> hierarchyIds;                  // "bvh_id_tex"
    SharedTableRef<Veltra::Vec4<float>> instanceMatrices;   // "instance_mats"
    SharedTableRef<float> materialAreas;                    // per-material surface area, not uploaded
    SharedTableRef<devicedata::BxhNode3> volumeHierarchyNodes;  // "volume_bvh_tex"
    SharedTableRef<uint32_t> volumeHierarchyIds;                // "volume_bvh_id_tex"
    SharedTableRef<Veltra::Vec4<float>> volumeInstanceMatrices; // "volume_instance_mats"
    SharedTableRef<float> voxelLeaves;                      // "volume_leaves_tex"
    SharedTableRef<uint32_t> voxelNodes;                    // "volume_nodes_tex"
    SharedTableRef<Veltra::VolumePrimitiveNode> volumes;    // "volumes_tex"
    SharedTableRef<Veltra::GraphOffsetT> meshOffsets;       // one per mesh record, not uploaded

    // The data-texture index each uploaded table goes to, in upload order (tables 6 and 13 stay on the host).
    enum DataTexture : uint32_t {
        kBvhTexture = 1,
        kBvhIdTexture = 2,
        kInstanceMatsTexture = 3,
        kPrimitiveTexture = 4,
        kExtraDataTexture = 5,
        kVolumesTexture = 8,
        kVolumeLeavesTexture = 9,
        kVolumeNodesTexture = 10,
        kVolumeBvhTexture = 11,
        kVolumeBvhIdTexture = 12,
        kVolumeInstanceMatsTexture = 13,
    };
    static constexpr DataTexture kUploadOrder[11] = {
        kPrimitiveTexture,  kExtraDataTexture,    kBvhTexture,         kBvhIdTexture,
        kInstanceMatsTexture, kVolumesTexture,    kVolumeLeavesTexture, kVolumeNodesTexture,
        kVolumeBvhTexture,  kVolumeBvhIdTexture, kVolumeInstanceMatsTexture,
    };

    GeometryData() = default;
    GeometryData(const GeometryData&) = default;
    GeometryData& operator=(const GeometryData&) = default;
    virtual ~GeometryData() = default;

    // Makes the record empty again, releasing every table.
    void reset() { *this = GeometryData(); }

    uint32_t serializedSize() const override { return kByteSize; }
    void serialize(uint8_t*& cursor) const override {
        using namespace Veltra::ByteCursor;
        for (uint32_t count : {instanceCount, triangleCount, displacedTriangleCount, hairSegmentCount, sphereCount,
                               voxelCount, materialCount})
            writeU32(cursor, count);
        for (float value : bounds) writeFloat(cursor, value);
    }
    void deserialize(const uint8_t*& cursor) override {
        using namespace Veltra::ByteCursor;
        for (uint32_t* count : {&instanceCount, &triangleCount, &displacedTriangleCount, &hairSegmentCount,
                                &sphereCount, &voxelCount, &materialCount})
            *count = readU32(cursor);
        for (float& value : bounds) value = readFloat(cursor);
    }
};
