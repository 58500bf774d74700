// Unidirectional spectral path tracing with next-event estimation and the power heuristic.
#include "kernels/integrator/PathSampler.h"

#include <algorithm>

#include "kernels/camera/BakingCamera.h"
#include "kernels/lights/EmitterLight.h"
#include "kernels/lights/EnvironmentLight.h"
#include "kernels/sampling/FilterSampling.h"
#include "kernels/scene/ObjectLayers.h"
#include "kernels/scene/SurfacePoint.h"
#include "shading/Material.h"

namespace Veltra::kernels {
namespace {

// Surfaces one ray may pass through in a row (cut-outs and portals) before it gives up.
constexpr int kMaxPassThroughs = 64;

float powerHeuristic(float a, float b) {
    const float a2 = a * a, b2 = b * b;
    return a2 + b2 > 0.0f ? a2 / (a2 + b2) : 0.0f;
}

bool isBlack(const SampledSpectrum& s) {
    for (int i = 0; i < kSpectrumSamples; ++i)
        if (s[i] != 0.0f) return false;
    return true;
}

float maxValue(const SampledSpectrum& s) {
    float m = s[0];
    for (int i = 1; i < kSpectrumSamples; ++i) m = std::max(m, s[i]);
    return m;
}

SampledSpectrum clampContribution(const SampledSpectrum& c, float limit) {
    const float m = maxValue(c);
    return m > limit ? c * (limit / m) : c;
}

traversal::Ray traversalRay(const Vec3f& origin, const Vec3f& direction, float tMin, float tMax) {
    return {{origin.x, origin.y, origin.z}, {direction.x, direction.y, direction.z}, tMin, tMax};
}

// How next-event estimation splits between the environment and the emitters.
struct LightChoice {
    float environment = 0;
    float emitters = 0;
};

LightChoice lightChoice(const KernelScene& scene) {
    const bool env = !environmentIsBlack(scene.environment);
    const bool emit = emittersSampleable(scene.emitters);
    if (env && emit) return {0.5f, 0.5f};
    return {env ? 1.0f : 0.0f, emit ? 1.0f : 0.0f};
}

// What the shading sees of a surface point: frames facing the viewer direction wo.
SurfaceInteraction interactionAt(const KernelScene& scene, const SurfacePoint& p, const Vec3f& wo) {
    SurfaceInteraction s;
    s.p = p.position;
    s.frontFace = dot(p.geometricNormal, wo) >= 0.0f;
    s.ng = s.frontFace ? p.geometricNormal : -p.geometricNormal;
    s.ns = s.frontFace ? p.shadingNormal : -p.shadingNormal;
    const Vec3f helper = std::fabs(s.ng.y) < 0.9f ? Vec3f{0, 1, 0} : Vec3f{1, 0, 0};
    s.dpdu = normalize(cross(helper, s.ng));
    s.dpdv = cross(s.ng, s.dpdu);
    s.wo = wo;
    s.objectP = p.position;
    s.objectN = p.geometricNormal;
    s.uv[0] = s.uv[1] = s.uv[2] = p.uv;
    s.objectIndex = p.objectIndex;
    s.material = materialEntryOfInfo(scene.shading, p.materialSlot);
    return s;
}

// Radiance an emitter point sends towards the reference point along -towards.
SampledSpectrum lightEmission(const KernelScene& scene, const SurfacePoint& p, const Vec3f& towards,
                              const SampledWavelengths& lambda, float uMaterial) {
    const SurfaceInteraction s = interactionAt(scene, p, -towards);
    const uint16_t material = resolveMaterial(scene.shading, s.material, s, uMaterial);
    const uint16_t emission = materialEmissionEntry(scene.shading, material);
    if (emission == kNoShaderIndex) return SampledSpectrum(0.0f);
    return emissionRadiance(scene.shading, emission, s, lambda);
}

// Transmittance along a shadow ray: 0 when something is in the way; with alpha shadows partly opaque surfaces
// let (1 - opacity) through, and geometry a render layer hides lets everything through.
float shadowTransmittance(const KernelScene& scene, Vec3f origin, const Vec3f& direction, float distance, float time,
                          float uMaterial) {
    const RenderLayerView layers = renderLayerView(scene.params);
    const bool hiding = layers.hidesInactive();
    // Without alpha shadows or hidden layers any surface blocks: the walk stops at the first hit.
    if (!scene.params.alphaShadows && !hiding)
        return traversal::occludedScene(scene.geometry, traversalRay(origin, direction, 0.0f, distance), time) ? 0.0f
                                                                                                             : 1.0f;
    float transmittance = 1.0f;
    for (int i = 0; i < kMaxPassThroughs; ++i) {
        traversal::SceneHit hit{};
        if (!(distance > 0.0f)) return transmittance;
        if (!traversal::intersectScene(scene.geometry, traversalRay(origin, direction, 0.0f, distance), time, hit))
            return transmittance;
        const SurfacePoint p = surfacePoint(scene.geometry, hit, origin, direction, time);
        if (!hiding || onActiveLayer(scene, layers, p)) {
            if (!scene.params.alphaShadows) return 0.0f;
            const SurfaceInteraction s = interactionAt(scene, p, -direction);
            const float opacity = materialOpacity(scene.shading, s, uMaterial);
            // With alpha shadows light passes what is not fully opaque, by its transparency.
            if (opacity >= 1.0f) return 0.0f;
            transmittance *= 1.0f - opacity;
            if (transmittance <= 0.0f) return 0.0f;
        }
        const Vec3f next = offsetRayOrigin(p, direction, scene.params.rayEpsilon);
        distance -= length(next - origin);
        origin = next;
    }
    return 0.0f;
}

}  // namespace

SampledSpectrum samplePath(const KernelScene& scene, const CameraRay& cameraRay, ZSobolSampler& sampler,
                           SampledWavelengths& lambda, float& alpha, LightStrategy strategy) {
    SampledSpectrum radiance(0.0f);
    alpha = 0.0f;
    if (!cameraRay.valid) return radiance;
    const KernelParams& params = scene.params;
    const LightChoice choice = lightChoice(scene);
    const bool useLightSampling = strategy != LightStrategy::bsdfSamplingOnly;
    const bool useHits = strategy != LightStrategy::lightSamplingOnly;
    const SpectralTables& spectral = scene.shading.spectral;
    const RenderLayerView layers = renderLayerView(params);

    SampledSpectrum beta = liftRgb(spectral, {cameraRay.weight.r, cameraRay.weight.g, cameraRay.weight.b}, lambda);
    Vec3f origin = cameraRay.origin, direction = cameraRay.direction;
    float tMin = cameraRay.tMin, tMax = cameraRay.tMax;
    const float time = cameraRay.time;
    int diffuseBounces = 0, glossyBounces = 0, passThroughs = 0, layerPasses = 0, bounces = 0;
    bool specularOnly = true;  // every bounce so far was specular (the camera counts as one)
    bool lastTransmitted = false;
    float lastPdf = 0.0f;      // BSDF density of the last bounce; 0 after a specular one
    Vec3f lastPosition = origin;

    // Light found after two or more bounces is indirect and held to the GI clamp.
    auto addHit = [&](const SampledSpectrum& contribution) {
        radiance += bounces >= 2 ? clampContribution(contribution, params.giClamp) : contribution;
    };

    for (;;) {
        traversal::SceneHit hit{};
        if (!traversal::intersectScene(scene.geometry, traversalRay(origin, direction, tMin, tMax), time, hit)) {
            const bool camera = bounces == 0;
            const EnvironmentView& visible = scene.visibleEnvironment;
            bool showVisible = false;
            if (!environmentIsBlack(visible) && specularOnly)
                showVisible = camera ? true
                                     : (lastTransmitted ? visible.block.visibleRefractions : visible.block.visibleReflections);
            const EnvironmentView& env = showVisible ? visible : scene.environment;
            if (camera && params.alphaChannel && !params.keepEnvironment) break;
            const SampledSpectrum le = environmentSpectrum(env, scene.shading, direction, lambda);
            if (isBlack(le)) break;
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
        const SurfaceInteraction surface = interactionAt(scene, point, wo);
        const ShadedSurface shaded = shadeSurface(scene.shading, surface, lambda, sampler.get1D());
        if (bounces == 0 && passThroughs == 0) alpha = 1.0f;

        // Cut-outs and portals: the ray goes on with probability 1 - opacity, counting no bounce.
        const float uPass = sampler.get1D();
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
        if (!shaded.bsdf.valid()) break;
        Bsdf bsdf = shaded.bsdf;
        // Caustic blur: after a diffuse bounce, specular and glossy lobes are at least this rough.
        if (diffuseBounces > 0 && params.causticBlur > 0.0f) bsdf.regularize(params.causticBlur);
        const Vec3f ns = bsdf.frame().z;

        // Next-event estimation.
        const float uLight = sampler.get1D();
        const Vec2f uLightPoint = sampler.get2D();
        const float uLightMaterial = sampler.get1D();
        if (useLightSampling && !bsdf.isSpecularOnly()) {
            Vec3f wi{0, 0, 0};
            float lightPdf = 0.0f;
            SampledSpectrum le(0.0f);
            SurfacePoint lightPoint;
            bool toPoint = false;
            if (uLight < choice.environment) {
                if (sampleEnvironment(scene.environment, uLightPoint, wi, lightPdf)) {
                    lightPdf *= choice.environment;
                    le = environmentSpectrum(scene.environment, scene.shading, wi, lambda);
                }
            } else if (choice.emitters > 0.0f) {
                const float u = choice.environment > 0.0f ? (uLight - choice.environment) / choice.emitters : uLight;
                EmitterSample light;
                if (sampleEmitter(scene, point.position, std::min(u, kOneMinusEpsilon), uLightPoint, time, light)) {
                    wi = light.direction;
                    lightPdf = light.pdf * choice.emitters;
                    le = lightEmission(scene, light.point, wi, lambda, uLightMaterial);
                    lightPoint = light.point;
                    toPoint = true;
                }
            }
            if (lightPdf > 0.0f && !isBlack(le)) {
                const SampledSpectrum f = bsdf.evaluate(wo, wi) * std::fabs(dot(wi, ns));
                if (!isBlack(f)) {
                    SurfacePoint from = point;
                    from.geometricNormal = surface.ng;
                    const Vec3f shadowOrigin = offsetRayOrigin(from, wi, params.rayEpsilon);
                    Vec3f shadowDirection = wi;
                    float shadowDistance = 1e30f;
                    if (toPoint) {
                        // Both ends leave their surfaces, so neither the receiver nor the light shadows itself.
                        const Vec3f target = offsetRayOrigin(lightPoint, -wi, params.rayEpsilon);
                        const Vec3f span = target - shadowOrigin;
                        shadowDistance = length(span);
                        shadowDirection = span * (1.0f / std::max(shadowDistance, 1e-30f));
                        shadowDistance *= 1.0f - 1e-4f;
                    }
                    const float transmittance =
                        shadowTransmittance(scene, shadowOrigin, shadowDirection, shadowDistance, time, uLightMaterial);
                    if (transmittance > 0.0f) {
                        const float weight = useHits ? powerHeuristic(lightPdf, bsdf.pdf(wo, wi)) : 1.0f;
                        SampledSpectrum c = beta * f * le * (transmittance * weight / lightPdf);
                        // Light sampled from any vertex after the first is indirect.
                        if (bounces >= 1) c = clampContribution(c, params.giClamp);
                        radiance += c;
                    }
                }
            }
        }

        // Continue the path.
        const float uLobe = sampler.get1D();
        const Vec2f uDirection = sampler.get2D();
        const std::optional<BsdfSample> s = bsdf.sample(wo, uLobe, uDirection.x, uDirection.y);
        if (!s || !(s->pdf > 0.0f)) break;
        if (s->flags & BSDF_DIFFUSE) {
            if (diffuseBounces >= params.maxDiffuseDepth) break;
            ++diffuseBounces;
        } else {
            if (glossyBounces >= params.maxGlossyDepth) break;
            ++glossyBounces;
        }
        beta *= s->f * (std::fabs(dot(s->wi, ns)) / s->pdf);
        if (isBlack(beta)) break;
        const bool specular = s->isSpecular();
        specularOnly = specularOnly && specular;
        lastTransmitted = s->isTransmission();
        lastPdf = specular ? 0.0f : s->pdf;
        lastPosition = point.position;

        // Russian roulette once the throughput has fallen below the termination power.
        const float uRoulette = sampler.get1D();
        const float m = maxValue(beta);
        if (bounces > 0 && params.pathTermPower > 0.0f && m < params.pathTermPower) {
            const float survive = m / params.pathTermPower;
            if (uRoulette >= survive) break;
            beta *= 1.0f / survive;
        }

        SurfacePoint from = point;
        from.geometricNormal = surface.ng;
        origin = offsetRayOrigin(from, s->wi, params.rayEpsilon);
        direction = s->wi;
        tMin = 0.0f;
        tMax = 1e30f;
        ++bounces;
    }
    return radiance;
}

PathResult samplePixel(const KernelScene& scene, uint32_t x, uint32_t y, uint32_t sampleIndex, uint32_t seed,
                       LightStrategy strategy) {
    ZSobolSampler sampler(x, y, sampleIndex, seed);
    const KernelParams& params = scene.params;
    PathResult r;
    if (!scene.camera || params.imageWidth == 0 || params.imageHeight == 0) return r;
    const devicedata::KernelCameraBlock& camera = *scene.camera;
    // The film the camera was prepared for; with subsampling the kernel's image is smaller and each of its
    // pixels stands for a block of the full film's.
    const uint32_t f = params.subsampling;
    const uint32_t fullWidth = camera.filmSize[0] ? camera.filmSize[0] : params.imageWidth * f;
    const uint32_t fullHeight = camera.filmSize[1] ? camera.filmSize[1] : params.imageHeight * f;
    const float scaleX = float(fullWidth) / float(params.imageWidth);
    const float scaleY = float(fullHeight) / float(params.imageHeight);
    CameraSample cs;
    const Vec2f offset = sampleFilterOffset(sampler.get2D(), params.filterRadius);
    cs.film = {(float(x) + 0.5f + offset.x) * scaleX, (float(y) + 0.5f + offset.y) * scaleY};
    cs.lens = sampler.get2D();
    cs.time = sampler.get1D();
    cs.eye = sampler.get1D();
    SampledWavelengths lambda = SampledWavelengths::sampleVisible(sampler.get1D());
    const CameraRay ray = camera.type == devicedata::KERNEL_CAMERA_BAKING
                              ? generateBakingRay(scene, fullWidth, fullHeight, cs)
                              : generateCameraRay(camera, fullWidth, fullHeight, cs);
    r.counted = ray.covered;
    if (!ray.covered) return r;
    const SampledSpectrum radiance = samplePath(scene, ray, sampler, lambda, r.alpha, strategy);
    const RgbColor rgb = xyzToRgb(scene.shading.spectral, spectrumToXyz(scene.shading.spectral, radiance, lambda));
    r.radiance = {rgb.r, rgb.g, rgb.b};
    return r;
}

}  // namespace Veltra::kernels
