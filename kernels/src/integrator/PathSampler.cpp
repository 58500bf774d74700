// Unidirectional spectral path tracing with next-event estimation and the power heuristic, through the media
// that surfaces and the environment bound and the voxel-grid volumes, and the direct-lighting settings of the
// same walk.
#include "kernels/integrator/PathSampler.h"

#include <algorithm>
#include <new>
#include <optional>
#include <type_traits>

#include "kernels/camera/BakingCamera.h"
#include "kernels/lights/EmitterLight.h"
#include "kernels/lights/EnvironmentLight.h"
#include "kernels/media/Medium.h"
#include "kernels/media/VoxelVolumes.h"
#include "kernels/sampling/FilterSampling.h"
#include "kernels/sampling/PrimarySampleSampler.h"
#include "kernels/scene/ObjectLayers.h"
#include "kernels/scene/SurfacePoint.h"
#include "scene/TraversalRay.h"
#include "shading/Material.h"
#include "shading/TextureEvaluation.h"
#include "spectral/FilmResponse.h"
#include "spectral/WavelengthDistribution.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

// Surfaces one ray may pass through in a row (cut-outs and portals) before it gives up.
constexpr int kMaxPassThroughs = 64;
// Media nested inside one another that the path remembers (deeper ones reuse the innermost).
constexpr int kMediumStackDepth = 4;

float powerHeuristic(float a, float b) {
    const float a2 = a * a, b2 = b * b;
    return a2 + b2 > 0.0f ? a2 / (a2 + b2) : 0.0f;
}

SampledSpectrum clampContribution(const SampledSpectrum& c, float limit) {
    const float m = c.maxValue();
    return m > limit ? c * (limit / m) : c;
}

// How next-event estimation splits between the environment and the emitters.
struct LightChoice {
    float environment = 0;
    float emitters = 0;
};

LightChoice lightChoice(const KernelScene& scene, bool environmentIsLight) {
    const bool env = environmentIsLight && !environmentIsBlack(scene.environment);
    const bool emit = emittersSampleable(scene.emitters);
    if (env && emit) return {0.5f, 0.5f};
    return {env ? 1.0f : 0.0f, emit ? 1.0f : 0.0f};
}

// The bounce limits of the integration mode. Path tracing counts specular bounces as glossy ones; direct
// lighting has a limit per kind and gives diffuse bounces only with diffuse GI.
struct PathRules {
    bool direct = false;
    bool ambientOcclusion = false;
    int maxDiffuse = 0, maxGlossy = 0, maxSpecular = 0;
};

PathRules rulesOf(const KernelParams& p) {
    PathRules r;
    const uint32_t mode = p.integrationMode;
    r.direct = mode == INTEGRATION_DIRECT || mode == INTEGRATION_DIRECT_AO || mode == INTEGRATION_DIRECT_DIFFUSE;
    if (!r.direct) {
        r.maxDiffuse = p.maxDiffuseDepth;
        r.maxGlossy = r.maxSpecular = p.maxGlossyDepth;
        return r;
    }
    r.ambientOcclusion = mode == INTEGRATION_DIRECT_AO;
    r.maxDiffuse = mode == INTEGRATION_DIRECT_DIFFUSE ? p.diffuseDepth : 0;
    r.maxGlossy = p.glossyDepth;
    r.maxSpecular = p.specularDepth;
    return r;
}

// The media the path is in: those entered through surfaces (innermost last) and, outside all of them, the
// environment medium, which fills the sphere of its radius about the camera.
class MediumTracker {
public:
    MediumTracker(const KernelScene& scene, const SampledWavelengths& lambda) {
        const EnvironmentSamplingParams& block = scene.environment.block;
        if (block.mediumReference == kNoShaderIndex || !(block.mediumRadius > 0.0f) || scene.camera == nullptr)
            return;
        const float* c = scene.camera->frames[0].position;
        centre_ = {c[0], c[1], c[2]};
        ::new (static_cast<void*>(&environment_.medium))
            BoundMedium(bindMedium(scene.shading, block.mediumReference, centre_, lambda));
        hasEnvironment_ = !environment_.medium.isVacuum();
        radiusSquared_ = block.mediumRadius * block.mediumRadius;
    }

    // The medium along [t0, t1) of the ray and the part of it that it fills; false when there is none.
    bool segment(const Vec3f& o, const Vec3f& d, float t0, float t1, const BoundMedium*& medium, float& s0,
                 float& s1) const {
        if (depth_ > 0) {
            medium = &stack_[std::min(depth_, kMediumStackDepth) - 1].medium;
            s0 = t0, s1 = t1;
            return !medium->isVacuum() && t1 > t0;
        }
        if (!hasEnvironment_) return false;
        medium = &environment_.medium;
        if (!std::isfinite(radiusSquared_)) {
            s0 = t0, s1 = t1;
            return t1 > t0;
        }
        // The ray's stretch inside the sphere.
        const Vec3f oc = o - centre_;
        const float b = dot(oc, d);
        const float disc = b * b - (dot(oc, oc) - radiusSquared_);
        if (!(disc > 0.0f)) return false;
        const float root = std::sqrt(disc);
        s0 = std::max(t0, -b - root);
        s1 = std::min(t1, -b + root);
        return s1 > s0;
    }

    SampledSpectrum transmittance(const Vec3f& o, const Vec3f& d, float t0, float t1) const {
        const BoundMedium* m = nullptr;
        float s0 = 0, s1 = 0;
        if (!segment(o, d, t0, t1, m, s0, s1)) return SampledSpectrum(1.0f);
        return mediumTransmittance(*m, o, d, s0, s1);
    }

    void enter(const BoundMedium& m) {
        if (depth_ < kMediumStackDepth) stack_[depth_].medium = m;
        ++depth_;
    }
    void leave() {
        if (depth_ > 0) --depth_;
    }

private:
    // Entries are written when a path enters a medium: most paths never do, so none is set up before.
    union Slot {
        Slot() {}
        BoundMedium medium;
    };
    static_assert(std::is_trivially_destructible_v<BoundMedium>);
    Slot stack_[kMediumStackDepth];
    int depth_ = 0;
    // Set only for an environment medium that is not vacuum (most scenes have none: nothing is set up).
    Slot environment_;
    bool hasEnvironment_ = false;
    Vec3f centre_{0, 0, 0};
    float radiusSquared_ = 0.0f;
};

// The light of the last slot a path's light sample found uniform, at the path's wavelengths: the path's further
// light samples on that slot take it instead of shading the light point again.
struct EmissionMemo {
    uint32_t slot = UINT32_MAX;
    float lambda[kSpectrumSamples] = {};
    SampledSpectrum value{0.0f};
};

// A uniform number of the path drawn only when it is read: the path's sampler set back to the number's
// dimension. The sample values depend on the dimension alone (the rest of a sampler stays as it is along a
// path), so a number read late, or never, leaves every other one as it was. Only the dimension is kept: most
// of these numbers are never read, and a copy of the sampler taken just after its dimension moved would wait
// for that store.
template <typename Sampler>
class DeferredUniform {
public:
    // Takes the sampler's next dimension and moves the sampler past it.
    explicit DeferredUniform(Sampler& sampler) : sampler_(sampler), dimension_(sampler.dimension()) {
        sampler.skip(1);
    }
    float operator()() const {
        Sampler s = sampler_;
        s.skip(dimension_ - s.dimension());  // back (modulo 2^32) to the number's dimension
        return s.get1D();
    }

private:
    const Sampler& sampler_;
    uint32_t dimension_;
};

// The number a mix choice reads for entry, or 0 when the entry is no mix and resolveMaterial reads none.
template <typename Uniform>
float materialChoice(const ShadingTables& tables, uint16_t entry, const Uniform& u) {
    return materialChooses(tables, entry) ? u() : 0.0f;
}

// Radiance an emitter point sends towards the reference point along -towards.
template <typename Uniform>
SampledSpectrum lightEmission(const KernelScene& scene, const SurfacePoint& p, const Vec3f& towards,
                              const SampledWavelengths& lambda, const Uniform& uMaterial, EmissionMemo& memo) {
    if (memo.slot == p.materialSlot && std::equal(lambda.lambda, lambda.lambda + kSpectrumSamples, memo.lambda))
        return memo.value;
    if (uniformEmission(scene.shading, p.materialSlot)) {
        // The slot's entry is no mix and its emission reads no texture that varies over the surface: the
        // value needs neither the point's interaction nor a choice.
        const uint16_t emission =
            materialEmissionEntry(scene.shading, materialEntryOfInfo(scene.shading, p.materialSlot));
        memo.slot = p.materialSlot;
        std::copy(lambda.lambda, lambda.lambda + kSpectrumSamples, memo.lambda);
        memo.value = emission == kNoShaderIndex ? SampledSpectrum(0.0f)
                                                : emissionRadiance(scene.shading, emission, SurfaceInteraction{}, lambda);
        return memo.value;
    }
    const SurfaceInteraction s = surfaceInteractionAt(scene, p, -towards);
    float u = materialChoice(scene.shading, s.material, uMaterial);
    const uint16_t material = resolveMaterial(scene.shading, s.material, s, u);
    const uint16_t emission = materialEmissionEntry(scene.shading, material);
    return emission == kNoShaderIndex ? SampledSpectrum(0.0f) : emissionRadiance(scene.shading, emission, s, lambda);
}

// Transmittance along a shadow ray of the surfaces it passes and of the media between them, starting in the
// path's media: 0 when something is in the way. With alpha shadows partly opaque surfaces let (1 - opacity)
// through and specular ones with fake shadows their tint, the ray entering and leaving the media they enclose;
// geometry a render layer hides lets everything through.
template <typename Uniform>
SampledSpectrum shadowTransmittance(const KernelScene& scene, Vec3f origin, const Vec3f& direction, float distance,
                                    float time, const Uniform& uMaterial, const SampledWavelengths& lambda,
                                    const MediumTracker& pathMedia) {
    const RenderLayerView layers = renderLayerView(scene.params);
    const bool hiding = layers.hidesInactive();
    // Without alpha shadows (or without a material that lets light through) and hidden layers any surface
    // blocks: the walk stops at the first hit.
    if ((!scene.params.alphaShadows || scene.opaqueMaterials) && !hiding) {
        if (traversal::occludedScene(scene.geometry, traversalRay(origin, direction, 0.0f, distance), time))
            return SampledSpectrum(0.0f);
        return pathMedia.transmittance(origin, direction, 0.0f, distance);
    }
    SampledSpectrum transmittance(1.0f);
    // The path's media until the ray crosses a fake-shadow boundary; from there a copy that the crossings change
    // (most shadow rays cross none and copy nothing).
    std::optional<MediumTracker> crossed;
    for (int i = 0; i < kMaxPassThroughs; ++i) {
        const MediumTracker& media = crossed ? *crossed : pathMedia;
        traversal::SceneHit hit{};
        if (!(distance > 0.0f)) return transmittance;
        if (!traversal::intersectScene(scene.geometry, traversalRay(origin, direction, 0.0f, distance), time, hit))
            return transmittance * media.transmittance(origin, direction, 0.0f, distance);
        const SurfacePoint p = surfacePoint(scene.geometry, hit, origin, direction, time);
        transmittance *= media.transmittance(origin, direction, 0.0f, hit.t);
        if (!hiding || onActiveLayer(scene, layers, p)) {
            if (!scene.params.alphaShadows) return SampledSpectrum(0.0f);
            const SurfaceInteraction s = surfaceInteractionAt(scene, p, -direction);
            const ShadowPassage passage = materialShadowPassage(scene.shading, s, lambda,
                                                                materialChoice(scene.shading, s.material, uMaterial));
            if (passage.fakeShadows) {
                transmittance *= passage.tint * passage.opacity + SampledSpectrum(1.0f - passage.opacity);
                if (!crossed) crossed.emplace(pathMedia);
                if (s.frontFace) crossed->enter(bindMedium(scene.shading, passage.medium, p.position, lambda));
                else crossed->leave();
            } else {
                // With alpha shadows light passes what is not fully opaque, by its transparency.
                if (passage.opacity >= 1.0f) return SampledSpectrum(0.0f);
                transmittance *= 1.0f - passage.opacity;
            }
        }
        if (transmittance.isBlack()) return SampledSpectrum(0.0f);
        const Vec3f next = offsetRayOrigin(p, direction, scene.params.rayEpsilon);
        distance -= length(next - origin);
        origin = next;
    }
    return SampledSpectrum(0.0f);
}

}  // namespace

SurfaceInteraction surfaceInteractionAt(const KernelScene& scene, const SurfacePoint& p, const Vec3f& wo) {
    // Every member is given here, so that the interaction is written once rather than cleared first.
    const bool frontFace = dot(p.geometricNormal, wo) >= 0.0f;
    const Vec3f ng = frontFace ? p.geometricNormal : -p.geometricNormal;
    const Vec3f helper = std::fabs(ng.y) < 0.9f ? Vec3f{0, 1, 0} : Vec3f{1, 0, 0};
    // normalize(cross(helper, ng)) and cross(ng, dpdu) by their components, which then go straight into the
    // interaction (a vector built aside would be read back in wider pieces than it was written).
    const Vec3f c = cross(helper, ng);
    const float l = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    const float inverse = l > 0.0f ? 1.0f / l : 1.0f;
    const float ux = l > 0.0f ? c.x * inverse : c.x, uy = l > 0.0f ? c.y * inverse : c.y,
                uz = l > 0.0f ? c.z * inverse : c.z;
    return SurfaceInteraction{.p = p.position,
                              .ng = ng,
                              .ns = frontFace ? p.shadingNormal : -p.shadingNormal,
                              .dpdu = {ux, uy, uz},
                              .dpdv = {ng.y * uz - ng.z * uy, ng.z * ux - ng.x * uz, ng.x * uy - ng.y * ux},
                              .wo = wo,
                              .objectP = p.position,
                              .objectN = p.geometricNormal,
                              .uv = {p.uv, p.extraUv[0], p.extraUv[1]},
                              .w = 0.0f,
                              .objectIndex = p.objectIndex,
                              .instanceNumber = 0,
                              .frontFace = frontFace,
                              .material = materialEntryOfInfo(scene.shading, p.materialSlot),
                              .occlusion = nullptr};
}

namespace {

// The walk of samplePath; rayVolumes and shadowVolumes hold the voxel volumes along the current ray and along
// a shadow ray, and are null for scenes without any (they are large: a path that needs none never clears them).
template <typename Sampler>
SampledSpectrum tracePath(const KernelScene& scene, const CameraRay& cameraRay, Sampler& sampler,
                          SampledWavelengths& lambda, float& alpha, LightStrategy strategy, PathDetails* details,
                          VolumeCrossings* rayVolumes, VolumeCrossings* shadowVolumes) {
    SampledSpectrum radiance(0.0f);
    alpha = 0.0f;
    if (details) *details = PathDetails{};
    if (!cameraRay.valid) return radiance;
    const KernelParams& params = scene.params;
    const PathRules rules = rulesOf(params);
    // With ambient occlusion the environment lights the scene only as the ambient light.
    const LightChoice choice = lightChoice(scene, !rules.ambientOcclusion);
    const bool useLightSampling = strategy != LightStrategy::bsdfSamplingOnly;
    const bool useHits = strategy != LightStrategy::lightSamplingOnly;
    const SpectralTables& spectral = scene.shading.spectral;
    MediumTracker media(scene, lambda);
    const RenderLayerView layers = renderLayerView(params);

    SampledSpectrum beta = liftRgb(spectral, {cameraRay.weight.r, cameraRay.weight.g, cameraRay.weight.b}, lambda);
    // The path's probability at each wavelength relative to the hero wavelength's (spectral MIS of chromatic
    // media); a contribution counts beta / average(rU).
    SampledSpectrum rU(1.0f);
    Vec3f origin = cameraRay.origin, direction = cameraRay.direction;
    float tMin = cameraRay.tMin, tMax = cameraRay.tMax;
    const float time = cameraRay.time;
    int diffuseBounces = 0, glossyBounces = 0, specularBounces = 0, passThroughs = 0, layerPasses = 0,
        bounces = 0;
    bool specularOnly = true;  // every bounce so far was specular (the camera counts as one)
    bool lastTransmitted = false;
    float lastPdf = 0.0f;      // BSDF or phase density of the last bounce; 0 after a specular one
    Vec3f lastPosition = origin;
    // After a bounce past its depth limit the ray only collects the light it finds; after an ambient occlusion
    // bounce the environment has been counted as the ambient light already.
    bool finalSegment = false, environmentCounted = false;
    EmissionMemo emissionMemo;
    LiftedColours liftedColours;

    auto add = [&](const SampledSpectrum& contribution, bool indirect) {
        const float r = rU.average();
        if (!(r > 0.0f)) return;
        const SampledSpectrum c = contribution * (1.0f / r);
        radiance += indirect ? clampContribution(c, params.giClamp) : c;
        if (details && !indirect) details->direct += c;
    };
    // Light found after two or more bounces is indirect and held to the GI clamp.
    auto addHit = [&](const SampledSpectrum& contribution) { add(contribution, bounces >= 2); };

    // The transmittance of the media and voxel volumes along a shadow ray.
    auto transmittanceAlong = [&](const Vec3f& o, const Vec3f& d, float distance) {
        SampledSpectrum tr = media.transmittance(o, d, 0.0f, distance);
        if (tr.isBlack() || !shadowVolumes) return tr;
        findVolumeCrossings(scene.volumes, scene.shading, o, d, 0.0f, distance, lambda, *shadowVolumes);
        return shadowVolumes->count > 0 ? tr * volumeTransmittance(*shadowVolumes, o, d) : tr;
    };

    // Next-event estimation from position: f(wi) is the scattering value with its cosine, pdf(wi) its density.
    auto sampleDirectLight = [&](const Vec3f& position, const SurfacePoint* surface, auto&& f, auto&& pdf) {
        const float uLight = sampler.get1D();
        const Vec2f uLightPoint = sampler.get2D();
        const DeferredUniform<Sampler> uLightMaterial(sampler);
        if (!useLightSampling) return;
        Vec3f wi{0, 0, 0};
        float lightPdf = 0.0f;
        SampledSpectrum le(0.0f);
        // The emitter point a light sample found (none for the environment).
        EmitterSample light;
        const SurfacePoint* lightPoint = nullptr;
        if (uLight < choice.environment) {
            if (sampleEnvironment(scene.environment, uLightPoint, wi, lightPdf)) {
                lightPdf *= choice.environment;
                le = environmentSpectrum(scene.environment, scene.shading, wi, lambda);
            }
        } else if (choice.emitters > 0.0f) {
            const float u = choice.environment > 0.0f ? (uLight - choice.environment) / choice.emitters : uLight;
            if (sampleEmitter(scene, position, std::min(u, kOneMinusEpsilon), uLightPoint, time, light)) {
                wi = light.direction;
                lightPdf = light.pdf * choice.emitters;
                le = lightEmission(scene, light.point, wi, lambda, uLightMaterial, emissionMemo);
                lightPoint = &light.point;
            }
        }
        if (!(lightPdf > 0.0f) || le.isBlack()) return;
        const SampledSpectrum fValue = f(wi);
        if (fValue.isBlack()) return;
        const Vec3f shadowOrigin = surface ? offsetRayOrigin(*surface, wi, params.rayEpsilon) : position;
        Vec3f shadowDirection = wi;
        float shadowDistance = 1e30f;
        if (lightPoint) {
            // Both ends leave their surfaces, so neither the receiver nor the light shadows itself.
            const Vec3f target = offsetRayOrigin(*lightPoint, -wi, params.rayEpsilon);
            const Vec3f span = target - shadowOrigin;
            shadowDistance = length(span);
            shadowDirection = span * (1.0f / std::max(shadowDistance, 1e-30f));
            shadowDistance *= 1.0f - 1e-4f;
        }
        SampledSpectrum tr = shadowTransmittance(scene, shadowOrigin, shadowDirection, shadowDistance, time,
                                                 uLightMaterial, lambda, media);
        if (tr.isBlack()) return;
        if (shadowVolumes) {
            findVolumeCrossings(scene.volumes, scene.shading, shadowOrigin, shadowDirection, 0.0f, shadowDistance,
                                lambda, *shadowVolumes);
            if (shadowVolumes->count > 0) tr *= volumeTransmittance(*shadowVolumes, shadowOrigin, shadowDirection);
            if (tr.isBlack()) return;
        }
        const float weight = useHits ? powerHeuristic(lightPdf, pdf(wi)) : 1.0f;
        // Light sampled from any vertex after the first is indirect.
        add(beta * fValue * le * tr * (weight / lightPdf), bounces >= 1);
    };

    // Counts a bounce of the given kind against its limit; past it the next ray only collects light.
    auto countBounce = [&](int& counter, int limit) {
        if (counter >= limit) finalSegment = true;
        else ++counter;
    };
    // Russian roulette once the throughput has fallen below the termination power; false ends the path.
    auto survivesRoulette = [&](const DeferredUniform<Sampler>& u) {
        const float m = beta.maxValue() / std::max(rU.average(), 1e-30f);
        if (bounces > 0 && params.pathTermPower > 0.0f && m < params.pathTermPower) {
            const float survive = m / params.pathTermPower;
            if (u() >= survive) return false;
            beta *= 1.0f / survive;
        }
        return true;
    };

    for (;;) {
        traversal::SceneHit hit{};
        const bool found =
            traversal::intersectScene(scene.geometry, traversalRay(origin, direction, tMin, tMax), time, hit);

        // The medium and the voxel volumes between the ray's origin and what it hit.
        const BoundMedium* medium = nullptr;
        float m0 = 0.0f, m1 = 0.0f;
        const float segmentEnd = found ? hit.t : tMax;
        const bool inMedium = media.segment(origin, direction, tMin, segmentEnd, medium, m0, m1);
        bool inVolumes = false;
        if (rayVolumes) {
            findVolumeCrossings(scene.volumes, scene.shading, origin, direction, tMin, segmentEnd, lambda, *rayVolumes);
            inVolumes = rayVolumes->count > 0;
        }
        if (inMedium || inVolumes) {
            const FreeFlight flight =
                inVolumes ? sampleFreeFlightWithVolumes(*rayVolumes, inMedium ? medium : nullptr, m0, m1, origin,
                                                        direction, sampler, beta, rU)
                          : sampleFreeFlight(*medium, origin, direction, m0, m1, sampler, beta, rU);
            if (!flight.emitted.isBlack()) add(flight.emitted, bounces >= 1);
            if (flight.event == FreeFlight::absorbed || beta.isBlack()) break;
            if (flight.event == FreeFlight::scattered) {
                if (finalSegment) break;
                const Vec3f p = origin + direction * flight.t;
                if (details && bounces == 0) details->firstHitDistance = length(p - cameraRay.origin);
                const float g = flight.properties.g;
                const Vec3f d = direction;
                auto phaseValue = [&](const Vec3f& wi) { return SampledSpectrum(schlickPhase(g, dot(d, wi))); };
                auto phasePdf = [&](const Vec3f& wi) { return schlickPhase(g, dot(d, wi)); };
                sampleDirectLight(p, nullptr, phaseValue, phasePdf);
                Vec3f wi;
                const float pdf = sampleSchlickPhase(g, d, sampler.get2D(), wi);
                const DeferredUniform<Sampler> uRoulette(sampler);
                if (!(pdf > 0.0f)) break;
                countBounce(diffuseBounces, rules.maxDiffuse);
                // The phase function is sampled exactly, so the throughput keeps its value.
                specularOnly = false;
                lastTransmitted = false;
                lastPdf = pdf;
                lastPosition = p;
                if (!survivesRoulette(uRoulette)) break;
                origin = p;
                direction = wi;
                tMin = 0.0f;
                tMax = 1e30f;
                ++bounces;
                passThroughs = 0;
                continue;
            }
        }

        if (!found) {
            if (environmentCounted) break;
            const bool camera = bounces == 0;
            const EnvironmentView& visible = scene.visibleEnvironment;
            bool showVisible = false;
            if (!environmentIsBlack(visible) && specularOnly)
                showVisible = camera ? true
                                     : (lastTransmitted ? visible.block.visibleRefractions : visible.block.visibleReflections);
            const EnvironmentView& env = showVisible ? visible : scene.environment;
            if (camera && params.alphaChannel && !params.keepEnvironment) break;
            const SampledSpectrum le = environmentSpectrum(env, scene.shading, direction, lambda);
            if (le.isBlack()) break;
            float weight = 1.0f;
            if (lastPdf > 0.0f && choice.environment > 0.0f && !showVisible) {
                if (!useHits) break;
                if (useLightSampling) weight = powerHeuristic(lastPdf, choice.environment * environmentPdf(env, direction));
            }
            addHit(beta * le * weight);
            break;
        }

        const SurfacePoint point = surfacePoint(scene.geometry, hit, origin, direction, time);
        // Render layers: hidden geometry is passed by every ray; the camera sees only what its mode shows.
        if (layers.enabled()) {
            const bool active = onActiveLayer(scene, layers, point);
            const LayerVisibility seen = layers.visibility(active, bounces == 0);
            if (seen == LayerVisibility::hole) {
                alpha = 0.0f;
                return SampledSpectrum(0.0f);
            }
            // Hidden geometry is not there for the alpha either: passing it is not a cut-out.
            if (seen == LayerVisibility::passed && layerPasses < kMaxPassThroughs) {
                ++layerPasses;
                origin = offsetRayOrigin(point, direction, params.rayEpsilon);
                tMin = 0.0f;
                tMax = std::max(0.0f, tMax - hit.t);
                continue;
            }
        }
        const Vec3f wo = -direction;
        const SurfaceInteraction surface = surfaceInteractionAt(scene, point, wo);
        // The mix choice and the pass-through number are drawn only for the materials that read them.
        const float uMaterial =
            materialChooses(scene.shading, surface.material) ? sampler.get1D() : (sampler.skip(1), 0.0f);
        const ShadedSurface shaded = shadeSurface(scene.shading, surface, lambda, uMaterial, &liftedColours);
        if (bounces == 0 && passThroughs == 0) alpha = 1.0f;

        // Cut-outs and portals: the ray goes on with probability 1 - opacity, counting no bounce.
        const float uPass = shaded.opacity < 1.0f ? sampler.get1D() : (sampler.skip(1), 1.0f);
        if (shaded.opacity < 1.0f && passThroughs < kMaxPassThroughs && uPass >= shaded.opacity) {
            ++passThroughs;
            if (bounces == 0 && !(shaded.flags & SHADING_PORTAL)) alpha = 0.0f;
            origin = offsetRayOrigin(point, direction, params.rayEpsilon);
            tMin = 0.0f;
            tMax = std::max(0.0f, tMax - hit.t);
            continue;
        }
        passThroughs = 0;
        layerPasses = 0;
        // The camera ray stops here: the pixel is covered, whatever it passed through on the way.
        if (bounces == 0) alpha = 1.0f;
        if (details && bounces == 0) details->firstHitDistance = length(point.position - cameraRay.origin);

        // Light the path finds on the surface.
        if (shaded.flags & SHADING_EMISSIVE) {
            float weight = 1.0f;
            if (lastPdf > 0.0f) {
                const float distance = length(point.position - lastPosition);
                const float lightPdf =
                    choice.emitters * emitterPdf(scene, lastPosition, point, direction, distance, time);
                if (lightPdf > 0.0f) weight = !useHits ? 0.0f : (useLightSampling ? powerHeuristic(lastPdf, lightPdf) : 1.0f);
            }
            if (weight > 0.0f) addHit(beta * shaded.emission * weight);
        }
        if (finalSegment || !shaded.bsdf.valid()) break;
        // Caustic blur: after a diffuse bounce, specular and glossy lobes are at least this rough.
        const bool blurred =
            diffuseBounces > 0 && params.causticBlur > 0.0f && shaded.bsdf.kind() != Bsdf::Kind::Diffuse;
        Bsdf blurredBsdf;
        if (blurred) {
            blurredBsdf = shaded.bsdf;
            blurredBsdf.regularize(params.causticBlur);
        }
        const Bsdf& bsdf = blurred ? blurredBsdf : shaded.bsdf;
        const Vec3f ns = bsdf.frame().z;

        SurfacePoint from = point;
        from.geometricNormal = surface.ng;
        if (bsdf.isLambert()) {
            // The value and density of a Lambert lobe come from the two cosines to the shading normal.
            const float cosO = dot(wo, ns), reflectChance = bsdf.diffuseReflectChance();
            auto lambertValue = [&](const Vec3f& wi) {
                const float cosI = dot(wi, ns);
                return bsdf.lambertValue(cosO, cosI) * std::fabs(cosI);
            };
            auto lambertPdf = [&](const Vec3f& wi) { return Bsdf::lambertPdf(reflectChance, cosO, dot(wi, ns)); };
            sampleDirectLight(point.position, &from, lambertValue, lambertPdf);
        } else if (!bsdf.isSpecularOnly()) {
            auto bsdfValue = [&](const Vec3f& wi) { return bsdf.evaluate(wo, wi) * std::fabs(dot(wi, ns)); };
            auto bsdfPdf = [&](const Vec3f& wi) { return bsdf.pdf(wo, wi); };
            sampleDirectLight(point.position, &from, bsdfValue, bsdfPdf);
        } else {
            sampler.skip(4);
        }

        // Continue the path.
        const float uLobe = bsdf.choosesLobe() ? sampler.get1D() : (sampler.skip(1), 0.0f);
        const Vec2f uDirection = sampler.get2D();
        const DeferredUniform<Sampler> uRoulette(sampler);
        const std::optional<BsdfSample> s = bsdf.sample(wo, uLobe, uDirection.x, uDirection.y);
        if (!s || !(s->pdf > 0.0f)) break;
        const bool specular = s->isSpecular();
        const bool occlusionBounce = rules.ambientOcclusion && (s->flags & BSDF_DIFFUSE);
        if (s->flags & BSDF_DIFFUSE) {
            countBounce(diffuseBounces, rules.maxDiffuse);
        } else if (specular && rules.direct) {
            countBounce(specularBounces, rules.maxSpecular);
        } else {
            countBounce(glossyBounces, rules.maxGlossy);
        }
        beta *= s->f * (std::fabs(dot(s->wi, ns)) / s->pdf);
        if (beta.isBlack()) break;
        specularOnly = specularOnly && specular;
        lastTransmitted = s->isTransmission();
        // Shadow rays pass a fake-shadow boundary, so the light behind it is light sampling's from the vertex
        // before: a path going through keeps that vertex's density and position for the weight of what it
        // finds (exact for an index-matched boundary, which leaves the direction as it was).
        const bool throughFakeShadows =
            lastTransmitted && (shaded.flags & SHADING_FAKE_SHADOWS) && params.alphaShadows;
        if (!throughFakeShadows) {
            lastPdf = specular ? 0.0f : s->pdf;
            lastPosition = point.position;
        }

        // Crossing into or out of a transmitting object's medium (closed dielectrics bound vacuum without one).
        if (lastTransmitted && (shaded.medium != kNoShaderIndex || bsdf.kind() == Bsdf::Kind::Dielectric)) {
            if (surface.frontFace) media.enter(bindMedium(scene.shading, shaded.medium, point.position, lambda));
            else media.leave();
        }

        if (occlusionBounce) {
            // Ambient occlusion in place of diffuse GI: the ambient light (the AO texture, else the
            // environment) arrives where nothing lies within the reach; the ray then goes on only to find the
            // emitters that light sampling shares with it.
            const Vec3f aoOrigin = offsetRayOrigin(from, s->wi, params.rayEpsilon);
            if (!traversal::occludedScene(scene.geometry, traversalRay(aoOrigin, s->wi, 0.0f, params.aoDistance), time)) {
                const SampledSpectrum a =
                    params.aoTexture == kNoShaderIndex
                        ? environmentSpectrum(scene.environment, scene.shading, s->wi, lambda)
                        : liftRgb(spectral, evaluateTexture(scene.shading, params.aoTexture, TextureContext::at(surface),
                                                            {1.0f, 1.0f, 1.0f}),
                                  lambda);
                add(beta * a * transmittanceAlong(aoOrigin, s->wi, params.aoDistance), true);
            }
            finalSegment = environmentCounted = true;
        }

        if (!survivesRoulette(uRoulette)) break;

        origin = offsetRayOrigin(from, s->wi, params.rayEpsilon);
        direction = s->wi;
        tMin = 0.0f;
        tMax = 1e30f;
        ++bounces;
    }
    return radiance;
}

}  // namespace

template <typename Sampler>
SampledSpectrum samplePath(const KernelScene& scene, const CameraRay& cameraRay, Sampler& sampler,
                           SampledWavelengths& lambda, float& alpha, LightStrategy strategy, PathDetails* details) {
    if (scene.volumes.empty())
        return tracePath(scene, cameraRay, sampler, lambda, alpha, strategy, details, nullptr, nullptr);
    VolumeCrossings rayVolumes, shadowVolumes;
    return tracePath(scene, cameraRay, sampler, lambda, alpha, strategy, details, &rayVolumes, &shadowVolumes);
}

namespace {

// The camera sample of pixel (x, y) with the film position's filter sample given, the rest from the sampler.
template <typename Sampler>
CameraRay cameraSampleRay(const KernelScene& scene, uint32_t x, uint32_t y, Vec2f filterSample, Sampler& sampler,
                          SampledWavelengths& lambda) {
    const KernelParams& params = scene.params;
    CameraSample cs;
    const Vec2f offset = sampleFilterOffset(filterSample, params.filterRadius);
    // The lens, shutter and eye numbers are drawn only for a camera that reads them (a lens with an aperture,
    // motion, anaglyphic stereo); their dimensions stay theirs either way.
    const devicedata::KernelCameraBlock* const block = scene.camera;
    const bool lens =
        block != nullptr && !(block->type == devicedata::KERNEL_CAMERA_THIN_LENS && !(block->aperture > 0.0f));
    const bool shutter = block != nullptr && block->motion;
    const bool anaglyph = block != nullptr && block->stereoOutput == 4;
    cs.lens = lens ? sampler.get2D() : (sampler.skip(2), Vec2f{0.5f, 0.5f});
    cs.time = shutter ? sampler.get1D() : (sampler.skip(1), 0.0f);
    cs.eye = anaglyph ? sampler.get1D() : (sampler.skip(1), 0.0f);
    lambda = sampleWavelengths(scene.shading.spectral.wavelengths, sampler.get1D());
    if (!block) return {};
    const devicedata::KernelCameraBlock& camera = *block;
    // The kernel's film: the film the slice is a tile of ("cuFilm"), or the slice itself when that is not
    // given. With subsampling f it is the camera's film reduced f times, each of its pixels standing for a
    // block of the full film's.
    const uint32_t f = std::max(params.subsampling, 1u);
    const bool sliceIsFilm = params.filmWidth == 0 || params.filmHeight == 0;
    const uint32_t width = sliceIsFilm ? params.imageWidth : (params.filmWidth + f - 1) / f;
    const uint32_t height = sliceIsFilm ? params.imageHeight : (params.filmHeight + f - 1) / f;
    if (width == 0 || height == 0) return {};
    const uint32_t fullWidth = camera.filmSize[0] ? camera.filmSize[0] : sliceIsFilm ? width * f : params.filmWidth;
    const uint32_t fullHeight = camera.filmSize[1] ? camera.filmSize[1] : sliceIsFilm ? height * f : params.filmHeight;
    const float scaleX = float(fullWidth) / float(width);
    const float scaleY = float(fullHeight) / float(height);
    cs.film = {(float(x) + 0.5f + offset.x) * scaleX, (float(y) + 0.5f + offset.y) * scaleY};
    return camera.type == devicedata::KERNEL_CAMERA_BAKING ? generateBakingRay(scene, fullWidth, fullHeight, cs)
                                                           : generateCameraRay(camera, fullWidth, fullHeight, cs);
}

}  // namespace

CameraRay pixelSampleRay(const KernelScene& scene, uint32_t x, uint32_t y, ZSobolSampler& sampler,
                         SampledWavelengths& lambda) {
    const Vec2f filterSample = sampler.get2D();
    return cameraSampleRay(scene, x, y, filterSample, sampler, lambda);
}

template <typename Sampler>
PathResult samplePixelWith(const KernelScene& scene, uint32_t x, uint32_t y, Vec2f filterSample, Sampler& sampler,
                           LightStrategy strategy, bool withDetails) {
    SampledWavelengths lambda;
    const CameraRay ray = cameraSampleRay(scene, x, y, filterSample, sampler, lambda);
    PathResult r;
    r.counted = ray.covered;
    if (!ray.covered || !ray.valid) return r;
    PathDetails details;
    const SampledSpectrum radiance =
        samplePath(scene, ray, sampler, lambda, r.alpha, strategy, withDetails ? &details : nullptr);
    const SpectralTables& spectral = scene.shading.spectral;
    const RgbColor rgb = spectrumToRgb(spectral, radiance, lambda);
    r.radiance = {rgb.r, rgb.g, rgb.b};
    if (!withDetails) return r;
    if (!details.direct.isBlack()) {
        const RgbColor direct = spectrumToRgb(spectral, details.direct, lambda);
        r.direct = {direct.r, direct.g, direct.b};
    }
    if (details.firstHitDistance != kNoDepth) r.depth = details.firstHitDistance * ray.depthPerDistance;
    return r;
}

PathResult samplePixel(const KernelScene& scene, uint32_t x, uint32_t y, uint32_t sampleIndex, uint32_t seed,
                       LightStrategy strategy, ZSobolPixelCache* samplerCache, bool details) {
    ZSobolSampler sampler(x, y, sampleIndex, seed, samplerCache);
    const Vec2f filterSample = sampler.get2D();
    return samplePixelWith(scene, x, y, filterSample, sampler, strategy, details);
}

// The samplers the render kernels trace with.
template SampledSpectrum samplePath<ZSobolSampler>(const KernelScene&, const CameraRay&, ZSobolSampler&,
                                                   SampledWavelengths&, float&, LightStrategy, PathDetails*);
template SampledSpectrum samplePath<PrimarySampleSampler>(const KernelScene&, const CameraRay&,
                                                          PrimarySampleSampler&, SampledWavelengths&, float&,
                                                          LightStrategy, PathDetails*);
template PathResult samplePixelWith<ZSobolSampler>(const KernelScene&, uint32_t, uint32_t, Vec2f, ZSobolSampler&,
                                                   LightStrategy, bool);
template PathResult samplePixelWith<PrimarySampleSampler>(const KernelScene&, uint32_t, uint32_t, Vec2f,
                                                          PrimarySampleSampler&, LightStrategy, bool);

}  // namespace Veltra::kernels
