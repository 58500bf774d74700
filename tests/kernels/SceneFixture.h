// A scene for the kernel tests, built the way the host builds one: primitives through the geometry compiler,
// emitter tables through the emission table builder and the camera through the kernel camera record, then
// viewed by the kernels straight from the host arrays.
#pragma once

#include <memory>
#include <vector>

#include "MeshFixtures.h"
#include "ShadingFixture.h"
#include "geometry/EmissionCdfBuilder.h"
#include "geometry/GeometryCompiler.h"
#include "kernels/scene/KernelScene.h"
#include "nodes/ModelTypes.h"
#include "render/integration/EmitterData.h"
#include "render/integration/GeometryData.h"
#include "render/kernel/KernelCamera.h"
#include "render/settings/CameraSettings.h"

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
    // A homogeneous medium inside (dielectric materials only): absorption and scattering colours times the
    // density, with the Schlick asymmetry g. No medium without absorption and scattering.
    struct Medium {
        float absorption[3] = {0, 0, 0};
        float scattering[3] = {0, 0, 0};
        float density = 1.0f;
        float g = 0.0f;
        bool invertAbsorption = false;
        bool present() const {
            for (int c = 0; c < 3; ++c)
                if (absorption[c] != 0.0f || scattering[c] != 0.0f) return true;
            return density != 1.0f;
        }
    } medium;
};

struct TestScene {
    meshfixtures::FakeMeshLibrary library;
    std::vector<geometry::SourceTriangle> triangles;
    std::vector<geometry::SourceSphere> spheres;
    std::vector<MaterialSpec> materials;
    Veltra::kernels::testing::SpectralFixture spectral;
    Veltra::kernels::testing::TableBuilder shaderTables;
    std::vector<Veltra::MaterialInfo> materialInfos;
    std::vector<Veltra::EmitterMaterialData> emitterSlots;
    std::vector<float> environment;  // RGB texels
    uint32_t environmentWidth = 0, environmentHeight = 0;
    std::vector<float> environmentDistribution;
    uint32_t width = 8, height = 8;

    std::unique_ptr<geometry::GeometryCompiler> compiler;
    GeometryData geometry;
    geometry::EmissionCdfBuilder emitterBuilder;
    EmitterData emitters;
    Veltra::KernelCamera camera;
    kernels::KernelScene view;

    // A quad of two triangles a, b, c, d (counter-clockwise seen from the side its normal points to).
    void quad(Vec3f a, Vec3f b, Vec3f c, Vec3f d, uint32_t material) {
        triangles.push_back(meshfixtures::triangle(a, b, c, material));
        triangles.push_back(meshfixtures::triangle(a, c, d, material));
        const Vec3f n = normalOf(a, b, c);
        for (size_t i = triangles.size() - 2; i < triangles.size(); ++i)
            for (Vec3f& v : triangles[i].normals) v = n;
    }
    void sphere(Vec3f centre, float radius, uint32_t material) {
        spheres.push_back(meshfixtures::sphere(centre, radius, material));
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

    // Compiles everything and fills the kernel view; false when the geometry compile failed.
    bool build() {
        library[1].triangles = triangles;
        library[1].spheres = spheres;
        compiler = std::make_unique<geometry::GeometryCompiler>(
            makeRef<scenetree::MeshSceneGraphNode>(library.source(1), 0u, 0u), uint32_t(materials.size()), 1);
        bool cancel = false;
        geometry::compileSceneGeometry(*compiler, &cancel, nullptr);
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
        view.geometry = {geometry.hierarchyNodes.table->data(), geometry.hierarchyIds.table->data(),
                         &geometry.primitives.table->data()->x,
                         geometry.instanceMatrices.table && !geometry.instanceMatrices.table->empty()
                             ? &geometry.instanceMatrices.table->data()->x
                             : nullptr};
        kernels::EmitterTables& e = view.emitters;
        e.cdf = emitters.emitCdf.table->data();
        e.cdfCount = emitters.emitCdf.table->size();
        e.items = emitters.emitItems.table->data();
        e.itemCount = emitters.emitItems.table->size();
        e.materialFactors = emitters.emitMatInfo.table->data();
        e.materialFactorCount = emitters.emitMatInfo.table->size();
        e.topCount = emitters.topCount;
        e.blockCount = emitters.blockCount;
        if (!environment.empty()) {
            view.environment.radiance = environment.data();
            view.environment.radianceWidth = environmentWidth;
            view.environment.radianceHeight = environmentHeight;
            view.environment.block.textureReference = 0;
        }
        if (!environmentDistribution.empty()) {
            view.environment.block.distributionWidth = environmentWidth;
            view.environment.block.distributionHeight = environmentHeight;
            view.environment.distribution = environmentDistribution.data();
            view.environment.distributionCount = environmentDistribution.size();
        }
        buildShaderTables();
        return true;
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
            const uint16_t enabled = MATERIAL_FLAG_ENABLED;
            switch (m.kind) {
                case MaterialSpec::diffuse: {
                    const uint16_t colour = b.rgb(m.albedo, m.albedo, m.albedo);
                    entry = b.add({uint16_t(MATERIAL_DIFFUSE | enabled), none, colour});
                    break;
                }
                case MaterialSpec::emitter: {
                    const uint16_t colour = b.rgb(1, 1, 1);
                    const uint16_t emission = b.add({0x4, b.addFloat(m.radiance), colour});
                    const uint16_t black = b.rgb(0, 0, 0);
                    entry = b.add({uint16_t(MATERIAL_DIFFUSE | enabled | MATERIAL_FLAG_EMISSION), none, black, none,
                                   none, none, none, emission});
                    break;
                }
                case MaterialSpec::dielectric: {
                    const uint16_t white = b.rgb(1, 1, 1);
                    entry = b.add({uint16_t(MATERIAL_SPECULAR | enabled), b.addFloat(m.ior), white, white});
                    break;
                }
                case MaterialSpec::glossy: {
                    const uint16_t roughness = b.value(m.roughness), black = b.rgb(0, 0, 0), white = b.rgb(1, 1, 1);
                    entry = b.add({uint16_t(MATERIAL_GLOSSY | enabled), roughness, black, white, none, none, none,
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
        // A matrix that shows an equal-energy white as RGB (1, 1, 1).
        const XyzColor white = integrateToXyz(spectral.tables, [](float) { return 1.0f; });
        spectral.tables.xyzToRgb[0][0] = 1.0f / white.x;
        spectral.tables.xyzToRgb[1][1] = 1.0f / white.y;
        spectral.tables.xyzToRgb[2][2] = 1.0f / white.z;
        view.shading = b.view(&spectral.tables);
        view.shading.materialInfos = materialInfos.data();
        view.shading.materialInfoCount = uint32_t(materialInfos.size());
    }

    // A medium entry and its extension entry as the medium compiler writes them; the entry's index.
    uint16_t addMedium(const MaterialSpec::Medium& m) {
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
        const uint16_t density = b.addFloat(m.density), g = b.addFloat(m.g);
        const uint16_t extension = b.add({kNoShaderIndex, kNoShaderIndex, kNoShaderIndex, kNoShaderIndex,
                                          absorptionColour, scatteringColour});
        return b.add({flags, absorption, density, scattering, kNoShaderIndex, g, extension});
    }

    // The environment medium: filling the sphere of radius about the camera.
    void environmentMedium(const MaterialSpec::Medium& m, float radius) {
        view.environment.block.mediumReference = addMedium(m);
        view.environment.block.mediumRadius = radius;
        view.environment.block.mediumRadiusSquared = radius * radius;
        refreshShading();
    }

    // The kernel view of the shader tables after entries were added.
    void refreshShading() {
        view.shading = shaderTables.view(&spectral.tables);
        view.shading.materialInfos = materialInfos.data();
        view.shading.materialInfoCount = uint32_t(materialInfos.size());
    }

    // The distribution the environment CDF kernels make from the environment's texels (luminance x sin theta),
    // in the layout the kernels read: the rows' running totals, then each row's own.
    void buildEnvironmentDistribution() {
        const uint32_t w = environmentWidth, h = environmentHeight;
        environmentDistribution.assign(h + size_t(w) * h, 0.0f);
        std::vector<double> rowTotals(h);
        for (uint32_t y = 0; y < h; ++y) {
            const double sinTheta = std::sin(kernels::kPi * (y + 0.5) / h);
            double sum = 0;
            for (uint32_t x = 0; x < w; ++x) {
                const float* t = &environment[(size_t(y) * w + x) * 3];
                sum += (t[0] + t[1] + t[2]) / 3.0 * sinTheta;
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
    }

private:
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

}  // namespace kernelfixtures
