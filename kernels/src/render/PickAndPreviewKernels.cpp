// kPick, kMatPreview and kTexPreview.
//
// kPick (buffer address, pixel) walks the camera ray through the film pixel's centre past every surface and
// writes the hit count (all hits, counted up to kMaxPickHits) and the first 64 of them as 104-byte records
// into the 6660-byte pick buffer. A voxel volume the ray crosses is a hit where the ray first enters a voxel
// with any extinction, in distance order with the surfaces.
//
// The previews (buffer address, row pitch in bytes, (8 x width, 4 x height), sample pass) render the preview
// tables (the texture context the device switched to) on the preview object and add 32 samples per pixel
// into the float4 sums of the preview buffer, each launch block one column of four rows. kMatPreview path
// traces a sphere of the preview size carrying the material at "cuParams" 116 under a uniform white
// environment; kTexPreview shows the texture entry at 116 over the unit square of texture coordinates. A
// texture is previewed through the diffuse material that wraps it (the preview compile always yields a
// material), so when the entry at 116 is a material, the flat preview shows that material's diffuse colour;
// with preview object type 3 (flat with alpha) its alpha is the material's opacity, else 1.
#include <algorithm>
#include <cstring>

#include "cuda_driver/CpuKernels.h"
#include "kernels/integrator/PathSampler.h"
#include "kernels/media/VoxelVolumes.h"
#include "kernels/render/FilmRenderer.h"
#include "kernels/scene/KernelScene.h"
#include "kernels/scene/ObjectLayers.h"
#include "program/KernelGroups.h"
#include "render/SceneBinding.h"
#include "render/devicedata/BxhLayout.h"
#include "render/devicedata/KernelParamsLayout.h"
#include "render/devicedata/PickLayout.h"
#include "scene/TraversalRay.h"
#include "shading/Material.h"
#include "shading/MaterialChannels.h"
#include "shading/TextureEvaluation.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

constexpr uint32_t kPickRecords = 64;
constexpr uint64_t kPickBufferBytes = 4 + kPickRecords * sizeof(PickIntersection);
static_assert(kPickBufferBytes == 6660);
// Surfaces a pick ray passes before it stops counting.
constexpr uint32_t kMaxPickHits = 4096;
constexpr uint32_t kPreviewSamples = 32;
constexpr uint32_t kPreviewRows = 4;

Vec3<float> vec(const Vec3f& v) { return {v.x, v.y, v.z}; }

// The voxel volumes the pick ray crosses, nearest first: each by its instance record, at the distance where the
// ray first enters one of its occupied regions.
struct VolumePickHit {
    float distance;
    uint32_t instance;
};
int volumePickHits(const KernelScene& scene, const Vec3f& origin, const Vec3f& direction, float tMin, float tMax,
                   VolumePickHit (&out)[kMaxVolumeCrossings]) {
    VolumeCrossings crossings;
    // Occupancy does not depend on the wavelengths: any set binds the media.
    findVolumeCrossings(scene.volumes, scene.shading, origin, direction, tMin, tMax,
                        SampledWavelengths::sampleVisible(0.5f), crossings);
    int count = 0;
    for (int i = 0; i < crossings.count; ++i) {
        const float distance = firstOccupiedDistance(crossings.volumes[i]);
        if (distance < tMax) out[count++] = {distance, crossings.volumes[i].instance};
    }
    for (int i = 1; i < count; ++i)  // at most kMaxVolumeCrossings of them
        for (int j = i; j > 0 && out[j].distance < out[j - 1].distance; --j) std::swap(out[j], out[j - 1]);
    return count;
}

PickIntersection volumeRecord(const KernelScene& scene, const VolumePickHit& hit, const Vec3f& origin,
                              const Vec3f& direction, uint32_t x, uint32_t y) {
    devicedata::VolumeInstanceRecord instance;
    std::memcpy(&instance, scene.volumes.instances + size_t(hit.instance) * 4, sizeof instance);
    PickIntersection r;
    r.isVolume = 1;
    r.materialIndex = instance.materialMapIndex;
    r.objectIndex = instance.objectLayerIndex;
    r.firstHitValue = hit.distance;
    r.hitVectors[0] = vec(origin + direction * hit.distance);
    r.hitVectors[1] = r.hitVectors[2] = vec(-direction);  // a volume has no surface: its "normal" faces the ray
    r.hitValue = instance.volumeIndex;
    r.moreHitVectors[1] = vec(origin);
    r.moreHitVectors[2] = vec(direction);
    r.moreHitVectors[3] = {float(x), float(y), 0.0f};
    return r;
}

void pickKernel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks) {
    if (blocks.begin != 0) return;
    std::byte* buffer = launch.deviceSpan<std::byte>(launch.parameterAs<uint64_t>(0), kPickBufferBytes);
    if (buffer == nullptr) return;
    const uint64_t position = launch.parameterAs<uint64_t>(1);
    std::memset(buffer, 0, kPickBufferBytes);
    KernelScene scene;
    SceneStorage storage;
    if (!bindScene(launch, scene, storage)) return;
    const devicedata::KernelCameraBlock& camera = storage.camera;
    // The pick's block holds only the ray epsilon: the film size is the one the camera was prepared for.
    scene.params.imageWidth = camera.filmSize[0];
    scene.params.imageHeight = camera.filmSize[1];
    const uint32_t x = uint32_t(position), y = uint32_t(position >> 32);
    if (x >= scene.params.imageWidth || y >= scene.params.imageHeight) return;

    CameraSample cs{{float(x) + 0.5f, float(y) + 0.5f}, {0.5f, 0.5f}, 0.0f, 0.0f};
    const CameraRay ray = generateCameraRay(camera, scene.params.imageWidth, scene.params.imageHeight, cs);
    if (!ray.valid) return;
    FlushDenormals flush;
    uint32_t hits = 0;
    auto write = [&](const PickIntersection& r) {
        if (hits < kPickRecords) std::memcpy(buffer + 4 + size_t(hits) * sizeof(PickIntersection), &r, sizeof r);
        ++hits;
    };
    VolumePickHit volumes[kMaxVolumeCrossings];
    const int volumeCount = volumePickHits(scene, ray.origin, ray.direction, ray.tMin, ray.tMax, volumes);
    int nextVolume = 0;
    Vec3f origin = ray.origin;
    float tMin = ray.tMin, tMax = ray.tMax;
    while (hits < kMaxPickHits) {
        traversal::SceneHit hit{};
        if (!traversal::intersectScene(scene.geometry, traversalRay(origin, ray.direction, tMin, tMax), ray.time, hit))
            break;
        const SurfacePoint p = surfacePoint(scene.geometry, hit, origin, ray.direction, ray.time);
        const float distance = dot(p.position - ray.origin, ray.direction);
        for (; nextVolume < volumeCount && volumes[nextVolume].distance <= distance && hits < kMaxPickHits; ++nextVolume)
            write(volumeRecord(scene, volumes[nextVolume], ray.origin, ray.direction, x, y));
        if (hits >= kMaxPickHits) break;
        PickIntersection r;
        r.isVolume = 0;
        r.materialIndex = p.materialSlot;
        // The scene-wide object layer index (the instance's first index plus the object within its mesh), as
        // the volume records and the render layers count them.
        r.objectIndex = objectLayerIndex(scene, p);
        r.firstHitValue = distance;
        r.hitVectors[0] = vec(p.position);
        r.hitVectors[1] = vec(p.geometricNormal);
        r.hitVectors[2] = vec(p.shadingNormal);
        r.hitValue = p.primitive;
        r.moreHitVectors[0] = {p.uv.x, p.uv.y, 0.0f};
        r.moreHitVectors[1] = vec(ray.origin);
        r.moreHitVectors[2] = vec(ray.direction);
        r.moreHitVectors[3] = {float(x), float(y), 0.0f};
        write(r);
        const Vec3f next = offsetRayOrigin(p, ray.direction, scene.params.rayEpsilon);
        tMax = std::max(0.0f, tMax - (hit.t + length(next - (origin + ray.direction * hit.t))));
        origin = next;
        tMin = 0.0f;
    }
    for (; nextVolume < volumeCount && hits < kMaxPickHits; ++nextVolume)
        write(volumeRecord(scene, volumes[nextVolume], ray.origin, ray.direction, x, y));
    std::memcpy(buffer, &hits, sizeof hits);
}

// The preview object of the material preview: one sphere at the origin in a one-node hierarchy.
struct PreviewSphere {
    devicedata::BxhNode3 node{};
    int32_t ids[2] = {4, -1};  // the record at float4 0, kind 4 (sphere), then the list's end
    float record[12] = {};

    explicit PreviewSphere(float radius) {
        for (int a = 0; a < 3; ++a) {
            node.childBounds[0].min[a] = -radius;
            node.childBounds[0].max[a] = radius;
            node.childBounds[1].min[a] = 0.0f;
            node.childBounds[1].max[a] = -3.4028235e38f;
        }
        node.child[0] = -1;  // leaf ids from 0
        node.child[1] = -1;  // nothing
        node.instanceOffset = -1;
        node.motionFlag = 0;
        record[3] = radius;
        record[8] = std::numeric_limits<float>::quiet_NaN();  // static
    }
};

// A pinhole camera on +z looking at the origin whose view just holds a sphere of the radius.
devicedata::KernelCameraBlock previewCamera(float radius, uint32_t width, uint32_t height) {
    devicedata::KernelCameraBlock c{};
    c.type = devicedata::KERNEL_CAMERA_THIN_LENS;
    const float distance = 3.0f * radius;
    const float halfHeight = 1.15f * radius / std::sqrt(distance * distance - radius * radius);
    const float halfWidth = halfHeight * float(width) / float(std::max(height, 1u));
    c.halfFov = std::atan(halfWidth);
    for (devicedata::CameraFrame& f : c.frames) {
        const float frame[12] = {0, 0, distance, 0, 0, -1, 0, 1, 0, 1, 0, 0};
        std::memcpy(&f, frame, sizeof frame);
    }
    for (devicedata::CameraPixelStepping& s : c.thinLensStart) {
        const float colStep = 2.0f * halfWidth / float(width), rowStep = 2.0f * halfHeight / float(height);
        const float step[9] = {-halfWidth + 0.5f * colStep, halfHeight - 0.5f * rowStep, -1.0f,
                               colStep, 0, 0, 0, -rowStep, 0};
        std::memcpy(&s, step, sizeof step);
    }
    c.farClipDepth = 0.0f;
    c.filmSize[0] = width, c.filmSize[1] = height;
    return c;
}

struct PreviewLaunch {
    float* pixels = nullptr;
    uint64_t pitchFloats = 0;
    uint32_t width = 0, height = 0;
    int32_t pass = 0;
};

bool previewLaunch(const CpuKernelLaunch& launch, PreviewLaunch& out) {
    const uint64_t address = launch.parameterAs<uint64_t>(0);
    const uint32_t pitch = launch.parameterAs<uint32_t>(1);
    const uint64_t scaled = launch.parameterAs<uint64_t>(2);
    out.pass = launch.parameterAs<int32_t>(3);
    out.width = uint32_t(scaled) / 8;
    out.height = uint32_t(scaled >> 32) / 4;
    if (out.width == 0 || out.height == 0) return false;
    if (pitch % 16 != 0 || pitch < out.width * 16u || out.height % kPreviewRows != 0) {
        launch.reportFault("preview buffer pitch or height out of range");
        return false;
    }
    out.pitchFloats = pitch / 4;
    out.pixels = launch.deviceSpan<float>(address, out.pitchFloats * out.height);
    return out.pixels != nullptr;
}

// Adds sample(x, y, index, rgba) for the 32 samples of this pass into each pixel of the launch's blocks.
template <typename Sample>
void forEachPreviewPixel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks, const PreviewLaunch& preview,
                         Sample&& sample) {
    FlushDenormals flush;
    const uint32_t firstSample = uint32_t(std::max(preview.pass, 0)) * kPreviewSamples;
    for (uint64_t b = blocks.begin; b < blocks.end; ++b) {
        const CpuBlockIndex block = launch.blockIndex(b);
        for (uint32_t r = 0; r < kPreviewRows; ++r) {
            const uint32_t x = block.x, y = block.y * kPreviewRows + r;
            if (x >= preview.width || y >= preview.height) continue;
            float sum[4] = {0, 0, 0, 0};
            for (uint32_t i = 0; i < kPreviewSamples; ++i) {
                float rgba[4] = {0, 0, 0, 0};
                sample(x, y, firstSample + i, rgba);
                if (!(std::isfinite(rgba[0]) && std::isfinite(rgba[1]) && std::isfinite(rgba[2]) && std::isfinite(rgba[3])))
                    continue;
                for (int c = 0; c < 4; ++c) sum[c] += rgba[c];
            }
            float* out = preview.pixels + y * preview.pitchFloats + uint64_t(x) * 4;
            for (int c = 0; c < 4; ++c) out[c] += sum[c];
        }
    }
}

// The preview tables with the root entry at "cuParams" 116 as the only material.
bool bindPreview(const CpuKernelLaunch& launch, KernelScene& scene, SceneStorage& storage, MaterialInfo& root) {
    const std::span<std::byte> params = launch.global("cuParams");
    if (params.size() < kKernelParamsBytes) {
        launch.reportFault("cuParams missing");
        return false;
    }
    scene.params = decodeKernelParams(params.data());
    bindShadingTables(launch, scene.shading, storage);
    for (uint16_t& w : root.words) w = kNoShaderIndex;
    root.words[0] = loadAs<uint16_t>(params.data() + KernelParamsLayout::previewValue16);
    scene.shading.materialInfos = &root;
    scene.shading.materialInfoCount = 1;
    return true;
}

void materialPreviewKernel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks) {
    PreviewLaunch preview;
    if (!previewLaunch(launch, preview)) return;
    KernelScene scene;
    SceneStorage storage;
    MaterialInfo root;
    if (!bindPreview(launch, scene, storage, root)) return;
    KernelParams& p = scene.params;
    const float radius = 0.5f * p.previewSize;
    const PreviewSphere sphere(radius);
    const devicedata::KernelCameraBlock camera = previewCamera(radius, preview.width, preview.height);
    scene.camera = &camera;
    scene.geometry = {&sphere.node, reinterpret_cast<const uint32_t*>(sphere.ids), sphere.record, nullptr};
    scene.environment = {};
    scene.environment.block.textureReference = kNoShaderIndex;
    scene.environment.block.mediumReference = kNoShaderIndex;
    scene.environment.uniform = true;
    scene.environment.uniformRadiance = {1.0f, 1.0f, 1.0f};
    prepareEnvironment(scene.environment, scene.shading, nullptr);
    scene.visibleEnvironment = {};
    p.imageWidth = preview.width;
    p.imageHeight = preview.height;
    p.integrationMode = INTEGRATION_PATH;
    p.keepEnvironment = true;
    p.alphaShadows = false;
    forEachPreviewPixel(launch, blocks, preview, [&](uint32_t x, uint32_t y, uint32_t index, float rgba[4]) {
        const PathResult r = samplePixel(scene, x, y, index, 0);
        rgba[0] = r.radiance.r, rgba[1] = r.radiance.g, rgba[2] = r.radiance.b, rgba[3] = r.alpha;
    });
}

void texturePreviewKernel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks) {
    PreviewLaunch preview;
    if (!previewLaunch(launch, preview)) return;
    KernelScene scene;
    SceneStorage storage;
    MaterialInfo root;
    if (!bindPreview(launch, scene, storage, root)) return;
    const uint16_t entry = root.words[0];
    const ShaderNode* node = scene.shading.node(entry);
    const bool isMaterial = node != nullptr && materialType(*node) != 0;
    const float size = scene.params.previewSize;
    // Object type 3 is the flat preview with alpha: the material's opacity, shown over a checkerboard.
    const bool withAlpha = scene.params.previewObjectType == 3;
    forEachPreviewPixel(launch, blocks, preview, [&](uint32_t x, uint32_t y, uint32_t index, float rgba[4]) {
        ZSobolSampler sampler(x, y, index, 0);
        const Vec2f jitter = sampler.get2D();
        SurfaceInteraction s;
        const float u = (float(x) + jitter.x) / float(preview.width);
        const float v = 1.0f - (float(y) + jitter.y) / float(preview.height);
        s.p = s.objectP = {u * size, v * size, 0.0f};
        s.uv[0] = s.uv[1] = s.uv[2] = {u, v};
        s.material = entry;
        RgbColor c;
        float alpha = 1.0f;
        if (isMaterial) {
            const MaterialChannels channels = materialChannels(scene.shading, s, sampler.get1D());
            c = channels.diffuse;
            if (withAlpha) alpha = std::clamp(channels.opacity, 0.0f, 1.0f);
        } else {
            c = evaluateTexture(scene.shading, entry, TextureContext::at(s));
        }
        rgba[0] = c.r, rgba[1] = c.g, rgba[2] = c.b, rgba[3] = alpha;
    });
}

}  // namespace

void registerPickAndPreviewKernels(KernelRegistrar& registrar) {
    registrar.add("kPick", {8, 8}, pickKernel);
    registrar.add("kMatPreview", {8, 4, 8, 4}, materialPreviewKernel);
    registrar.add("kTexPreview", {8, 4, 8, 4}, texturePreviewKernel);
}

}  // namespace Veltra::kernels
