// A scene for the kernel tests, built the way the host builds one: primitives through the geometry compiler
// (optionally as instances of one mesh), emitter tables through the emission table builder, the UV hierarchy
// through its builder, voxel-grid volumes with their volume media under transforms beside the meshes and the
// camera through the kernel camera record, then viewed by the kernels straight from the host arrays. The
// environment is an environment entry over a constant colour or a point-filtered image (with its distribution
// made as the distribution kernels make it), or a daylight block.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "MeshFixtures.h"
#include "ShadingFixture.h"
#include "geometry/DisplacementTextureTable.h"
#include "geometry/EmissionCdfBuilder.h"
#include "foundation/HalfFloat.h"
#include "geometry/GeometryCompiler.h"
#include "geometry/UvHierarchy.h"
#include "kernels/lights/EmitterLight.h"
#include "kernels/lights/EnvironmentLight.h"
#include "kernels/render/FilmRenderer.h"
#include "kernels/scene/KernelScene.h"
#include "nodes/ModelTypes.h"
#include "render/integration/EmitterData.h"
#include "render/integration/GeometryData.h"
#include "render/kernel/RenderEnvironment.h"
#include "render/settings/EnvironmentSettings.h"
#include "spectral/FilmResponse.h"
#include "spectral/WavelengthDistribution.h"
#include "render/kernel/KernelCamera.h"
#include "render/scenetree/SceneGraphNodes.h"
#include "render/settings/CameraSettings.h"
#include "rendertestsupport/FakeSceneSources.h"

namespace kernels = Veltra::kernels;

namespace kernelfixtures {

using meshfixtures::Vec3f;

// A material of the test scenes, turned into shader table entries when the scene is built.
struct MaterialSpec {
    enum Kind { diffuse, dielectric, glossy, emitter } kind = diffuse;
    float albedo = 0.8f;
    float ior = 1.5f;
    float roughness = 0.0f;
    float radiance = 0.0f;
    // Below 1 the material lets 1 - opacity of the rays through (a constant opacity texture).
    float opacity = 1.0f;
    // An entry of the scene's shader tables for the colour (diffuse albedo or emission) in place of a constant.
    uint16_t texture = Veltra::kNoShaderIndex;
    // Dielectric materials: shadow rays pass the surface, as if it did not refract.
    bool fakeShadows = false;
    // A homogeneous medium inside (dielectric materials only): absorption and scattering colours times the
    // density, with the Schlick asymmetry g. No medium without absorption and scattering.
    struct Medium {
        float absorption[3] = {0, 0, 0};
        float scattering[3] = {0, 0, 0};
        float density = 1.0f;
        float g = 0.0f;
        float emission = 0.0f;  // white emission of this power; 0: none
        bool invertAbsorption = false;
        bool present() const {
            for (int c = 0; c < 3; ++c)
                if (absorption[c] != 0.0f || scattering[c] != 0.0f) return true;
            return density != 1.0f;
        }
    } medium;
};

// A voxel-grid volume of the test scenes: a voxel source placed by its transform (voxel space to world) with
// a volume medium: the medium's colours times its density per unit of voxel value, or ramps in their place.
struct VolumeSpec {
    RefPtr<rendertestsupport::FakeVolumeSource> source;
    Veltra::Matrix<float> transform = Veltra::Matrix<float>::identity();
    MaterialSpec::Medium medium;
    uint32_t objectLayer = 0;
    // A linear ramp from the start colour (position 0) to the end colour (position 1, grid value maxValue).
    struct Ramp {
        bool present = false;
        float start[3] = {0, 0, 0};
        float end[3] = {1, 1, 1};
        float maxValue = 1.0f;
    } absorptionRamp, scatteringRamp, emissionRamp;
};

struct TestScene {
    meshfixtures::FakeMeshLibrary library;
    std::vector<geometry::SourceTriangle> triangles;
    std::vector<geometry::SourceSphere> spheres;
    std::vector<geometry::SourceHair> hairs;
    // The displacement map of a material slot (triangles point at it); slots without one are not displaced.
    std::map<uint32_t, Veltra::DisplacementMaterialData> displacementMaps;
    std::vector<MaterialSpec> materials;
    std::vector<VolumeSpec> volumes;
    std::vector<uint16_t> volumeMedia;  // per volume the entry of its medium
    Veltra::kernels::testing::SpectralFixture spectral;
    Veltra::kernels::FilmResponse filmResponse;
    Veltra::kernels::WavelengthDistribution wavelengths;
    Veltra::kernels::testing::TableBuilder shaderTables;
    std::vector<Veltra::MaterialInfo> materialInfos;
    std::vector<Veltra::EmitterMaterialData> emitterSlots;
    std::vector<float> environment;  // RGB texels, row 0 the top of the latitude-longitude map
    uint32_t environmentWidth = 0, environmentHeight = 0;
    std::vector<float> environmentDistribution;
    // A daylight environment (the sun-and-sky block) in place of the texel one.
    bool daylight = false;
    Veltra::DaylightModelData sunSky{};
    // The camera (and specular paths from it) see the environment as "cuVisibleEnvironment", a daylight one
    // with its own sun-and-sky block.
    bool visibleEnvironment = false;
    Veltra::DaylightModelData visibleSunSky{};
    // Instances of the mesh, one per transform; none: the mesh itself. With instances, staticTriangles form a
    // second mesh placed as it is.
    std::vector<scenetree::Matrix34> instanceTransforms;
    std::vector<geometry::SourceTriangle> staticTriangles;
    // The object layer index of the mesh's first object (an instance's first index in "instance_mats").
    uint32_t meshObjectLayerIndex = 0;
    // The layer id of each object index (object layer index = object index); empty: no layer tables.
    std::vector<uint32_t> objectLayerIds;
    std::vector<uint32_t> objectLayerOffsets, objectLayerEntries;
    // Builds the UV hierarchy of every object (UV set 1) for baking cameras.
    bool uvHierarchy = false;
    std::unique_ptr<geometry::UvHierarchyData> uvData;
    UvHierarchySnapshot uvSnapshot;
    uint32_t width = 8, height = 8;

    std::unique_ptr<geometry::GeometryCompiler> compiler;
    GeometryData geometry;
    geometry::DisplacementTextureTable displacement;
    geometry::EmissionCdfBuilder emitterBuilder;
    EmitterData emitters;
    Veltra::KernelCamera camera;
    kernels::KernelScene view;
    std::vector<int32_t> instanceBlocks;

    // A quad of two triangles a, b, c, d (counter-clockwise seen from the side its normal points to).
    void quad(Vec3f a, Vec3f b, Vec3f c, Vec3f d, uint32_t material, uint32_t object = 0) {
        triangles.push_back(meshfixtures::triangle(a, b, c, material, object));
        triangles.push_back(meshfixtures::triangle(a, c, d, material, object));
        const Vec3f n = normalOf(a, b, c);
        for (size_t i = triangles.size() - 2; i < triangles.size(); ++i)
            for (Vec3f& v : triangles[i].normals) v = n;
    }
    // The same quad in the untransformed second mesh of an instanced scene.
    void staticQuad(Vec3f a, Vec3f b, Vec3f c, Vec3f d, uint32_t material) {
        quad(a, b, c, d, material);
        staticTriangles.insert(staticTriangles.end(), triangles.end() - 2, triangles.end());
        triangles.resize(triangles.size() - 2);
    }
    void sphere(Vec3f centre, float radius, uint32_t material) {
        spheres.push_back(meshfixtures::sphere(centre, radius, material));
    }
    // A hair strand through the points, of one width.
    void strand(std::vector<Vec3f> points, float width, uint32_t material) {
        hairPoints.push_back(std::move(points));
        hairWidths.push_back(width);
        geometry::SourceHair h{};
        h.positions = hairPoints.back().data();
        h.interpolation = uint32_t(geometry::HairInterpolationType::LENGTH);
        h.widths = &hairWidths.back();
        h.vertexCount = uint32_t(hairPoints.back().size());
        h.materialIndex = material;
        hairs.push_back(h);
    }
    uint32_t material(const MaterialSpec& m, Veltra::EmitterMaterialData slot = {}) {
        materials.push_back(m);
        emitterSlots.push_back(slot);
        return uint32_t(materials.size() - 1);
    }
    void uniformEnvironment(float radiance) {
        environment = {radiance, radiance, radiance};
        environmentWidth = environmentHeight = 1;
    }
    // A daylight environment as the host makes its sun-and-sky block (sun direction y up; the power is the
    // node's, scaled by the render environment).
    void daylightEnvironment(Vec3f sunDirection, float turbidity, float power, int model = 0) {
        EnvironmentSettingsData s;
        s.envType = Veltra::NT_ENV_DAYLIGHT;
        s.sunDirection = sunDirection;
        s.turbidity = turbidity;
        s.power = power;
        s.model = model;
        s.skyColor = {0.05f, 0.3f, 1.0f};
        s.sunsetColor = {0.6f, 0.12f, 0.02f};
        s.sunSize = 1.0f;
        s.isBlack = false;
        Veltra::RenderEnvironment env;
        env.update(s);
        sunSky = env.sunSkyBlock();
        visibleSunSky = sunSky;
        daylight = true;
    }
    void lookAt(Vec3f position, Vec3f target, float fovDegrees, Vec3f up = {0, 1, 0}) {
        CameraSettingsData s;
        s.cameraType = Veltra::NT_CAM_THINLENS;
        s.fov = fovDegrees;
        s.pixelAspectRatio = 1.0f;
        s.focalDepth = 1.0f;
        s.farClipDepth = 1e10f;
        s.position = position;
        s.target = target;
        s.up = up;
        s.stereoMode = 1;
        camera.fill(s);
    }
    // An orthographic view of scale x scale / aspect units from position towards target; rays end at farClip.
    void orthographic(Vec3f position, Vec3f target, float scale, float farClip, Vec3f up = {0, 1, 0}) {
        CameraSettingsData s;
        s.cameraType = Veltra::NT_CAM_THINLENS;
        s.orthographic = true;
        s.scale = scale;
        s.fov = 40.0f;
        s.pixelAspectRatio = 1.0f;
        s.focalDepth = 1.0f;
        s.nearClipDepth = 0.0f;
        s.farClipDepth = farClip;
        s.position = position;
        s.target = target;
        s.up = up;
        s.stereoMode = 1;
        camera.fill(s);
    }

    // A baking camera over the UV box (uvMin, uvSize); fromPosition bakes as seen from position.
    void bakingCamera(Veltra::Vec2<float> uvMin, Veltra::Vec2<float> uvSize, bool outwards = false,
                      bool fromPosition = false, Vec3f position = {0, 0, 0}, bool culling = false) {
        CameraSettingsData s;
        s.cameraType = Veltra::NT_CAM_BAKING;
        s.pixelAspectRatio = 1.0f;
        s.focalDepth = 1.0f;
        s.farClipDepth = 1e10f;
        s.position = position;
        s.target = position + Vec3f{0, 0, -1};
        s.up = {0, 1, 0};
        s.stereoMode = 1;
        s.bakeFromPosition = fromPosition;
        s.bakeBackfaceCulling = culling;
        s.bakeOutwards = outwards;
        s.bakingUvBoxMin = uvMin;
        s.bakingUvBoxSize = uvSize;
        camera.fill(s);
    }

    // Compiles everything and fills the kernel view; false when the geometry compile failed.
    bool build() {
        library[1].triangles = triangles;
        library[1].spheres = spheres;
        library[1].hairs = hairs;
        std::vector<Veltra::DisplacementMaterialData> maps(materials.size());
        for (const auto& [slot, map] : displacementMaps)
            if (slot < maps.size()) maps[slot] = map;
        displacement.update(maps, 1, nullptr);
        RefPtr<scenetree::SceneGraphNode> root = makeRef<scenetree::MeshSceneGraphNode>(library.source(1), 0u, meshObjectLayerIndex);
        const bool hasMesh = !triangles.empty() || !spheres.empty() || !hairs.empty();
        if (!instanceTransforms.empty()) {
            auto group = makeRef<scenetree::GroupSceneGraphNode>();
            for (const scenetree::Matrix34& m : instanceTransforms)
                group->addChild(makeRef<scenetree::TransformSceneGraphNode>(m, true, root));
            if (!staticTriangles.empty()) {
                library[2].triangles = staticTriangles;
                group->addChild(makeRef<scenetree::MeshSceneGraphNode>(library.source(2), 0u, 0u));
            }
            root = group;
        }
        if (!volumes.empty()) {
            // The meshes (when there are any) and each volume under its transform, its medium at its position.
            auto group = makeRef<scenetree::GroupSceneGraphNode>();
            if (hasMesh || !instanceTransforms.empty()) group->addChild(root);
            for (uint32_t k = 0; k < volumes.size(); ++k)
                group->addChild(makeRef<scenetree::TransformSceneGraphNode>(
                    volumes[k].transform, true, makeRef<scenetree::VolumeSceneGraphNode>(volumes[k].source, k, volumes[k].objectLayer)));
            root = group;
        }
        compiler = std::make_unique<geometry::GeometryCompiler>(root, uint32_t(std::max<size_t>(materials.size(), 1)), 1);
        bool cancel = false;
        geometry::compileSceneGeometry(*compiler, &cancel, &displacement);
        if (!compiler->compiled) return false;
        geometry::storeCompiledGeometry(*compiler, geometry);
        emitterBuilder.build(compiler->instances, emitterSlots, 1, nullptr);
        emitterBuilder.copyTo(emitters);
        camera.prepare(width, height);

        view = {};
        view.params.imageWidth = width;
        view.params.imageHeight = height;
        view.params.maxDiffuseDepth = 8;
        view.params.maxGlossyDepth = 64;
        view.params.rayEpsilon = 1e-4f;
        view.camera = &camera.device;
        // A scene of volumes alone has no primitives.
        view.geometry = {geometry.hierarchyNodes.table->data(),
                         geometry.hierarchyIds.table ? geometry.hierarchyIds.table->data() : nullptr,
                         geometry.primitives.table ? &geometry.primitives.table->data()->x : nullptr,
                         geometry.instanceMatrices.table && !geometry.instanceMatrices.table->empty()
                             ? &geometry.instanceMatrices.table->data()->x
                             : nullptr};
        auto tableOf = [](const auto& ref, auto*& data, size_t& count) {
            data = ref.table && !ref.table->empty() ? ref.table->data() : nullptr;
            count = data ? ref.table->size() : 0;
        };
        if (!volumes.empty()) {
            kernels::VolumeTables& vt = view.volumes;
            tableOf(geometry.volumeHierarchyNodes, vt.nodes, vt.nodeCount);
            tableOf(geometry.volumeHierarchyIds, vt.ids, vt.idCount);
            tableOf(geometry.volumes, vt.volumes, vt.volumeCount);
            tableOf(geometry.voxelLeaves, vt.leaves, vt.leafCount);
            tableOf(geometry.voxelNodes, vt.words, vt.wordCount);
            const Veltra::Vec4<float>* records = nullptr;
            tableOf(geometry.volumeInstanceMatrices, records, vt.instanceFloat4Count);
            vt.instances = records ? &records->x : nullptr;
        }
        if (geometry.extraData.table && !geometry.extraData.table->empty()) {
            view.geometry.uvSets = &geometry.extraData.table->data()->x;
            view.geometry.uvSetFloat2Count = geometry.extraData.table->size();
        }
        if (const auto values = displacement.displacementData.shared(); values && !values->empty()) {
            view.geometry.displacement = values->data();
            view.geometry.displacementCount = values->size();
        }
        if (const auto index = displacement.displacementIndex.shared(); index && !index->empty()) {
            view.geometry.displacementIndex = index->data();
            view.geometry.displacementIndexCount = index->size();
        }
        kernels::EmitterTables& e = view.emitters;
        tableOf(emitters.emitCdf, e.cdf, e.cdfCount);
        tableOf(emitters.emitItems, e.items, e.itemCount);
        tableOf(emitters.emitMatInfo, e.materialFactors, e.materialFactorCount);
        e.topCount = emitters.topCount;
        e.blockCount = emitters.blockCount;
        if (view.geometry.instanceMatrices) {
            view.instanceFloat4Count = geometry.instanceMatrices.table->size();
            kernels::findEmitterInstanceBlocks(e, view.geometry, view.instanceFloat4Count, instanceBlocks);
            e.instanceBlocks = instanceBlocks.data();
            e.instanceBlockCount = instanceBlocks.size();
        }
        if (!objectLayerIds.empty()) {
            objectLayerOffsets.clear(), objectLayerEntries.clear();
            for (uint32_t id : objectLayerIds) {
                objectLayerOffsets.push_back(uint32_t(objectLayerEntries.size()));
                objectLayerEntries.insert(objectLayerEntries.end(), {0x101u | 0xFFFF0000u, id & 0xFFu, 0u});
            }
            view.objectLayers = {objectLayerOffsets.data(), objectLayerOffsets.size(), objectLayerEntries.data(),
                                 objectLayerEntries.size()};
        }
        if (uvHierarchy) {
            uvData = std::make_unique<geometry::UvHierarchyData>();
            std::vector<bool> selection(64, true);
            geometry::buildUvHierarchy(*uvData, 1, compiler->instances, selection, 2);
            geometry::publishUvHierarchy(*uvData, uvSnapshot);
            kernels::UvHierarchyTables& uv = view.uvHierarchy;
            uv.nodes = uvSnapshot.uvNodes.table->data();
            uv.nodeCount = uint32_t(uvSnapshot.uvNodes.table->size());
            uv.ids = reinterpret_cast<const int32_t*>(uvSnapshot.uvLeafIds.table->data());
            uv.idCount = uint32_t(uvSnapshot.uvLeafIds.table->size());
            uv.records = &uvSnapshot.uvTriangles.table->data()->x;
            uv.recordFloat2Count = uvSnapshot.uvTriangles.table->size();
        }
        buildShaderTables();
        buildEnvironment();
        return true;
    }

    // The environment entry (opcode 301: texture, power) over the texels: a colour for one texel, else an HDR
    // image through the pointer table, point filtered so that each texel is constant like its distribution.
    void buildEnvironment() {
        using namespace Veltra;
        using namespace Veltra::kernels;
        kernels::EnvironmentView& env = view.environment;
        env.block = {};
        if (!environment.empty()) {
            Veltra::kernels::testing::TableBuilder& b = shaderTables;
            uint16_t texture;
            if (environment.size() == 3) {
                texture = b.rgb(environment[0], environment[1], environment[2]);
            } else {
                std::vector<std::byte> pixels(size_t(environmentWidth) * environmentHeight * 8);
                for (size_t i = 0; i < size_t(environmentWidth) * environmentHeight; ++i) {
                    const uint16_t h[4] = {floatToHalf(environment[3 * i]), floatToHalf(environment[3 * i + 1]),
                                           floatToHalf(environment[3 * i + 2]), floatToHalf(1.0f)};
                    std::memcpy(pixels.data() + 8 * i, h, 8);
                }
                const uint16_t code = b.addPointerImage(IMAGE_HDR_RGBA, environmentWidth, environmentHeight, pixels);
                const uint16_t uv = b.add({2, kNoShaderIndex, kNoShaderIndex, kNoShaderIndex});
                texture = b.add({OP_IMAGE_HDR_RGBA, code, b.value(1.0f), b.addFloat(1.0f), uv, 0,
                                 uint16_t(environmentWidth), uint16_t(environmentHeight)});
            }
            env.block.textureReference = b.add({OP_ENVIRONMENT, kNoShaderIndex, texture, b.addFloat(1.0f)});
            refreshShading();
        }
        if (daylight) env.block.daylight = 1;
        prepareEnvironment(env, view.shading, daylight ? &sunSky : nullptr);
        if (environmentWidth * environmentHeight > 1 || daylight) buildEnvironmentDistribution();
        view.visibleEnvironment = {};
        if (visibleEnvironment) {
            view.visibleEnvironment.block = env.block;
            view.visibleEnvironment.block.distributionWidth = view.visibleEnvironment.block.distributionHeight = 0;
            view.visibleEnvironment.block.visibleReflections = view.visibleEnvironment.block.visibleRefractions = 1;
            prepareEnvironment(view.visibleEnvironment, view.shading, daylight ? &visibleSunSky : nullptr);
        }
    }

    // The distribution the environment distribution kernels make (luminance x sin theta at the texel centres,
    // of the sky part), in the layout the kernels read: the rows' running totals, then each row's own.
    void buildEnvironmentDistribution(uint32_t w = 0, uint32_t h = 0) {
        kernels::EnvironmentView& env = view.environment;
        if (w == 0) w = environmentWidth > 1 ? environmentWidth : 64;
        if (h == 0) h = environmentHeight > 1 ? environmentHeight : 32;
        environmentDistribution.assign(h + size_t(w) * h, 0.0f);
        std::vector<double> rowTotals(h);
        for (uint32_t y = 0; y < h; ++y) {
            const double sinTheta = std::sin(kernels::kPi * (y + 0.5) / h);
            double sum = 0;
            for (uint32_t x = 0; x < w; ++x) {
                const kernels::Vec3f d = kernels::directionFromLatLong({(x + 0.5f) / w, (y + 0.5f) / h});
                const kernels::RgbColor c = kernels::environmentSkyRadiance(env, view.shading, d);
                sum += std::max(0.0, (0.3086 * c.r + 0.6094 * c.g + 0.082 * c.b) * sinTheta);
                environmentDistribution[h + size_t(y) * w + x] = float(sum);
            }
            for (uint32_t x = 0; x < w; ++x)
                environmentDistribution[h + size_t(y) * w + x] =
                    sum > 0 ? float(environmentDistribution[h + size_t(y) * w + x] / sum) : float(x + 1) / w;
            rowTotals[y] = sum;
        }
        double total = 0;
        for (uint32_t y = 0; y < h; ++y) {
            total += rowTotals[y];
            environmentDistribution[y] = float(total);
        }
        for (uint32_t y = 0; y < h; ++y) environmentDistribution[y] = float(environmentDistribution[y] / total);
        env.block.distributionWidth = w;
        env.block.distributionHeight = h;
        env.distribution = environmentDistribution.data();
        env.distributionCount = environmentDistribution.size();
    }

    // The view of the shader tables after entries were added.
    void refreshShading() {
        // The wavelengths' density of the current colour tables, as the scene binding builds it.
        Veltra::kernels::buildFilmResponse(spectral.tables, filmResponse);
        spectral.tables.response = &filmResponse;
        Veltra::kernels::buildWavelengthDistribution(spectral.tables, wavelengths);
        spectral.tables.wavelengths = &wavelengths;
        view.shading = shaderTables.view(&spectral.tables);
        view.shading.materialInfos = materialInfos.data();
        view.shading.materialInfoCount = uint32_t(materialInfos.size());
    }

    // One material entry (and a blank second entry) per material, and a material info naming it.
    void buildShaderTables() {
        using namespace Veltra;
        using namespace Veltra::kernels;
        Veltra::kernels::testing::TableBuilder& b = shaderTables;
        constexpr uint16_t none = kNoShaderIndex;
        materialInfos.clear();
        for (const MaterialSpec& m : materials) {
            // Entries a material refers to come before its two consecutive entries.
            const uint16_t medium = m.medium.present() ? addMedium(m.medium) : none;
            uint16_t entry = none;
            // The opacity texture goes in word 4 of the entry.
            const bool partlyOpaque = m.opacity < 1.0f;
            const uint16_t enabled = MATERIAL_FLAG_ENABLED | (partlyOpaque ? MATERIAL_FLAG_OPACITY : 0);
            const uint16_t opacity = partlyOpaque ? b.value(m.opacity) : none;
            switch (m.kind) {
                case MaterialSpec::diffuse: {
                    const uint16_t colour = m.texture != none ? m.texture : b.rgb(m.albedo, m.albedo, m.albedo);
                    entry = b.add({uint16_t(MATERIAL_DIFFUSE | enabled), none, colour, none, opacity});
                    break;
                }
                case MaterialSpec::emitter: {
                    const uint16_t colour = m.texture != none ? m.texture : b.rgb(1, 1, 1);
                    const uint16_t emission = b.add({0x4, b.addFloat(m.radiance), colour});
                    const uint16_t black = b.rgb(0, 0, 0);
                    entry = b.add({uint16_t(MATERIAL_DIFFUSE | enabled | MATERIAL_FLAG_EMISSION), none, black, none,
                                   opacity, none, none, emission});
                    break;
                }
                case MaterialSpec::dielectric: {
                    const uint16_t white = b.rgb(1, 1, 1);
                    const uint16_t fake = m.fakeShadows ? MATERIAL_FLAG_FAKE_SHADOWS : 0;
                    entry = b.add({uint16_t(MATERIAL_SPECULAR | enabled | fake), b.addFloat(m.ior), white, white,
                                   opacity});
                    break;
                }
                case MaterialSpec::glossy: {
                    const uint16_t roughness = b.value(m.roughness), black = b.rgb(0, 0, 0), white = b.rgb(1, 1, 1);
                    entry = b.add({uint16_t(MATERIAL_GLOSSY | enabled), roughness, black, white, opacity, none, none,
                                   b.addFloat(m.ior)});
                    break;
                }
            }
            // The second entry: the medium of a transmitting material.
            b.add({medium});
            MaterialInfo info;
            for (uint16_t& w : info.words) w = none;
            info.words[0] = entry;
            materialInfos.push_back(info);
        }
        volumeMedia.clear();
        for (const VolumeSpec& v : volumes)
            volumeMedia.push_back(addMedium(v.medium, true, addRamp(v.absorptionRamp), addRamp(v.scatteringRamp),
                                            addRamp(v.emissionRamp)));
        view.volumes.media = volumeMedia.empty() ? nullptr : volumeMedia.data();
        view.volumes.mediaCount = volumeMedia.size();
        // A matrix that shows an equal-energy white as RGB (1, 1, 1).
        const XyzColor white = integrateToXyz(spectral.tables, [](float) { return 1.0f; });
        spectral.tables.xyzToRgb[0][0] = 1.0f / white.x;
        spectral.tables.xyzToRgb[1][1] = 1.0f / white.y;
        spectral.tables.xyzToRgb[2][2] = 1.0f / white.z;
        refreshShading();
    }

    // A medium entry and its extension entry as the medium compiler writes them; the entry's index.
    uint16_t addMedium(const MaterialSpec::Medium& m, bool volumeMedium = false, uint16_t absorptionRamp = 0xFFFE,
                       uint16_t scatteringRamp = 0xFFFE, uint16_t emissionRamp = 0xFFFE) {
        using namespace Veltra;
        Veltra::kernels::testing::TableBuilder& b = shaderTables;
        const float* a = m.absorption;
        const float* sc = m.scattering;
        const uint16_t absorptionColour = b.addColor(a[0], a[1], a[2]);
        const uint16_t scatteringColour = b.addColor(sc[0], sc[1], sc[2]);
        const uint16_t absorption = b.rgb(a[0], a[1], a[2]);
        const uint16_t scattering = b.rgb(sc[0], sc[1], sc[2]);
        uint16_t flags = MEDIUM_FLAG_ABSORPTION | MEDIUM_FLAG_SCATTERING;
        if (m.invertAbsorption) flags |= MEDIUM_FLAG_INVERT_ABSORPTION;
        if (volumeMedium) flags |= MEDIUM_FLAG_VOLUME;
        uint16_t emission = kNoShaderIndex;
        if (m.emission > 0.0f) {
            flags |= MEDIUM_FLAG_EMISSION;
            emission = b.add({0x4, b.addFloat(m.emission), b.rgb(1, 1, 1)});
        }
        const uint16_t density = b.addFloat(m.density), g = b.addFloat(m.g);
        const uint16_t extension = b.add({absorptionRamp, scatteringRamp, emissionRamp, kNoShaderIndex,
                                          absorptionColour, scatteringColour});
        return b.add({flags, absorption, density, scattering, emission, g, extension});
    }

    // A volume ramp's entry (opcode 605) and its block of 73 rows {t, A, B} as the ramp compiler writes a
    // linear ramp without control points; 0xFFFE for none.
    uint16_t addRamp(const VolumeSpec::Ramp& r) {
        using namespace Veltra;
        if (!r.present) return kNoShaderIndex;
        std::vector<float>& g = shaderTables.gradients();
        g.resize((g.size() + kGradientUnitFloats - 1) / kGradientUnitFloats * kGradientUnitFloats, 0.0f);
        const uint16_t unit = uint16_t(g.size() / kGradientUnitFloats);
        g.resize(g.size() + kGradientBlockFloats, 0.0f);
        float* block = g.data() + size_t(unit) * kGradientUnitFloats;
        for (uint32_t i = 0; i < kVolumeRampRows; ++i) {
            float* row = block + i * kVolumeRampRowFloats;
            row[0] = float(i) / float(kVolumeRampRows - 1);
            for (int c = 0; c < 3; ++c) row[1 + c] = r.end[c], row[4 + c] = r.start[c];
        }
        return shaderTables.add({OP_GRADIENT, unit, shaderTables.addFloat(r.maxValue), 2});
    }

    // The environment medium (after build): filling the sphere of radius about the camera.
    void environmentMedium(const MaterialSpec::Medium& m, float radius) {
        view.environment.block.mediumReference = addMedium(m);
        view.environment.block.mediumRadius = radius;
        view.environment.block.mediumRadiusSquared = radius * radius;
        refreshShading();
    }

private:
    std::deque<std::vector<Vec3f>> hairPoints;
    std::deque<float> hairWidths;

    static Vec3f normalOf(Vec3f a, Vec3f b, Vec3f c) {
        const Vec3f e1 = b - a, e2 = c - a;
        Vec3f n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const float l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        return n * (1.0f / l);
    }
};

inline MaterialSpec materialSpec(MaterialSpec::Kind kind, float albedo, float ior = 1.5f, float roughness = 0.0f,
                                 float radiance = 0.0f) {
    MaterialSpec m;
    m.kind = kind, m.albedo = albedo, m.ior = ior, m.roughness = roughness, m.radiance = radiance;
    return m;
}
inline MaterialSpec diffuse(float albedo) { return materialSpec(MaterialSpec::diffuse, albedo); }
inline MaterialSpec dielectric(float ior) { return materialSpec(MaterialSpec::dielectric, 1.0f, ior); }
inline MaterialSpec glossy(float roughness, float ior = 1.5f) { return materialSpec(MaterialSpec::glossy, 1.0f, ior, roughness); }
// An index-matched boundary (a smooth dielectric of index 1) around a homogeneous medium.
inline MaterialSpec mediumBoundary(const MaterialSpec::Medium& medium) {
    MaterialSpec m = materialSpec(MaterialSpec::dielectric, 1.0f, 1.0f);
    m.medium = medium;
    return m;
}
inline MaterialSpec::Medium absorbingMedium(float sigma) {
    MaterialSpec::Medium m;
    m.absorption[0] = m.absorption[1] = m.absorption[2] = sigma;
    return m;
}
inline MaterialSpec::Medium scatteringMedium(float r, float g, float b, float asymmetry = 0.0f) {
    MaterialSpec::Medium m;
    m.scattering[0] = r, m.scattering[1] = g, m.scattering[2] = b;
    m.g = asymmetry;
    return m;
}
inline MaterialSpec emitter(float radiance) { return materialSpec(MaterialSpec::emitter, 0.0f, 1.5f, 0.0f, radiance); }

// A closed box of walls that emit radiance 1 on both sides around the origin: from inside, a furnace of
// uniform radiance 1 in every direction.
inline void emittingBox(TestScene& scene, float half) {
    const uint32_t m = scene.material(emitter(1.0f), {1, 1.0f, false, 1.0f});
    const float h = half;
    scene.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, m);
    scene.quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, m);
    scene.quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, m);
    scene.quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, m);
    scene.quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, m);
    scene.quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, m);
}

// The scene's film (four floats a pixel) after `spp` samples per pixel on four threads from `seed`.
inline std::vector<float> renderWithSeed(TestScene& scene, uint32_t spp, uint32_t seed) {
    std::vector<float> film(size_t(scene.width) * scene.height * 4);
    kernels::FilmRequest request;
    request.width = scene.width;
    request.height = scene.height;
    request.samplesPerPixel = spp;
    request.seed = seed;
    request.threads = 4;
    kernels::renderFilm(scene.view, request, film.data());
    return film;
}

}  // namespace kernelfixtures
