// The render data snapshot: for one change level of the render target, a counted reference to every settings
// record a render thread needs (with the stamp it had), the compiled shader, object-layer, geometry, emitter,
// displacement and UV-hierarchy tables. Copies are cheap and stay valid while the target moves on; the byte
// form holds the clay mode and the parallel sample count only.
#pragma once

#include <cstdint>

#include "foundation/Serializable.h"
#include "render/devicedata/BxhLayout.h"
#include "render/integration/EmitterData.h"
#include "render/integration/GeometryData.h"
#include "render/integration/RenderFilmData.h"
#include "render/integration/ShaderSystemData.h"
#include "render/integration/SharedTableRef.h"
#include "render/settings/AnimationSettings.h"
#include "render/settings/CameraSettings.h"
#include "render/settings/EnvironmentSettings.h"
#include "render/settings/KernelSettings.h"
#include "render/settings/RenderLayerSettings.h"
#include "render/settings/RenderPassSettings.h"

// The published displacement height maps: the joined pyramid table and the per-triangle offset table.
struct DisplacementMapSnapshot {
    uint64_t changeLevel = 0;
    SharedTableRef<unsigned short> values;   // "tri_displacement_tex"
    SharedTableRef<unsigned int> index;      // "tri_displacement_index"
};

// The UV-space hierarchy built for baking cameras: its nodes, leaf id lists and UV triangle records.
struct UvHierarchySnapshot {
    uint64_t changeLevel = 0;
    SharedTableRef<devicedata::BxhNode2> uvNodes;
    SharedTableRef<unsigned int> uvLeafIds;
    SharedTableRef<Veltra::Vec2<float>> uvTriangles;
};

class IntegrationData : public Serializable {
public:
    static constexpr uint32_t kByteSize = 8;

    uint64_t changeLevel = 0;  // 0: empty snapshot
    int32_t clayMode = 0;
    int32_t parallelSamples = 0;
    SharedRecordRef<AnimationSettings> animation;
    SharedRecordRef<CameraSettingsData> camera;
    SharedRecordRef<EnvironmentSettingsData> environment;
    SharedRecordRef<EnvironmentSettingsData> visibleEnvironment;
    SharedRecordRef<KernelSettingsData> kernel;
    SharedRecordRef<RenderPassBeautyData> renderPassBeauty;
    SharedRecordRef<RenderPassInfoData> renderPassInfo;
    SharedRecordRef<RenderLayerSettingsData> renderLayer;
    SharedRecordRef<RenderFilmData> filmData;
    ShaderSystemData shaderData;
    SharedTableRef<unsigned int> objectLayerUsers;
    SharedTableRef<unsigned int> objectLayerEntries;
    GeometryData geometry;
    EmitterData emitters;
    DisplacementMapSnapshot displacementMaps;
    UvHierarchySnapshot uvHierarchy;

    IntegrationData() = default;
    IntegrationData(const IntegrationData&) = default;
    IntegrationData& operator=(const IntegrationData&) = default;
    virtual ~IntegrationData() = default;

    // Makes the snapshot empty, releasing every record and table it held.
    void reset() { *this = IntegrationData(); }

    uint32_t serializedSize() const override { return kByteSize; }
    void serialize(uint8_t*& cursor) const override;
    void deserialize(const uint8_t*& cursor) override;
};
