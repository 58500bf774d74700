// Info channel values from the first hit of a pixel sample's camera ray, and the wireframe.
#include "kernels/render/InfoChannels.h"

#include <algorithm>
#include <cmath>

#include "kernels/integrator/PathSampler.h"
#include "kernels/sampling/ZSobolSampler.h"
#include "kernels/scene/ObjectLayers.h"
#include "kernels/scene/SurfacePoint.h"
#include "sampling/ConcentricDisc.h"
#include "scene/TraversalRay.h"
#include "shading/Material.h"
#include "shading/MaterialChannels.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace IL = InfoChannelLayout;
namespace {

// Surfaces the camera ray may pass in a row before the info channels take what it hit.
constexpr int kMaxInfoPassThroughs = 64;

// The first surface along the camera ray; cut-outs below the info opacity are passed (and portals always).
bool firstHit(const KernelScene& scene, CameraRay ray, traversal::SceneHit& hit, SurfacePoint& point,
              SurfaceInteraction& surface, float uMaterial) {
    // Running out of passes counts as a miss: after 64 surfaces that are all passed, the function
    // returns false, just as if the ray had left the scene.
    for (int i = 0; i < kMaxInfoPassThroughs; ++i) {
        if (!traversal::intersectScene(scene.geometry, traversalRay(ray.origin, ray.direction, ray.tMin, ray.tMax),
                                       ray.time, hit))
            return false;
        point = surfacePoint(scene.geometry, hit, ray.origin, ray.direction, ray.time);
        surface = surfaceInteractionAt(scene, point, -ray.direction);
        const float opacity = materialOpacity(scene.shading, surface, uMaterial);
        // The test against zero matters when infoOpacity is 0: a fully transparent surface would
        // meet 0 >= 0 and be taken. With infoOpacity 0.5, an opacity of 0.3 is passed and 0.5 is
        // taken.
        if (opacity > 0.0f && opacity >= scene.params.infoOpacity) return true;
        // The ray is a by-value copy, so moving it past the surface leaves the caller's ray as it
        // was. The remaining length shrinks by the distance just travelled, which keeps the far
        // end of the original range in force.
        ray.origin = offsetRayOrigin(point, ray.direction, scene.params.rayEpsilon);
        ray.tMax = std::max(0.0f, ray.tMax - hit.t);
        ray.tMin = 0.0f;
    }
    return false;
}

// Both helpers read frame 0 whatever the ray's time, so on a moving camera zDepth is measured from
// that one frame.
Vec3f cameraPosition(const KernelScene& scene) { return loadVec3(scene.camera->frames[0].position); }
Vec3f cameraForward(const KernelScene& scene) { return normalize(loadVec3(scene.camera->frames[0].axis[0])); }

// Where a world point appears on the film at shutter time (thin-lens cameras; false when behind the camera).
bool filmPosition(const devicedata::KernelCameraBlock& c, const Vec3f& p, float time, Vec2f& film) {
    // False leaves the motion vector at zero, since the caller writes it only when both of its
    // projections succeed.
    if (c.type != devicedata::KERNEL_CAMERA_THIN_LENS) return false;
    auto lerp3 = [time](const float* a, const float* b) {
        return Vec3f{a[0] + (b[0] - a[0]) * time, a[1] + (b[1] - a[1]) * time, a[2] + (b[2] - a[2]) * time};
    };
    const devicedata::CameraFrame& start = c.frames[devicedata::FRAME_START_EYE1];
    // Without motion the end frame and end stepping stand in as the start ones, so each lerp gives
    // the same value at any time. The thinLensEnd member is read only when the motion flag is set.
    const devicedata::CameraFrame& end = c.motion ? c.frames[devicedata::FRAME_END_EYE1] : start;
    const devicedata::CameraPixelStepping& s0 = c.thinLensStart[0];
    const devicedata::CameraPixelStepping& s1 = c.motion ? c.endOrMode.thinLensEnd[0] : s0;
    const Vec3f position = lerp3(start.position, end.position), forward = normalize(lerp3(start.axis[0], end.axis[0]));
    const Vec3f topLeft = lerp3(s0.topLeft, s1.topLeft), column = lerp3(s0.column, s1.column), row = lerp3(s0.row, s1.row);
    // In the perspective case topLeft is an offset from the eye, so its forward part is the
    // distance of the image plane. The orthographic branch uses topLeft as a world point instead.
    const float planeDistance = dot(topLeft, forward);
    Vec3f onPlane;
    if (c.orthographic) {
        // Parallel projection: the point slides along the view direction onto the plane through
        // topLeft, and its depth plays no part.
        onPlane = p - forward * dot(p - topLeft, forward);
    } else {
        const Vec3f d = p - position;
        const float along = dot(d, forward);
        // Written as a negated comparison so that a NaN is rejected along with points beside or
        // behind the eye.
        if (!(along > 0.0f)) return false;
        // Similar triangles: a point 10 units ahead with the plane at 2 has its offset scaled by
        // 0.2.
        onPlane = d * (planeDistance / along);
    }
    const Vec3f rel = onPlane - topLeft;
    const float cc = dot(column, column), rr = dot(row, row);
    if (!(cc > 0.0f) || !(rr > 0.0f)) return false;
    // Dividing by the squared step length counts whole pixel steps, which relies on column and row
    // being perpendicular. topLeft is the centre of the first pixel, hence the added half: a point
    // projecting exactly there gives (0.5, 0.5).
    film = {dot(rel, column) / cc + 0.5f, dot(rel, row) / rr + 0.5f};
    return true;
}

// The world size of one pixel at distance t along the camera ray.
float pixelFootprint(const devicedata::KernelCameraBlock& c, float t) {
    if (c.type == devicedata::KERNEL_CAMERA_PANORAMIC) return t * std::fabs(c.panoramic[2]);
    const Vec3f column = loadVec3(c.thinLensStart[0].column);
    // Orthographic rays are parallel, so a pixel covers the same size at every distance.
    if (c.orthographic) return length(column);
    const float plane = std::fabs(dot(loadVec3(c.thinLensStart[0].topLeft), normalize(loadVec3(c.frames[0].axis[0]))));
    // The step on the image plane grows in proportion to distance: a step of 0.01 on a plane at
    // distance 1 becomes 0.05 at t = 5. A plane distance of zero gives a footprint of zero instead
    // of a division by zero.
    return plane > 0.0f ? t * length(column) / plane : 0.0f;
}

// The direction of increasing u on a triangle, from its corners and UVs (the edge direction when the UVs are
// degenerate).
Vec3f textureTangent(const TriangleCorners& t) {
    const Vec3f e1 = t.p[1] - t.p[0], e2 = t.p[2] - t.p[0];
    const float du1 = t.uv[1].x - t.uv[0].x, du2 = t.uv[2].x - t.uv[0].x;
    const float dv1 = t.uv[1].y - t.uv[0].y, dv2 = t.uv[2].y - t.uv[0].y;
    const float det = du1 * dv2 - du2 * dv1;
    if (det == 0.0f) return normalize(e1);
    // Solves e1 = du1 T + dv1 B and e2 = du2 T + dv2 B for T. The factor 1 / det looks redundant
    // before normalize, but it carries the sign: with UVs (0,0), (-1,0), (0,1) det is -1 and the
    // result is -e1, the way u really increases.
    return normalize((e1 * dv2 - e2 * dv1) * (1.0f / det));
}

// Traces one ray per pixel sample and returns how much of it gets through, from 0 to 1; the
// average over samples is the occlusion value. The cosine is already in the choice of direction,
// so no further weight is applied.
float occlusionVisibility(const KernelScene& scene, const SurfacePoint& point, const SurfaceInteraction& surface,
                          ZSobolSampler& sampler, float uMaterial) {
    const Vec2f u = sampler.get2D();
    const Frame frame = Frame::fromZ(surface.ng);
    const Vec3f wi = frame.fromLocal(sampleCosineHemisphere(u.x, u.y));
    // The copy carries the same normal the hemisphere was built around, so the origin offset and
    // the ray direction work from one normal.
    SurfacePoint from = point;
    from.geometricNormal = surface.ng;
    Vec3f origin = offsetRayOrigin(from, wi, scene.params.rayEpsilon);
    float reach = scene.params.infoAoDistance;
    // Without alpha shadows any surface within reach blocks the ray completely, whatever its
    // opacity.
    if (!scene.params.infoAoAlphaShadows)
        return traversal::occludedScene(scene.geometry, traversalRay(origin, wi, 0.0f, reach), 0.0f) ? 0.0f : 1.0f;
    float visible = 1.0f;
    for (int i = 0; i < kMaxInfoPassThroughs && reach > 0.0f; ++i) {
        traversal::SceneHit hit{};
        if (!traversal::intersectScene(scene.geometry, traversalRay(origin, wi, 0.0f, reach), 0.0f, hit)) return visible;
        const SurfacePoint p = surfacePoint(scene.geometry, hit, origin, wi, 0.0f);
        // Opacities combine by multiplication: two surfaces of opacity 0.5 leave 0.5 x 0.5 = 0.25
        // visible.
        visible *= 1.0f - materialOpacity(scene.shading, surfaceInteractionAt(scene, p, -wi), uMaterial);
        if (!(visible > 0.0f)) return 0.0f;
        const Vec3f next = offsetRayOrigin(p, wi, scene.params.rayEpsilon);
        // The distance between successive origins includes the offset, so all the segments
        // together stay within infoAoDistance. When the reach or the passes run out, what is still
        // visible counts as unoccluded.
        reach -= length(next - origin);
        origin = next;
    }
    return visible;
}

void put3(float* at, const Vec3f& v) { at[0] += v.x, at[1] += v.y, at[2] += v.z; }
void put3(float* at, const RgbColor& c) { at[0] += c.r, at[1] += c.g, at[2] += c.b; }

bool allFinite(const float* v, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

}  // namespace

// Channel 0 holds the sample weight and, with alpha, channel 1 the coverage. The requested
// channels follow without gaps in ascending bit order, so the first one starts at 2 with alpha and
// at 1 without.
InfoFilmLayout InfoFilmLayout::of(uint32_t bits, bool alpha) {
    InfoFilmLayout l;
    l.bits = bits & ((1u << IL::kBitCount) - 1u);
    l.alpha = alpha;
    l.channelCount = alpha ? 2 : 1;
    for (uint32_t bit = 0; bit < IL::kBitCount; ++bit) {
        if (!l.has(bit)) continue;
        // Offsets are stored in 8 bits, so the channels before the last requested one must total
        // at most 255.
        l.offset[bit] = uint8_t(l.channelCount);
        l.channelCount += IL::channelsOf(bit, alpha);
    }
    return l;
}

// The colour depends on the id alone, so an id keeps its colour across pixels and samples. Id 0 is
// kept for "none"; callers whose numbering starts at 0 must add 1 first.
RgbColor idColour(uint32_t id) {
    if (id == 0) return {0, 0, 0};
    const uint64_t h = mixBits(uint64_t(id) * 0x9E3779B97F4A7C15ull);
    // Each channel in [0.2, 1], so no id but 0 looks black.
    auto channel = [h](int shift) { return 0.2f + 0.8f * float((h >> shift) & 0xFFu) / 255.0f; };
    // Each channel takes its own byte of the hash: a byte of 51 gives 0.2 + 0.8 x 51 / 255 = 0.36.
    return {channel(0), channel(8), channel(16)};
}

// Returns false only when the sample held a non-finite value, and then sums is untouched. A sample
// outside the covered area returns true but adds nothing either.
bool accumulateInfoSample(const KernelScene& scene, const InfoFilmLayout& layout, uint32_t x, uint32_t y,
                          uint32_t sampleIndex, uint32_t seed, float* sums) {
    ZSobolSampler sampler(x, y, sampleIndex, seed);
    SampledWavelengths lambda;
    const CameraRay ray = pixelSampleRay(scene, x, y, sampler, lambda);
    // As in the beauty pass, a baking sample outside every UV triangle takes no weight at its pixel.
    if (!ray.covered) return true;
    // This number must be drawn straight after the camera ray, as in accumulateWireframeSample, so
    // that both passes stop at the same surface for a given sample. It is also reused for the
    // material lookups below, which keeps them consistent with the opacity test in firstHit.
    const float uMaterial = sampler.get1D();
    const KernelParams& params = scene.params;
    // Values are gathered here first so that one bad channel can discard the whole sample; sums
    // never receives part of one.
    float v[InfoFilmLayout::kMaxChannels] = {};
    traversal::SceneHit hit{};
    SurfacePoint point;
    SurfaceInteraction surface;
    const bool found = ray.valid && firstHit(scene, ray, hit, point, surface, uMaterial);
    const float covered = found ? 1.0f : 0.0f;
    // Misses and invalid rays still weigh 1, so they darken the average by their share, while
    // coverage records how many samples hit.
    v[0] = 1.0f;
    if (layout.alpha) v[1] = covered;
    // The weighted channels count every sample; their alpha is the coverage.
    for (uint32_t bit = 0; bit < IL::kBitCount; ++bit)
        if (layout.has(bit) && bit != IL::wireframe && IL::isWeighted(bit)) {
            v[layout.offset[bit] + 3] = 1.0f;
            if (layout.alpha) v[layout.offset[bit] + 4] = covered;
        }
    // Null for a channel that was not requested, so each block below does its work only when its
    // output is wanted.
    auto at = [&](uint32_t bit) -> float* { return layout.has(bit) ? &v[layout.offset[bit]] : nullptr; };

    if (found) {
        const bool back = !surface.frontFace;
        if (float* c = at(IL::geometricNormal)) put3(c, point.geometricNormal);
        if (float* c = at(IL::vertexNormal)) put3(c, point.shadingNormal);
        const bool needShading = layout.has(IL::shadingNormal) || layout.has(IL::tangentNormal);
        Vec3f shadingNormal = surface.ns;
        if (needShading && params.infoBump) {
            SampledWavelengths l = lambda;
            shadingNormal = shadeSurface(scene.shading, surface, l, uMaterial).shadingNormal;
        }
        // On a back face the sign is turned here, while the tangent-space channel below takes the
        // normal unturned, together with surface.ng.
        if (float* c = at(IL::shadingNormal)) put3(c, back ? -shadingNormal : shadingNormal);
        if (float* c = at(IL::tangentNormal))
            put3(c, Vec3f{dot(shadingNormal, surface.dpdu), dot(shadingNormal, surface.dpdv), dot(shadingNormal, surface.ng)});
        if (float* c = at(IL::zDepth)) {
            const Vec3f d = point.position - cameraPosition(scene);
            // Thin-lens cameras get depth along the view axis, others the straight distance: a
            // point 4 ahead and 3 to the side gives 4 or 5.
            c[0] += scene.camera->type == devicedata::KERNEL_CAMERA_THIN_LENS ? dot(d, cameraForward(scene)) : length(d);
        }
        if (float* c = at(IL::position)) put3(c, point.position);
        if (float* c = at(IL::textureCoordinate)) put3(c, Vec3f{surface.uv[params.infoUvSet].x, surface.uv[params.infoUvSet].y, 0.0f});
        TriangleCorners corners;
        // False for a hit that has no triangle corners; the tangent then falls back to dpdu, and
        // the motion vector shows camera movement only.
        const bool triangle = triangleCorners(scene.geometry, hit.primitive, point.instanceOffset, ray.time, corners);
        if (float* c = at(IL::textureTangent)) put3(c, triangle ? textureTangent(corners) : surface.dpdu);
        if (float* c = at(IL::motionVector)) {
            // The point's movement across the film over the shutter, in pixels (camera motion and the
            // point's own motion with the same barycentrics).
            Vec2f f0, f1;
            Vec3f p0 = point.position, p1 = point.position;
            if (triangle) {
                TriangleCorners open, close;
                if (triangleCorners(scene.geometry, hit.primitive, point.instanceOffset, 0.0f, open) &&
                    triangleCorners(scene.geometry, hit.primitive, point.instanceOffset, 1.0f, close)) {
                    const Vec3f e1 = corners.p[1] - corners.p[0], e2 = corners.p[2] - corners.p[0];
                    const Vec3f q = point.position - corners.p[0];
                    const float d00 = dot(e1, e1), d01 = dot(e1, e2), d11 = dot(e2, e2);
                    // Barycentrics of the hit from the normal equations. With e1 = (2,0,0), e2 =
                    // (0,4,0) and q = (1,1,0), den is 64, b1 = 16 x 2 / 64 = 0.5 and b2 = 4 x 4 /
                    // 64 = 0.25. A degenerate triangle has den 0 and follows its first corner.
                    const float den = d00 * d11 - d01 * d01;
                    const float b1 = den != 0.0f ? (d11 * dot(q, e1) - d01 * dot(q, e2)) / den : 0.0f;
                    const float b2 = den != 0.0f ? (d00 * dot(q, e2) - d01 * dot(q, e1)) / den : 0.0f;
                    auto at3 = [&](const TriangleCorners& t) {
                        return t.p[0] + (t.p[1] - t.p[0]) * b1 + (t.p[2] - t.p[0]) * b2;
                    };
                    p0 = at3(open), p1 = at3(close);
                }
            }
            if (filmPosition(*scene.camera, p0, 0.0f, f0) && filmPosition(*scene.camera, p1, 1.0f, f1))
                put3(c, Vec3f{f1.x - f0.x, f1.y - f0.y, 0.0f});
        }
        if (float* c = at(IL::materialId)) {
            const MaterialInfo* info = scene.shading.materialInfo(point.materialSlot);
            // A missing material, or one without an entry in words[1], shows as black through id
            // 0.
            put3(c, idColour(info != nullptr && info->words[1] != kNoShaderIndex ? info->words[1] : 0));
        }
        // The scene-wide object layer index (the instance's first index plus the object within its mesh), as
        // the render layers and picks count them: its id colour and its entry.
        const uint32_t objectLayer = objectLayerIndex(scene, point);
        // Layer index 0 is a real object, so 1 is added to keep it off the black reserved for
        // "none".
        if (float* c = at(IL::objectId)) put3(c, idColour(objectLayer + 1));
        uint32_t layer[3] = {1, 1, 1u << 16};  // the defaults: layer 1, black, baking group 1
        scene.objectLayers.entryOf(objectLayer, layer);
        // The low byte is the layer id and the three bytes above it are red, green and blue:
        // 0x0000FF02 is layer 2 in pure red.
        const uint32_t layerId = layer[1] & 0xFFu;
        if (float* c = at(IL::bakingGroupId)) put3(c, idColour(layer[2] >> 16));
        if (float* c = at(IL::renderLayerId)) put3(c, idColour(layerId));
        if (float* c = at(IL::renderLayerMask)) {
            // A params.layerId of 0 means no selection, so everything is active. With 2 selected,
            // only layer 2 is active, or every layer except 2 when inverted.
            const bool active = params.layerId == 0 || (layerId == params.layerId) != params.layerInvert;
            c[0] += active ? 1.0f : 0.0f;
        }
        if (float* c = at(IL::objectLayerColor))
            put3(c, RgbColor{float((layer[1] >> 8) & 0xFFu) / 255.0f, float((layer[1] >> 16) & 0xFFu) / 255.0f,
                             float(layer[1] >> 24) / 255.0f});
        if (float* c = at(IL::ambientOcclusion)) c[0] += occlusionVisibility(scene, point, surface, sampler, uMaterial);
        // The 0xF covers four consecutive bits starting at diffuseFilter, so the diffuse,
        // reflection, refraction and transmission filters must stay adjacent in the channel
        // layout. The mask lets the material be evaluated once for all its channels, or not at
        // all.
        const uint32_t materialBits = (1u << IL::lightPassId) | (1u << IL::opacity) | (1u << IL::roughness) |
                                      (1u << IL::indexOfRefraction) | (0xFu << IL::diffuseFilter);
        if (layout.bits & materialBits) {
            const MaterialChannels m = materialChannels(scene.shading, surface, uMaterial);
            if (float* c = at(IL::lightPassId)) put3(c, idColour(m.lightPassId));
            if (float* c = at(IL::opacity)) c[0] += m.opacity;
            if (float* c = at(IL::roughness)) c[0] += m.roughness;
            if (float* c = at(IL::indexOfRefraction)) c[0] += m.indexOfRefraction;
            if (float* c = at(IL::diffuseFilter)) put3(c, m.diffuse);
            if (float* c = at(IL::reflectionFilter)) put3(c, m.reflection);
            if (float* c = at(IL::refractionFilter)) put3(c, m.refraction);
            if (float* c = at(IL::transmissionFilter)) put3(c, m.transmission);
        }
        // Back faces shown in the highlight colour in the normal channels.
        if (back && params.infoHighlightBackfaces)
            for (uint32_t bit : {IL::geometricNormal, IL::vertexNormal, IL::shadingNormal})
                if (float* c = at(bit)) c[0] = 1.0f, c[1] = -1.0f, c[2] = -1.0f;
    }
    if (!allFinite(v, layout.channelCount)) return false;
    // The wireframe's channels belong to its own pass.
    for (uint32_t c = 0; c < layout.channelCount; ++c) {
        if (layout.has(IL::wireframe) && c >= layout.offset[IL::wireframe] &&
            c < layout.offset[IL::wireframe] + IL::channelsOf(IL::wireframe, layout.alpha))
            continue;
        sums[c] += v[c];
    }
    return true;
}

// Set withMain only when accumulateInfoSample does not run for the same sample: both add to the
// shared weight and coverage, and the sample would count twice.
bool accumulateWireframeSample(const KernelScene& scene, const InfoFilmLayout& layout, uint32_t x, uint32_t y,
                               uint32_t sampleIndex, uint32_t seed, bool withMain, float* sums) {
    if (!layout.has(IL::wireframe)) return true;
    ZSobolSampler sampler(x, y, sampleIndex, seed);
    SampledWavelengths lambda;
    const CameraRay ray = pixelSampleRay(scene, x, y, sampler, lambda);
    if (!ray.covered) return true;
    const float uMaterial = sampler.get1D();
    traversal::SceneHit hit{};
    SurfacePoint point;
    SurfaceInteraction surface;
    const bool found = ray.valid && firstHit(scene, ray, hit, point, surface, uMaterial);
    float wire = 0.0f;
    TriangleCorners t;
    if (found && triangleCorners(scene.geometry, hit.primitive, point.instanceOffset, ray.time, t)) {
        // The distance to the nearest edge against half the pixel's size there.
        const float halfPixel = 0.5f * pixelFootprint(*scene.camera, hit.t);
        float nearest = 3.4e38f;
        for (int e = 0; e < 3; ++e) {
            const Vec3f a = t.p[e], b = t.p[(e + 1) % 3];
            const Vec3f ab = b - a;
            const float l2 = dot(ab, ab);
            // Clamping keeps the nearest point on the edge itself: for an edge from 0 to 4 and a
            // point at 5, s goes from 1.25 to 1 and the distance is 1. A zero-length edge is
            // measured from its one corner.
            const float s = l2 > 0.0f ? std::clamp(dot(point.position - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
            nearest = std::min(nearest, length(point.position - (a + ab * s)));
        }
        // Each triangle inks half a pixel on its own side, so an edge shared by two triangles
        // comes out about one pixel wide.
        wire = nearest <= halfPixel ? 1.0f : 0.0f;
    }
    if (!std::isfinite(wire)) return false;
    float* c = &sums[layout.offset[IL::wireframe]];
    // The fourth value counts every covered sample, hit or not, so the average is the inked share:
    // 8 inked samples of 32 give 0.25.
    c[0] += wire, c[1] += wire, c[2] += wire, c[3] += 1.0f;
    if (layout.alpha) c[4] += found ? 1.0f : 0.0f;
    if (withMain) {
        sums[0] += 1.0f;
        if (layout.alpha) sums[1] += found ? 1.0f : 0.0f;
    }
    return true;
}

}  // namespace Veltra::kernels
