// Unidirectional path tracing with next-event estimation and the power heuristic.
#include "kernels/integrator/PathSampler.h"

#include <algorithm>

#include "kernels/lights/EmitterLight.h"
#include "kernels/lights/EnvironmentLight.h"
#include "kernels/sampling/FilterSampling.h"
#include "kernels/scene/SurfacePoint.h"

namespace Veltra::kernels {
namespace {

// Opaque surfaces met in a row by one ray before it gives up (cut-outs).
constexpr int kMaxPassThroughs = 64;

float powerHeuristic(float a, float b) {
    const float a2 = a * a, b2 = b * b;
    return a2 + b2 > 0.0f ? a2 / (a2 + b2) : 0.0f;
}

Rgb clampContribution(const Rgb& c, float limit) {
    const float m = c.maxComponent();
    return m > limit ? c * (limit / m) : c;
}

traversal::Ray traversalRay(const Vec3f& origin, const Vec3f& direction, float tMin, float tMax) {
    return {{origin.x, origin.y, origin.z}, {direction.x, direction.y, direction.z}, tMin, tMax};
}

// How the scene's light is split between the environment and the emitters for next-event estimation.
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

// Transmittance along a shadow ray: 0 when something opaque is in the way; with alpha shadows partly opaque
// surfaces let (1 - opacity) through.
Rgb shadowTransmittance(const KernelScene& scene, Vec3f origin, const Vec3f& direction, float distance,
                        float time) {
    Rgb transmittance{1, 1, 1};
    for (int i = 0; i < kMaxPassThroughs; ++i) {
        traversal::SceneHit hit{};
        const float tMax = distance * (1.0f - 1e-4f);
        if (!(tMax > 0.0f)) return transmittance;
        if (!traversal::intersectScene(scene.geometry, traversalRay(origin, direction, 0.0f, tMax), time, hit))
            return transmittance;
        if (!scene.params.alphaShadows) return {};
        const SurfacePoint p = surfacePoint(scene.geometry, hit, origin, direction, time);
        const float opacity = scene.shading.material(p.materialSlot).opacity;
        if (opacity >= 1.0f) return {};
        transmittance *= 1.0f - opacity;
        const Vec3f next = offsetRayOrigin(p, direction, scene.params.rayEpsilon);
        distance -= length(next - origin);
        origin = next;
    }
    return {};
}

}  // namespace

PathResult samplePath(const KernelScene& scene, const CameraRay& cameraRay, ZSobolSampler& sampler,
                      LightStrategy strategy) {
    PathResult result;
    if (!cameraRay.valid) return result;
    const KernelParams& params = scene.params;
    const LightChoice choice = lightChoice(scene);
    const bool useLightSampling = strategy != LightStrategy::bsdfSamplingOnly;
    const bool useHits = strategy != LightStrategy::lightSamplingOnly;

    Rgb beta = cameraRay.weight;
    Vec3f origin = cameraRay.origin, direction = cameraRay.direction;
    float tMin = cameraRay.tMin, tMax = cameraRay.tMax;
    const float time = cameraRay.time;
    int diffuseBounces = 0, glossyBounces = 0, passThroughs = 0, vertex = 0;
    bool specularOnly = true;    // every bounce so far was specular (the camera counts as one)
    bool lastTransmitted = false;
    float lastPdf = 0.0f;        // BSDF density of the last bounce; 0 after a specular one
    Vec3f lastPosition = origin;

    // Light found by a hit after two or more bounces is indirect and held to the GI clamp.
    auto add = [&](Rgb contribution) {
        if (vertex >= 2) contribution = clampContribution(contribution, params.giClamp);
        result.radiance += contribution;
    };

    for (;;) {
        traversal::SceneHit hit{};
        const bool found =
            traversal::intersectScene(scene.geometry, traversalRay(origin, direction, tMin, tMax), time, hit);
        if (!found) {
            const bool camera = vertex == 0;
            const bool visible = !environmentIsBlack(scene.visibleEnvironment) && specularOnly &&
                                 (camera ? scene.visibleEnvironment.block.visibleBackplate
                                         : (lastTransmitted ? scene.visibleEnvironment.block.visibleRefractions
                                                            : scene.visibleEnvironment.block.visibleReflections));
            const EnvironmentView& env = visible || (camera && !environmentIsBlack(scene.visibleEnvironment))
                                             ? scene.visibleEnvironment
                                             : scene.environment;
            if (camera && params.alphaChannel && !params.keepEnvironment) break;
            const Rgb le = environmentRadiance(env, direction);
            if (le.isBlack()) break;
            float weight = 1.0f;
            if (lastPdf > 0.0f && choice.environment > 0.0f && &env == &scene.environment) {
                if (!useHits) break;
                if (useLightSampling)
                    weight = powerHeuristic(lastPdf, choice.environment * environmentPdf(env, direction));
            }
            add(beta * le * weight);
            break;
        }

        const SurfacePoint point = surfacePoint(scene.geometry, hit, origin, direction, time);
        const StandInMaterial& material = scene.shading.material(point.materialSlot);
        if (vertex == 0) result.alpha = 1.0f;

        // Cut-outs: a partly opaque surface is passed through with probability 1 - opacity.
        if (material.opacity < 1.0f && passThroughs < kMaxPassThroughs && sampler.get1D() >= material.opacity) {
            ++passThroughs;
            origin = offsetRayOrigin(point, direction, params.rayEpsilon);
            tMin = 0.0f;
            tMax = tMax - hit.t;
            if (vertex == 0) result.alpha = 0.0f;
            continue;
        }

        // Light the path sees on the surface.
        const Rgb le = emittedRadiance(scene, point, direction);
        if (!le.isBlack()) {
            float weight = 1.0f;
            if (lastPdf > 0.0f) {
                const float distance = length(point.position - lastPosition);
                const float lightPdf = choice.emitters * emitterPdf(scene, lastPosition, point, direction, distance, time);
                if (lightPdf > 0.0f) {
                    if (!useHits) weight = 0.0f;
                    else if (useLightSampling) weight = powerHeuristic(lastPdf, lightPdf);
                }
            }
            if (weight > 0.0f) add(beta * le * weight);
        }

        // The shading frame faces the side the ray came from.
        const Vec3f wo = direction * -1.0f;
        const bool frontFace = dot(point.geometricNormal, wo) > 0.0f;
        SurfacePoint facing = point;
        if (!frontFace) {
            facing.geometricNormal = point.geometricNormal * -1.0f;
            facing.shadingNormal = point.shadingNormal * -1.0f;
        }
        const SurfaceBsdf bsdf(material, Frame::fromZ(facing.shadingNormal), frontFace);

        // Next-event estimation.
        const float uLight = sampler.get1D();
        const Vec2f uLightPoint = sampler.get2D();
        if (useLightSampling && bsdf.hasNonSpecular()) {
            Vec3f wi{};
            float lightPdf = 0.0f;
            Rgb radiance;
            bool sampled = false;
            SurfacePoint lightPoint;
            bool toPoint = false;
            if (uLight < choice.environment) {
                if (sampleEnvironment(scene.environment, uLightPoint, wi, lightPdf)) {
                    lightPdf *= choice.environment;
                    radiance = environmentRadiance(scene.environment, wi);
                    sampled = true;
                }
            } else if (choice.emitters > 0.0f) {
                const float u = choice.environment > 0.0f ? (uLight - choice.environment) / choice.emitters : uLight;
                EmitterSample light;
                if (sampleEmitter(scene, point.position, std::min(u, kOneMinusEpsilon), uLightPoint, time, light)) {
                    wi = light.direction;
                    lightPdf = light.pdf * choice.emitters;
                    radiance = emittedRadiance(scene, light.point, wi);
                    lightPoint = light.point;
                    toPoint = true;
                    sampled = true;
                }
            }
            if (sampled && lightPdf > 0.0f && !radiance.isBlack()) {
                float bsdfPdf = 0.0f;
                const Rgb f = bsdf.evaluate(wo, wi, bsdfPdf);
                if (!f.isBlack() && dot(wi, facing.geometricNormal) > 0.0f) {
                    const Vec3f shadowOrigin = offsetRayOrigin(facing, wi, params.rayEpsilon);
                    Vec3f shadowDirection = wi;
                    float shadowDistance = 1e30f;
                    if (toPoint) {
                        // Both ends leave their surfaces, so neither the receiver nor the light shadows itself.
                        const Vec3f target = offsetRayOrigin(lightPoint, wi * -1.0f, params.rayEpsilon);
                        const Vec3f span = target - shadowOrigin;
                        shadowDistance = length(span);
                        shadowDirection = span * (1.0f / std::max(shadowDistance, 1e-30f));
                    }
                    const Rgb transmittance =
                        shadowTransmittance(scene, shadowOrigin, shadowDirection, shadowDistance, time);
                    if (!transmittance.isBlack()) {
                        const float weight = useHits ? powerHeuristic(lightPdf, bsdfPdf) : 1.0f;
                        Rgb contribution = beta * f * radiance * transmittance * (weight / lightPdf);
                        // Light sampled from any vertex after the first is indirect.
                        if (vertex >= 1) contribution = clampContribution(contribution, params.giClamp);
                        result.radiance += contribution;
                    }
                }
            }
        }

        // Continue the path.
        const float uLobe = sampler.get1D();
        const Vec2f uDirection = sampler.get2D();
        const StandInSample s = bsdf.sample(wo, uLobe, uDirection);
        if (!s.valid) break;
        if (s.lobes & kLobeDiffuse) {
            if (diffuseBounces >= params.maxDiffuseDepth) break;
            ++diffuseBounces;
        } else {
            if (glossyBounces >= params.maxGlossyDepth) break;
            ++glossyBounces;
        }
        beta *= s.weight;
        if (beta.isBlack()) break;
        const bool specular = (s.lobes & kLobeSpecular) != 0;
        specularOnly = specularOnly && specular;
        lastTransmitted = (s.lobes & kLobeTransmission) != 0;
        lastPdf = specular ? 0.0f : s.pdf;
        lastPosition = point.position;

        // Russian roulette once the throughput has fallen below the termination power.
        const float uRoulette = sampler.get1D();
        const float m = beta.maxComponent();
        if (vertex > 0 && params.pathTermPower > 0.0f && m < params.pathTermPower) {
            const float survive = m / params.pathTermPower;
            if (uRoulette >= survive) break;
            beta *= 1.0f / survive;
        }

        const Vec3f next = offsetRayOrigin(facing, s.wi, params.rayEpsilon);
        // A transmitted ray leaves on the far side of the surface.
        origin = next;
        direction = s.wi;
        tMin = 0.0f;
        tMax = 1e30f;
        ++vertex;
        passThroughs = 0;
    }
    return result;
}

PathResult samplePixel(const KernelScene& scene, uint32_t x, uint32_t y, uint32_t sampleIndex, uint32_t seed,
                       LightStrategy strategy) {
    ZSobolSampler sampler(x, y, sampleIndex, seed);
    CameraSample cs;
    const Vec2f offset = sampleFilterOffset(sampler.get2D(), scene.params.filterRadius);
    cs.film = {float(x) + 0.5f + offset.x, float(y) + 0.5f + offset.y};
    cs.lens = sampler.get2D();
    cs.time = sampler.get1D();
    cs.eye = sampler.get1D();
    PathResult r;
    if (!scene.camera) return r;
    const CameraRay ray = generateCameraRay(*scene.camera, scene.params.imageWidth, scene.params.imageHeight, cs);
    return samplePath(scene, ray, sampler, strategy);
}

}  // namespace Veltra::kernels
