// Path tracing against Blender Cycles at equal error, on two scenes that both renderers load from the same
// triangle meshes: the bundled box (samples/cornell_box/cornell_box.obj with its measured paints, and the sample
// scene's sphere as 65,024 triangles) and the saturated classic box (the same walls and blocks with white
// (1, 1, 1), red (1, 0, 0) and green (0, 1, 0) Lambert paints). The program writes each scene once as OBJ and
// MTL; both sides load that file. On both sides the light is a pure emitter of radiance 20 (no diffuse term),
// 4 diffuse bounces at most, each renderer's own default path termination (here Russian roulette below a path
// throughput of 0.3, Cycles its own), each its own pixel filter (here a tent of radius 0.5 px, Cycles
// Blackman-Harris of width 1.5 px; the two have none in common), no clamping, the same threads, 512 x 512 from
// (278, 273, -800) looking along +z with a 39.3 degree field of view, and only path tracing timed.
// For each side and scene: samples per second at 64 samples per pixel, the relative MSE
// mean((a - b)^2 / (b^2 + 0.01)) of that image against the side's own 4096-spp image from another seed, and
// their product as the time-to-equal-error ratio (our samples per second over Cycles', times Cycles' error
// over ours): above 1, the project reaches a given error sooner.
// Command line: the built program renders each scene as a user runs it (`veltra scene.vls --samples ...`,
// VELTRA_CPU_THREADS the thread count, VELTRA_RENDER_SEED the seed): a copy of
// samples/cornell_box/cornell_box.vls (its kernel, film and camera settings) whose box mesh is the scene's OBJ,
// without its analytic sphere, its light a pure emitter. Its samples per second come from the "Render finished"
// log line, its relative MSE from its own EXR against its own reference, and its image's channel means are
// compared with Cycles' image of the same scene (exit 2 when a channel differs by more than 3 %; 1 when a
// command-line render fails; Cycles missing is said in one line and is not a failure).
//   cornell_benchmark [--obj path] [--spp N] [--reference-spp N] [--threads N] [--size N] [--runs N]
//                     [--program veltra] [--scene file.vls] [--cycles script] [--skip-in-process 1]
//                     [--skip-cycles 1] [--skip-command-line 1] [--split 1|2] [--efficiency 1]
//                     [--in-process-slices N] [--fog DENSITY]
// --runs N times N paired runs (Cycles, then ours in process and through the command line, back to back) after
// the references, and prints the least, median and most time-to-equal-error ratio of each scene and leg. Our
// images of run r come from seed 0 for the first run and seed r after it (the references from seed 1), so that
// each run's error is a draw of its own and not the first run's again; Cycles' error is that of the 64-spp image
// it renders with its reference, in a run of its own before the pairs.
// --split 1 also prints each side's relative MSE split into luminance and chroma; --split 2 also ours by path
// depth (which renders a reference for every bounce limit: use it with a smaller --size). --efficiency 1 renders
// only the bundled box, in process and (unless skipped) through the command line, on one thread and on
// --threads in rounds back to back, and prints the samples per second of each and the efficiency, the rate on
// --threads over that many times the rate on one (medians of at least three rounds); through the command line it
// also runs --threads one-thread renders at once, whose rate against one alone is the machine's own limit on that
// figure. --in-process-slices N renders the timed in-process images as the program's render target hands out
// work: in slices that start at 1 sample per pixel and grow with the samples drawn up to N (the sample scene's
// maximum tile samples are 16), each slice one call over the whole film with the sample indices running on, so
// that the in-process leg pays the per-slice costs the command line pays (the sampler's per-pixel set-up at each
// slice among them). --fog D renders only the fog box (printFogBox), media lit through a fake-shadow boundary,
// through the command line and with Cycles: the box's walls and blocks with a cube of scattering fog of density
// D per millimetre (0.003 gives an optical depth of 0.9 across it), and compares the two images' channel means
// over the fog and over the rest (exit 2 when they differ by more than 2 %).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <OpenEXR/ImfArray.h>
#include <OpenEXR/ImfRgbaFile.h>

#include "files/ObjReader.h"
#include "files/ObjWriter.h"
#include "foundation/Color.h"
#include "geometry/Bxh.h"
#include "geometry/CompiledPrimitive.h"
#include "geometry/traversal/WideHierarchy.h"
#include "kernels/render/FilmRenderer.h"
#include "nodes/ModelTypes.h"
#include "render/kernel/KernelCamera.h"
#include "render/kernel/KernelConstantTables.h"
#include "render/settings/CameraSettings.h"
#include "spectral/SpectralTables.h"
#include "spectral/FilmResponse.h"
#include "spectral/WavelengthDistribution.h"

namespace {

using namespace Veltra;
using Veltra::kernels::kPi;

constexpr size_t kRecordFloats = 28;  // a static triangle record without further vectors: 7 float4
constexpr float kLightRadiance = 20.0f;
// The camera of every scene here: at (278, 273, -800) looking along +z, a horizontal field of view of 39.3 degrees.
constexpr float kCameraPosition[3] = {278, 273, -800};
constexpr float kCameraFov = 39.3f;

struct Options {
    std::string obj = VELTRA_SAMPLES_FOLDER "/cornell_box/cornell_box.obj";
    std::string scene = VELTRA_SAMPLES_FOLDER "/cornell_box/cornell_box.vls";
    std::string program = VELTRA_PROGRAM_PATH;
    std::string cycles = VELTRA_BENCHMARK_FOLDER "/cornell_benchmark_cycles.sh";
    uint32_t spp = 64, referenceSpp = 4096, size = 512;
    unsigned threads = 8;
    bool inProcess = true, withCycles = true, withCommandLine = true;
    int split = 0;  // 1: the error split into luminance and chroma; 2: also ours by path depth
    bool efficiency = false;
    int runs = 1;  // paired runs of the timed renders, after one reference per side
    uint32_t inProcessSlices = 0;  // 0: the in-process image in one call; else in the program's slices up to this
    double fog = 0;  // > 0: the fog box of this density instead of the paired runs
};

struct Triangle {
    float v[9];
    uint32_t material;
};

bool loadObj(const std::string& path, std::vector<Triangle>& triangles, std::vector<ObjMaterial>& materials) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    ObjReadState state;
    FileName folder;
    folder.set(path.substr(0, path.find_last_of('/')).c_str());
    if (parseObjFile(state, in, folder, nullptr, nullptr) != kObjParseDone) return false;
    materials = state.materials;
    size_t corner = 0;
    for (size_t p = 0; p < state.verticesPerPoly.size(); ++p) {
        const int32_t count = state.verticesPerPoly[p];
        for (int32_t k = 1; k + 1 < count; ++k) {
            Triangle t{};
            int slot = 0;
            for (const int32_t c : {0, k, k + 1}) {
                const auto& v = state.vertices[state.polyVertexIndices[corner + size_t(c)]];
                t.v[slot++] = v.x, t.v[slot++] = v.y, t.v[slot++] = v.z;
            }
            t.material = uint32_t(state.polyMaterialIndices[p]);
            triangles.push_back(t);
        }
        corner += size_t(count);
    }
    return !triangles.empty();
}

// The sample scene's sphere as triangles: radius 82.5 resting on the short block, 256 segments and 128 rings.
void addSphere(std::vector<Triangle>& triangles, uint32_t material) {
    constexpr int kSegments = 256, kRings = 128;
    constexpr float kRadius = 82.5f, kCentre[3] = {185.5f, 165.0f + 82.5f, 169.0f};
    auto point = [&](int ring, int segment, float* out) {
        const double theta = kPi * ring / kRings, phi = 2.0 * kPi * segment / kSegments;
        out[0] = kCentre[0] + float(kRadius * std::sin(theta) * std::cos(phi));
        out[1] = kCentre[1] + float(kRadius * std::cos(theta));
        out[2] = kCentre[2] + float(kRadius * std::sin(theta) * std::sin(phi));
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int segment = 0; segment < kSegments; ++segment) {
            float a[3], b[3], c[3], d[3];
            point(ring, segment, a), point(ring + 1, segment, b), point(ring + 1, segment + 1, c),
                point(ring, segment + 1, d);
            // Counter-clockwise seen from outside; the caps' degenerate halves are left out.
            if (ring + 1 < kRings) {
                Triangle t{{a[0], a[1], a[2], c[0], c[1], c[2], b[0], b[1], b[2]}, material};
                triangles.push_back(t);
            }
            if (ring > 0) {
                Triangle t{{a[0], a[1], a[2], d[0], d[1], d[2], c[0], c[1], c[2]}, material};
                triangles.push_back(t);
            }
        }
}

// Writes the triangles as OBJ (through the project's OBJ writer) and their materials as the MTL beside it; the
// light is written as a pure emitter of radiance 20.
bool exportScene(const std::filesystem::path& obj, const std::vector<Triangle>& triangles,
                 const std::vector<ObjMaterial>& materials) {
    std::vector<Vec3<float>> vertices;
    std::vector<int32_t> perPoly(triangles.size(), 3), indices, polyMaterials;
    std::vector<std::string> names;
    for (const ObjMaterial& m : materials) names.push_back(m.name);
    for (const Triangle& t : triangles) {
        for (int c = 0; c < 3; ++c) {
            indices.push_back(int32_t(vertices.size()));
            vertices.push_back({t.v[3 * c], t.v[3 * c + 1], t.v[3 * c + 2]});
        }
        polyMaterials.push_back(int32_t(t.material));
    }
    ObjMeshArrays mesh;
    mesh.vertices = vertices;
    mesh.verticesPerPoly = perPoly;
    mesh.polyVertexIndices = indices;
    mesh.materialNames = names;
    mesh.polyMaterialIndices = polyMaterials;
    std::filesystem::path mtl = obj;
    mtl.replace_extension(".mtl");
    std::ofstream out(obj, std::ios::binary);
    out << "mtllib " << mtl.filename().string() << "\n";
    if (!writeObjText(mesh, out)) return false;
    std::ofstream library(mtl, std::ios::binary);
    for (const ObjMaterial& m : materials) {
        const bool light = m.name == "light";
        const Vec3<float> kd = light ? Vec3<float>{0, 0, 0} : m.Kd;
        library << "newmtl " << m.name << "\nKd " << kd.x << ' ' << kd.y << ' ' << kd.z << "\n";
        if (light) library << "Ke " << kLightRadiance << ' ' << kLightRadiance << ' ' << kLightRadiance << "\n";
        library << "illum 1\n\n";
    }
    return bool(out) && bool(library);
}

struct BenchmarkScene {
    std::string name;
    std::filesystem::path obj;
};

// The two scenes, written into the work folder from the bundled box.
bool writeScenes(const Options& o, const std::filesystem::path& work, std::vector<BenchmarkScene>& scenes) {
    std::vector<Triangle> triangles;
    std::vector<ObjMaterial> materials;
    if (!loadObj(o.obj, triangles, materials)) {
        std::fprintf(stderr, "cornell_benchmark: could not read %s\n", o.obj.c_str());
        return false;
    }
    std::vector<Triangle> withSphere = triangles;
    std::vector<ObjMaterial> boxMaterials = materials;
    ObjMaterial sphere;
    sphere.name = "sphere";
    sphere.Kd = {0.8f, 0.8f, 0.8f};
    boxMaterials.push_back(sphere);
    addSphere(withSphere, uint32_t(boxMaterials.size() - 1));
    scenes.push_back({"bundled box", work / "bundled_box.obj"});
    if (!exportScene(scenes.back().obj, withSphere, boxMaterials)) return false;

    std::vector<ObjMaterial> saturated = materials;
    for (ObjMaterial& m : saturated) {
        if (m.name == "white") m.Kd = {1, 1, 1};
        else if (m.name == "red") m.Kd = {1, 0, 0};
        else if (m.name == "green") m.Kd = {0, 1, 0};
    }
    scenes.push_back({"saturated box", work / "saturated_box.obj"});
    return exportScene(scenes.back().obj, triangles, saturated);
}

// Everything the kernels read, held for the scene view.
struct Scene {
    std::vector<devicedata::BxhNode3> nodes;
    std::vector<uint32_t> ids;
    std::vector<float> records;
    std::vector<float> emitCdf;
    std::vector<uint32_t> emitItems;
    std::vector<kernels::Vec2f> emitFactors;
    std::vector<ShaderNode> shaderNodes;
    std::vector<MaterialInfo> infos;
    std::vector<ShaderColor> colours;
    std::vector<float> floats;
    std::array<std::array<float, kernels::kTransferEntries>, 3> transfer{};
    std::array<std::array<float, kernels::kBasisSpectrumEntries>, 7> basis{};
    kernels::FilmResponse filmResponse;
    kernels::WavelengthDistribution wavelengths;
    std::shared_ptr<const traversal::WideHierarchy> wide;
    KernelCamera camera;
    kernels::KernelScene view;
};

void buildScene(Scene& s, const std::vector<Triangle>& triangles, const std::vector<ObjMaterial>& materials,
                uint32_t size) {
    // Geometry: the spatial-split hierarchy over kind-0 records.
    std::vector<geometry::CompiledTriangle> compiled;
    compiled.reserve(triangles.size());
    s.records.assign(triangles.size() * kRecordFloats, 0.0f);
    for (size_t i = 0; i < triangles.size(); ++i) {
        const float* v = triangles[i].v;
        compiled.emplace_back(uint32_t(8 * kRecordFloats / 4 * i), geometry::Vec3f{v[0], v[1], v[2]},
                              geometry::Vec3f{v[3], v[4], v[5]}, geometry::Vec3f{v[6], v[7], v[8]});
        float* r = &s.records[i * kRecordFloats];
        for (int k = 0; k < 3; ++k) r[k] = v[k], r[4 + k] = v[3 + k] - v[k], r[8 + k] = v[6 + k] - v[k];
        std::memcpy(&r[12], &triangles[i].material, 4);
        const uint32_t object = 0;
        std::memcpy(&r[13], &object, 4);
    }
    std::vector<const geometry::CompiledPrimitive<3u>*> list;
    for (const auto& t : compiled) list.push_back(&t);
    geometry::Bxh<3u> bxh;
    bxh.buildSpatial(list);
    s.nodes = bxh.nodes;
    s.ids.assign(bxh.leafIds.begin(), bxh.leafIds.end());

    // Emitter table of the single mesh: the light's triangles by area.
    double lightArea = 0;
    std::vector<double> areas;
    for (size_t i = 0; i < triangles.size(); ++i) {
        const float* v = triangles[i].v;
        const kernels::Vec3f e1{v[3] - v[0], v[4] - v[1], v[5] - v[2]}, e2{v[6] - v[0], v[7] - v[1], v[8] - v[2]};
        areas.push_back(0.5 * kernels::length(kernels::cross(e1, e2)));
        if (materials[triangles[i].material].name == "light") lightArea += areas.back();
    }
    double running = 0;
    s.emitFactors.assign(materials.size(), {0, 0});
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (materials[triangles[i].material].name != "light") continue;
        s.emitCdf.push_back(float(running / lightArea));
        s.emitItems.push_back(uint32_t(8 * kRecordFloats / 4 * i));
        running += areas[i];
        s.emitFactors[triangles[i].material] = {float(1.0 / (kPi * lightArea)), float(1.0 / lightArea)};
    }

    // Materials: Lambert with the MTL's Kd; the light also emits.
    constexpr uint16_t none = kNoShaderIndex;
    auto node = [&](std::initializer_list<uint16_t> words) {
        ShaderNode n = ShaderNode::empty();
        int i = 0;
        for (uint16_t w : words) n.words[i++] = w;
        s.shaderNodes.push_back(n);
        return uint16_t(s.shaderNodes.size() - 1);
    };
    auto rgb = [&](float r, float g, float b) {
        s.colours.push_back({r, g, b, 0});
        return node({OP_RGB, uint16_t(s.colours.size() - 1)});
    };
    for (const ObjMaterial& m : materials) {
        // The light is a pure emitter: no diffuse term, whatever its Kd.
        const uint16_t colour = m.name == "light" ? rgb(0, 0, 0) : rgb(m.Kd.x, m.Kd.y, m.Kd.z);
        uint16_t entry;
        if (m.name == "light") {
            s.floats.push_back(kLightRadiance);
            const uint16_t emission = node({0x4, uint16_t(s.floats.size() - 1), rgb(1, 1, 1)});
            entry = node({uint16_t(uint16_t(MATERIAL_DIFFUSE) | MATERIAL_FLAG_ENABLED | MATERIAL_FLAG_EMISSION), none, colour,
                          none, none, none, none, emission});
        } else {
            entry = node({uint16_t(uint16_t(MATERIAL_DIFFUSE) | MATERIAL_FLAG_ENABLED), none, colour});
        }
        node({});
        MaterialInfo info;
        for (uint16_t& w : info.words) w = none;
        info.words[0] = entry;
        s.infos.push_back(info);
    }

    // Spectral tables from the constant tables, and the renderer's own XYZ-to-RGB matrix (equal energy is white).
    const KernelConstantTables& constants = kernelConstantTables();
    kernels::buildTransferTables(constants.colorMatching.data(), s.transfer[0].data(), s.transfer[1].data(),
                                 s.transfer[2].data());
    float* basis[7];
    for (int b = 0; b < 7; ++b) basis[b] = s.basis[b].data();
    kernels::buildBasisSpectra(constants.basisFirst.data(), constants.basisSecond.data(), basis);
    kernels::ShadingTables& shading = s.view.shading;
    for (int c = 0; c < 3; ++c) shading.spectral.transfer[c] = s.transfer[c].data();
    for (int b = 0; b < 7; ++b) shading.spectral.basis[b] = s.basis[b].data();
    const RgbColorSpace renderSpace(6);
    whiteBalancedXyzToRgb(renderSpace.matrix, shading.spectral.xyzToRgb);
    // The wavelengths' density as the scene binding builds it from the bound tables.
    kernels::buildFilmResponse(shading.spectral, s.filmResponse);
    shading.spectral.response = &s.filmResponse;
    kernels::buildWavelengthDistribution(shading.spectral, s.wavelengths);
    shading.spectral.wavelengths = &s.wavelengths;
    shading.nodes = s.shaderNodes.data(), shading.nodeCount = uint32_t(s.shaderNodes.size());
    shading.materialInfos = s.infos.data(), shading.materialInfoCount = uint32_t(s.infos.size());
    shading.colors = s.colours.data(), shading.colorCount = uint32_t(s.colours.size());
    shading.floats = s.floats.data(), shading.floatCount = uint32_t(s.floats.size());

    // Camera.
    CameraSettingsData c;
    c.cameraType = NT_CAM_THINLENS;
    c.fov = kCameraFov;
    c.pixelAspectRatio = 1.0f;
    c.focalDepth = 1.0f;
    c.farClipDepth = 1e10f;
    c.position = {kCameraPosition[0], kCameraPosition[1], kCameraPosition[2]};
    c.target = {kCameraPosition[0], kCameraPosition[1], 0};
    c.up = {0, 1, 0};
    c.stereoMode = 1;
    s.camera.fill(c);
    s.camera.prepare(size, size);

    kernels::KernelScene& v = s.view;
    v.camera = &s.camera.device;
    v.geometry = {s.nodes.data(), s.ids.data(), s.records.data(), nullptr};
    // The eight-way layout that the scene binding derives once per upload of these tables.
    s.wide = traversal::buildWideHierarchy(v.geometry, {s.nodes.size(), s.ids.size(), s.records.size() / 4});
    v.geometry.wide = s.wide.get();
    v.emitters = {s.emitCdf.data(), s.emitCdf.size(), s.emitItems.data(), s.emitItems.size(), s.emitFactors.data(),
                  s.emitFactors.size(), uint32_t(s.emitCdf.size()), 0};
    v.params.imageWidth = v.params.imageHeight = size;
    v.params.maxDiffuseDepth = 4;
    v.params.maxGlossyDepth = 4;
    v.params.rayEpsilon = 1e-3f;
    v.params.pathTermPower = 0.3f;  // the render settings' default: Russian roulette below a throughput of 0.3
    v.params.giClamp = 1e30f;
}

// CPU time of the whole process: on a shared machine samples per CPU second vary far less than per second.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// CPU time of the child processes that have ended so far (user and system).
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The samples per pixel of each slice when a film of spp is rendered as the program's render target hands it
// out: slices of the samples drawn so far (at least 1), at most sliceCap each (1, 1, 2, 4, 8, 16, 16, 16 for 64
// and 16). One slice of all the samples when sliceCap is 0.
std::vector<uint32_t> sliceSchedule(uint32_t spp, uint32_t sliceCap) {
    if (sliceCap == 0) return {spp};
    std::vector<uint32_t> slices;
    for (uint32_t done = 0; done < spp;) {
        slices.push_back(std::min({std::max(done, 1u), sliceCap, spp - done}));
        done += slices.back();
    }
    return slices;
}

// A film of spp from the given seed, rendered in the slices of sliceSchedule (each its own call over the whole
// film, the sample indices running on) and averaged by the slices' sizes.
std::vector<float> render(const Scene& s, uint32_t size, uint32_t spp, unsigned threads, uint32_t seed,
                          double& seconds, double& cpuSeconds, uint32_t sliceCap = 0) {
    std::vector<float> film(size_t(size) * size * 4, 0.0f);
    const std::vector<uint32_t> slices = sliceSchedule(spp, sliceCap);
    std::vector<float> slice(slices.size() > 1 ? film.size() : 0);
    kernels::FilmRequest request;
    request.width = request.height = size;
    request.threads = threads;
    request.seed = seed;
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (const uint32_t n : slices) {
        request.samplesPerPixel = n;
        if (slices.size() == 1) {
            kernels::renderFilm(s.view, request, film.data());
            break;
        }
        kernels::renderFilm(s.view, request, slice.data());
        const float weight = float(n) / float(spp);
        for (size_t i = 0; i < film.size(); ++i) film[i] += slice[i] * weight;
        request.firstSample += n;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds = processCpuSeconds() - cpuStart;
    return film;
}

double relativeMse(const std::vector<float>& image, const std::vector<float>& reference) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < image.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            const double r = reference[i + c], d = image[i + c] - r;
            sum += d * d / (r * r + 1e-2);
            ++n;
        }
    return sum / double(n);
}

// The relative MSE split into the error of the luminance (the part of each pixel's difference that is the same
// on every channel, the grey that fits it best under the measure's weights) and of the chroma (what remains),
// with the reference's channel in the denominator as in relativeMse. The two parts are orthogonal under those
// weights, so they add up to the total.
struct ErrorSplit {
    double total = 0, luminance = 0, chroma = 0;
};

ErrorSplit splitError(const float* image, const float* reference, size_t pixels, size_t stride) {
    ErrorSplit e;
    for (size_t p = 0; p < pixels; ++p) {
        const float* a = image + p * stride;
        const float* b = reference + p * stride;
        double d[3], w[3], grey = 0, weights = 0;
        for (int c = 0; c < 3; ++c) {
            d[c] = double(a[c]) - b[c];
            w[c] = 1.0 / (double(b[c]) * b[c] + 1e-2);
            grey += w[c] * d[c], weights += w[c];
        }
        grey /= weights;
        for (int c = 0; c < 3; ++c) {
            e.total += d[c] * d[c] * w[c];
            e.luminance += grey * grey * w[c];
            e.chroma += (d[c] - grey) * (d[c] - grey) * w[c];
        }
    }
    const double n = double(pixels) * 3;
    e.total /= n, e.luminance /= n, e.chroma /= n;
    return e;
}

void printSplit(const char* side, const std::string& scene, const ErrorSplit& e) {
    std::printf("%s, %s: relative MSE %.5f = luminance %.5f (%.0f %%) + chroma %.5f (%.0f %%)\n", side,
                scene.c_str(), e.total, e.luminance, 100 * e.luminance / e.total, e.chroma,
                100 * e.chroma / e.total);
}

// Our error by path depth: each depth's share of the image (the image with a bounce limit of d less the one
// with d - 1, both from the same numbers) against the same share of the reference.
void printDepthSplit(Scene& s, const Options& o, const std::string& scene, const std::vector<float>& reference) {
    const int limit = s.view.params.maxDiffuseDepth;
    std::vector<float> previous, previousReference;
    double seconds = 0, cpuSeconds = 0;
    for (int depth = 0; depth <= limit; ++depth) {
        s.view.params.maxDiffuseDepth = s.view.params.maxGlossyDepth = depth;
        std::vector<float> image = render(s, o.size, o.spp, o.threads, 0, seconds, cpuSeconds);
        std::vector<float> ref = depth == limit ? reference : render(s, o.size, o.referenceSpp, o.threads, 1, seconds, cpuSeconds);
        std::vector<float> share = image, shareReference = ref;
        if (depth > 0)
            for (size_t i = 0; i < share.size(); ++i) share[i] -= previous[i], shareReference[i] -= previousReference[i];
        // Each depth's error is weighed by the whole reference, so the depths' parts compare with the total.
        std::vector<float> shifted = share;
        for (size_t i = 0; i < shifted.size(); ++i) shifted[i] += reference[i] - shareReference[i];
        const ErrorSplit e = splitError(shifted.data(), reference.data(), share.size() / 4, 4);
        std::printf("VeltraRender, %s: bounce %d: relative MSE %.5f (luminance %.5f, chroma %.5f)\n", scene.c_str(),
                    depth, e.total, e.luminance, e.chroma);
        previous = std::move(image), previousReference = std::move(ref);
    }
    s.view.params.maxDiffuseDepth = s.view.params.maxGlossyDepth = limit;
}

void writePfm(const std::string& path, const std::vector<float>& film, uint32_t size) {
    std::ofstream out(path, std::ios::binary);
    out << "PF\n" << size << " " << size << "\n-1\n";
    for (uint32_t y = size; y-- > 0;)
        for (uint32_t x = 0; x < size; ++x) out.write(reinterpret_cast<const char*>(&film[(size_t(y) * size + x) * 4]), 12);
}


// ---- the command-line render and its peer ----

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command; the exit status, or -1 when it did not end normally.
int runCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An EXR file's RGB, three floats a pixel.
std::optional<std::vector<float>> exrPixels(const std::string& path) {
    try {
        Imf::RgbaInputFile file(path.c_str());
        const Imath::Box2i window = file.dataWindow();
        const int width = window.max.x - window.min.x + 1, height = window.max.y - window.min.y + 1;
        Imf::Array2D<Imf::Rgba> pixels(height, width);
        file.setFrameBuffer(&pixels[0][0] - window.min.x - window.min.y * width, 1, size_t(width));
        file.readPixels(window.min.y, window.max.y);
        std::vector<float> rgb;
        rgb.reserve(size_t(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                rgb.insert(rgb.end(), {float(pixels[y][x].r), float(pixels[y][x].g), float(pixels[y][x].b)});
        return rgb;
    } catch (const std::exception& e) {
        std::printf("could not read %s: %s\n", path.c_str(), e.what());
        return std::nullopt;
    }
}

// The per-channel means of an EXR file's RGB.
std::optional<std::array<double, 3>> exrMeans(const std::string& path) {
    const auto rgb = exrPixels(path);
    if (!rgb) return std::nullopt;
    std::array<double, 3> sum{0, 0, 0};
    for (size_t i = 0; i < rgb->size(); i += 3)
        for (int c = 0; c < 3; ++c) sum[c] += (*rgb)[i + c];
    for (double& v : sum) v /= double(rgb->size() / 3);
    return sum;
}

// The last lines of a log that name an error, for a failed run.
std::string errorLines(const std::string& log) {
    std::istringstream lines(log);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);)
        if (line.find("rror") != std::string::npos || line.find("failed") != std::string::npos) found.push_back(line);
    std::string out;
    for (size_t i = found.size() > 5 ? found.size() - 5 : 0; i < found.size(); ++i) out += "  " + found[i] + "\n";
    return out;
}

// Replaces the value of the first "<attr name='value' ...>" after the pin named `pin` that follows `from`;
// false when the text has no such pin.
bool replacePinValue(std::string& text, size_t from, const std::string& pin, const std::string& value) {
    const std::string valueTag = "<attr name='value' type='8'>";
    const size_t at = text.find("<pin name='" + pin + "'", from);
    const size_t tag = at == std::string::npos ? at : text.find(valueTag, at);
    const size_t end = tag == std::string::npos ? tag : text.find("</attr>", tag);
    if (end == std::string::npos) return false;
    text.replace(tag + valueTag.size(), end - tag - valueTag.size(), value);
    return true;
}

// The material pin `material` of the mesh node that starts at `node`, with its diffuse colour set to `rgb`.
bool setDiffuse(std::string& text, size_t node, const std::string& material, const std::string& rgb) {
    const size_t pin = text.find("<pin name='" + material + "' dynamicType='7'>", node);
    return pin != std::string::npos && replacePinValue(text, pin, "diffuse", rgb);
}

// The scene the command line renders for one benchmark scene: a copy of o.scene whose box mesh loads the
// scene's OBJ (the box's walls and blocks, and for the bundled box the sphere as the same triangles that
// Cycles loads), whose analytic sphere is left out of the geometry, whose light is a pure emitter (the
// sample scene's light also reflects 0.78) and whose paints are the OBJ's; fogPin, when given, is the mesh's
// pin of the OBJ's "fog" material. Empty, with the reason printed, when o.scene is not laid out as the sample
// scene is.
std::string commandLineScene(const Options& o, const std::filesystem::path& work, const BenchmarkScene& scene,
                             const std::vector<ObjMaterial>& materials, const std::string& fogPin = {}) {
    std::string text = readText(o.scene);
    auto fail = [&](const char* what) {
        std::printf("VeltraRender command line: %s has no %s: no command-line figures\n", o.scene.c_str(), what);
        return std::string();
    };
    const std::string fileAttr = "<attr name='filename' type='11'>";
    const size_t mesh = text.find("<node id='167' type='1' name='cornell_box'");
    const size_t file = mesh == std::string::npos ? mesh : text.find(fileAttr, mesh);
    const size_t fileEnd = file == std::string::npos ? file : text.find("</attr>", file);
    if (fileEnd == std::string::npos) return fail("mesh node 'cornell_box' with a file name");
    text.replace(file + fileAttr.size(), fileEnd - file - fileAttr.size(), scene.obj.filename().string());
    for (const ObjMaterial& m : materials) {
        if (m.name == "sphere") continue;  // no pin of its own: the mesh takes it from the MTL
        if (m.name == "fog") continue;     // its pin is fogPin, added below
        char rgb[96];
        if (m.name == "light") std::snprintf(rgb, sizeof rgb, "0 0 0");
        else std::snprintf(rgb, sizeof rgb, "%g %g %g", m.Kd.x, m.Kd.y, m.Kd.z);
        if (!setDiffuse(text, mesh, m.name, rgb)) return fail(("material pin '" + m.name + "'").c_str());
    }
    if (!fogPin.empty()) {
        const size_t first = text.find("' dynamicType='7'>", mesh);
        const size_t pin = first == std::string::npos ? first : text.rfind("<pin name='", first);
        if (pin == std::string::npos || pin < mesh) return fail("material pin on its box mesh");
        text.insert(pin, fogPin);
    }
    // The geometry group keeps only the box mesh.
    const std::string sphereInput = "<pin name='Input 2' dynamicType='12' connect='204'/>";
    const std::string pinCount = "<attr name='pin_count' type='2'>2</attr>";
    const size_t sphere = text.find(sphereInput), count = text.find(pinCount);
    if (sphere == std::string::npos || count == std::string::npos || count > sphere)
        return fail("geometry group of the box and the sphere");
    text.erase(sphere, sphereInput.size());
    text.replace(count, pinCount.size(), "<attr name='pin_count' type='2'>1</attr>");

    const std::filesystem::path folder = work / ("scene_" + scene.obj.stem().string());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const char* extension : {".obj", ".mtl"}) {
        std::filesystem::path from = scene.obj;
        from.replace_extension(extension);
        std::filesystem::copy_file(from, folder / from.filename(), std::filesystem::copy_options::overwrite_existing,
                                   error);
        if (error) {
            std::printf("VeltraRender command line: could not copy %s: %s\n", from.c_str(), error.message().c_str());
            return {};
        }
    }
    const std::filesystem::path written = folder / std::filesystem::path(o.scene).filename();
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::printf("VeltraRender command line: could not write %s\n", written.c_str());
        return {};
    }
    return written.string();
}

struct CommandLineRun {
    bool ok = false;
    double renderSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    std::string exr;
};

// One run of the built program as a user starts it: the scene at o.size x o.size, spp samples per pixel from
// the given render seed, written to `exr`; its render time comes from the "Render finished" log line.
CommandLineRun runCommandLine(const Options& o, const std::filesystem::path& work, const std::string& sceneFile,
                              uint32_t spp, uint32_t seed, const std::string& exr) {
    CommandLineRun run;
    run.exr = exr;
    const std::filesystem::path log = work / "veltra.log";
    std::filesystem::create_directories(work / "home");
    const std::string command = "HOME=" + shellQuoted((work / "home").string()) + " VELTRA_CPU_THREADS=" +
                                std::to_string(o.threads) + " VELTRA_RENDER_SEED=" + std::to_string(seed) + " " +
                                shellQuoted(o.program) + " " + shellQuoted(sceneFile) + " --target-node cornell --samples " +
                                std::to_string(spp) + " --film-width " + std::to_string(o.size) + " --film-height " +
                                std::to_string(o.size) + " --output-exr " + shellQuoted(run.exr) +
                                " --exit -v </dev/null >/dev/null 2>" + shellQuoted(log.string());
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = childCpuSeconds();
    const int status = runCommand(command);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = childCpuSeconds() - cpuStart;
    const std::string text = readText(log);
    const size_t at = text.rfind("Render finished: ");
    unsigned width = 0, height = 0, samples = 0;
    if (status != 0 || at == std::string::npos ||
        std::sscanf(text.c_str() + at, "Render finished: %u x %u pixels, %u spp in %lf s", &width, &height, &samples,
                    &run.renderSeconds) != 4 ||
        run.renderSeconds <= 0 || width != o.size || height != o.size || samples != spp) {
        std::printf("VeltraRender command line: the render failed (exit status %d, %.1f s):\n%s", status,
                    run.wallSeconds, errorLines(text).c_str());
        return run;
    }
    run.ok = true;
    return run;
}

struct CyclesRun {
    bool ok = false;
    double seconds = 0;
    double relativeMse = -1;  // when a reference was asked for
    std::string exr;
};

// Runs the peer's script with the given further arguments; its image goes to work/<name>.exr.
CyclesRun runCycles(const Options& o, const std::filesystem::path& work, const std::string& name,
                    const std::string& arguments) {
    CyclesRun run;
    run.exr = (work / (name + ".exr")).string();
    const std::filesystem::path output = work / (name + ".txt");
    const int status = runCommand(shellQuoted(o.cycles) + " --exr " + shellQuoted(run.exr) + " --size " +
                                  std::to_string(o.size) + " --samples " + std::to_string(o.spp) + " --threads " +
                                  std::to_string(o.threads) + " " + arguments + " >" + shellQuoted(output.string()) +
                                  " 2>&1");
    const std::string text = readText(output);
    std::fputs(text.c_str(), stdout);  // its own lines, including the one saying why it could not run
    const size_t at = text.find("Cycles path tracing seconds: ");
    if (status == 0 && at != std::string::npos &&
        std::sscanf(text.c_str() + at, "Cycles path tracing seconds: %lf", &run.seconds) == 1 && run.seconds > 0)
        run.ok = true;
    else if (status != 3)
        std::printf("Cycles: no figures (the script ended with %d)\n", status);
    const size_t mse = text.find("Cycles relative MSE ");
    if (mse != std::string::npos) std::sscanf(text.c_str() + mse, "Cycles relative MSE %lf", &run.relativeMse);
    return run;
}

// The relative MSE of two RGB images of three floats a pixel, as relativeMse measures it.
double relativeMseRgb(const std::vector<float>& image, const std::vector<float>& reference) {
    double sum = 0;
    for (size_t i = 0; i < image.size(); ++i) {
        const double r = reference[i], d = image[i] - r;
        sum += d * d / (r * r + 1e-2);
    }
    return image.empty() ? 0.0 : sum / double(image.size());
}

// Our in-process side of one scene: the scene as the kernels read it, built from the OBJ the scene was
// written as, and the reference from seed 1.
struct InProcessSide {
    bool ok = false;
    std::vector<Triangle> triangles;
    Scene scene;
    std::vector<float> reference;
};

bool prepareInProcess(const Options& o, const BenchmarkScene& scene, InProcessSide& side) {
    std::vector<ObjMaterial> materials;
    if (!loadObj(scene.obj.string(), side.triangles, materials)) {
        std::printf("VeltraRender, %s: could not read %s\n", scene.name.c_str(), scene.obj.c_str());
        return false;
    }
    buildScene(side.scene, side.triangles, materials, o.size);
    double seconds = 0, cpuSeconds = 0;
    render(side.scene, o.size, 4, o.threads, 0, seconds, cpuSeconds);  // warm-up
    side.reference = render(side.scene, o.size, o.referenceSpp, o.threads, 1, seconds, cpuSeconds);
    side.ok = true;
    return true;
}

struct SideFigures {
    bool ok = false;
    double samplesPerSecond = 0, relativeMse = 0;
};

// The seed of our images in paired run `run` (from 1): 0 for the first, then the run's number, never the
// references' seed 1.
uint32_t imageSeed(int run) { return run <= 1 ? 0u : uint32_t(run); }

// One in-process render of o.spp from the given seed, timed, against the side's reference.
SideFigures renderOurs(const Options& o, const BenchmarkScene& scene, InProcessSide& side, uint32_t seed,
                       bool firstRun) {
    SideFigures f;
    double seconds = 0, cpuSeconds = 0;
    const std::vector<float> image =
        render(side.scene, o.size, o.spp, o.threads, seed, seconds, cpuSeconds, o.inProcessSlices);
    if (firstRun) {
        writePfm((scene.obj.stem().string() + "_veltra.pfm"), image, o.size);
        if (o.split) {
            printSplit("VeltraRender", scene.name,
                       splitError(image.data(), side.reference.data(), image.size() / 4, 4));
            if (o.split > 1) printDepthSplit(side.scene, o, scene.name, side.reference);
        }
    }
    const double pixelSamples = double(o.size) * o.size * o.spp;
    f.ok = true;
    f.samplesPerSecond = pixelSamples / seconds;
    f.relativeMse = relativeMse(image, side.reference);
    std::printf("VeltraRender, %s: %zu triangles, %u x %u, %u spp, %u threads: %.3f s, %.3f M samples/s (%.3f M "
                "per CPU second), relative MSE %.5f (seed %u; reference %u spp, seed 1)%s\n",
                scene.name.c_str(), side.triangles.size(), o.size, o.size, o.spp, o.threads, seconds,
                f.samplesPerSecond * 1e-6, pixelSamples / cpuSeconds * 1e-6, f.relativeMse, seed, o.referenceSpp,
                o.inProcessSlices ? (", in " + std::to_string(sliceSchedule(o.spp, o.inProcessSlices).size()) +
                                     " slices of at most " + std::to_string(o.inProcessSlices) + " spp")
                                        .c_str()
                                  : "");
    return f;
}

// Our command-line side of one scene: the scene file and the reference image from seed 1.
struct CommandLineSide {
    bool ok = false;
    std::string sceneFile;
    std::vector<float> reference;
};

bool prepareCommandLine(const Options& o, const std::filesystem::path& work, const BenchmarkScene& scene,
                        CommandLineSide& side) {
    std::vector<Triangle> triangles;
    std::vector<ObjMaterial> materials;
    if (!loadObj(scene.obj.string(), triangles, materials)) {
        std::printf("VeltraRender command line, %s: could not read %s\n", scene.name.c_str(), scene.obj.c_str());
        return false;
    }
    side.sceneFile = commandLineScene(o, work, scene, materials);
    if (side.sceneFile.empty()) return false;
    const std::string exr = (work / (scene.obj.stem().string() + "_veltra_reference.exr")).string();
    const CommandLineRun run = runCommandLine(o, work, side.sceneFile, o.referenceSpp, 1, exr);
    if (!run.ok) return false;
    auto pixels = exrPixels(exr);
    if (!pixels || pixels->size() != size_t(o.size) * o.size * 3) {
        std::printf("VeltraRender command line, %s: the reference image %s is not %u x %u\n", scene.name.c_str(),
                    exr.c_str(), o.size, o.size);
        return false;
    }
    side.reference = std::move(*pixels);
    side.ok = true;
    return true;
}

struct CommandLineFigures {
    SideFigures figures;
    std::string exr;
};

// One command-line render of o.spp from the given render seed, timed as the program reports it, against the
// side's reference.
CommandLineFigures renderCommandLine(const Options& o, const std::filesystem::path& work, const BenchmarkScene& scene,
                                     const CommandLineSide& side, uint32_t seed) {
    CommandLineFigures f;
    f.exr = (work / (scene.obj.stem().string() + "_veltra.exr")).string();
    const CommandLineRun run = runCommandLine(o, work, side.sceneFile, o.spp, seed, f.exr);
    if (!run.ok) return f;
    const auto image = exrPixels(f.exr);
    if (!image || image->size() != side.reference.size()) return f;
    const double pixelSamples = double(o.size) * o.size * o.spp;
    f.figures.ok = true;
    f.figures.samplesPerSecond = pixelSamples / run.renderSeconds;
    f.figures.relativeMse = relativeMseRgb(*image, side.reference);
    // The program's CPU time covers the whole run, scene loading and image writing included.
    std::printf("VeltraRender command line, %s: %u x %u, %u spp, %u threads: %.3f s rendering (%.3f s the whole "
                "run, %.3f CPU s), %.3f M samples/s, relative MSE %.5f (render seed %u; reference %u spp, render "
                "seed 1)\n",
                scene.name.c_str(), o.size, o.size, o.spp, o.threads, run.renderSeconds, run.wallSeconds,
                run.cpuSeconds, f.figures.samplesPerSecond * 1e-6, f.figures.relativeMse, seed, o.referenceSpp);
    return f;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The mean samples per second of `count` one-thread command-line renders of the scene started together, each in
// a folder of its own: the rate a core keeps when every one of them works and nothing is shared between them but
// the machine (its clock with many cores busy, its caches and memory). Empty when a render fails.
std::optional<double> independentOneThreadRate(const Options& single, const std::filesystem::path& work,
                                               const std::string& sceneFile, unsigned count) {
    std::vector<CommandLineRun> runs(count);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            const std::filesystem::path folder = work / ("independent-" + std::to_string(i));
            std::filesystem::create_directories(folder);
            runs[i] = runCommandLine(single, folder, sceneFile, single.spp, 0, (folder / "image.exr").string());
        });
    for (std::thread& t : threads) t.join();
    double sum = 0;
    for (const CommandLineRun& run : runs) {
        if (!run.ok) return std::nullopt;
        sum += double(single.size) * single.size * single.spp / run.renderSeconds;
    }
    return sum / count;
}

// The bundled box's samples per second on one thread and on o.threads, in rounds of one render each back to
// back (at least three rounds, --runs more), and the efficiency, the rate on o.threads over that many times the
// rate on one. In process it is split into the share of the cores the render kept busy (its CPU time over the
// wall time and the threads: below 1, threads waited) and the rate per CPU second against one thread's (below 1,
// each busy core did less: a lower clock with every core running, shared caches or other work on the machine).
// Through the command line, the same rates as the program reports them. False when a render fails.
bool printEfficiency(const Options& o, const std::filesystem::path& work, const BenchmarkScene& scene) {
    std::vector<Triangle> triangles;
    std::vector<ObjMaterial> materials;
    if (!loadObj(scene.obj.string(), triangles, materials)) return false;
    const int rounds = std::max(o.runs, 3);
    const double pixelSamples = double(o.size) * o.size * o.spp;
    {
        Scene s;
        buildScene(s, triangles, materials, o.size);
        double seconds = 0, cpuSeconds = 0;
        render(s, o.size, 4, o.threads, 0, seconds, cpuSeconds);  // warm-up
        std::vector<double> one, many, busy, perCpu;
        for (int round = 1; round <= rounds; ++round) {
            render(s, o.size, o.spp, 1, 0, seconds, cpuSeconds);
            one.push_back(pixelSamples / seconds);
            const double oneCpu = pixelSamples / cpuSeconds;
            render(s, o.size, o.spp, o.threads, 0, seconds, cpuSeconds);
            many.push_back(pixelSamples / seconds);
            busy.push_back(cpuSeconds / (seconds * o.threads));
            perCpu.push_back(pixelSamples / cpuSeconds / oneCpu);
            std::printf("VeltraRender, %s, in process, round %d: 1 thread %.3f M samples/s, %u threads %.3f M "
                        "samples/s, efficiency %.3f = cores busy %.3f x rate per CPU second %.3f (load average %s)\n",
                        scene.name.c_str(), round, one.back() * 1e-6, o.threads, many.back() * 1e-6,
                        many.back() / (o.threads * one.back()), busy.back(), perCpu.back(), loadAverage().c_str());
        }
        std::printf("VeltraRender, %s, in process, %u x %u, %u spp, medians of %d rounds: 1 thread %.3f M samples/s, "
                    "%u threads %.3f M samples/s, efficiency %.3f, cores busy %.3f, rate per CPU second %.3f\n",
                    scene.name.c_str(), o.size, o.size, o.spp, rounds, median(one) * 1e-6, o.threads,
                    median(many) * 1e-6, median(many) / (o.threads * median(one)), median(busy), median(perCpu));
    }
    if (!o.withCommandLine) return true;
    CommandLineSide side;
    side.sceneFile = commandLineScene(o, work, scene, materials);
    if (side.sceneFile.empty()) return false;
    Options single = o;
    single.threads = 1;
    const std::string exr = (work / "efficiency.exr").string();
    std::vector<double> one, many, independent;
    for (int round = 1; round <= rounds; ++round) {
        const CommandLineRun a = runCommandLine(single, work, side.sceneFile, o.spp, 0, exr);
        const CommandLineRun b = runCommandLine(o, work, side.sceneFile, o.spp, 0, exr);
        if (!a.ok || !b.ok) return false;
        one.push_back(pixelSamples / a.renderSeconds);
        many.push_back(pixelSamples / b.renderSeconds);
        const std::optional<double> alongside = independentOneThreadRate(single, work, side.sceneFile, o.threads);
        if (!alongside) return false;
        independent.push_back(*alongside / one.back());
        std::printf("VeltraRender, %s, command line, round %d: 1 thread %.3f M samples/s, %u threads %.3f M "
                    "samples/s, efficiency %.3f; %u one-thread renders at once %.3f of one alone (load average %s)\n",
                    scene.name.c_str(), round, one.back() * 1e-6, o.threads, many.back() * 1e-6,
                    many.back() / (o.threads * one.back()), o.threads, independent.back(), loadAverage().c_str());
    }
    const double efficiency = median(many) / (o.threads * median(one));
    std::printf("VeltraRender, %s, command line, %u x %u, %u spp, medians of %d rounds: 1 thread %.3f M samples/s, "
                "%u threads %.3f M samples/s, efficiency %.3f\n",
                scene.name.c_str(), o.size, o.size, o.spp, rounds, median(one) * 1e-6, o.threads, median(many) * 1e-6,
                efficiency);
    std::printf("the machine: %u independent one-thread renders at once run at %.3f of one alone (median), the most "
                "that %u threads of one render can reach here; the render's efficiency is %.3f of that\n",
                o.threads, median(independent), o.threads, efficiency / median(independent));
    return true;
}

// Prints a's and b's means channel by channel with a's relative difference, after the label if there is one;
// returns the largest difference.
double printDifference(const char* label, const std::array<double, 3>& a, const std::array<double, 3>& b) {
    double largest = 0;
    if (label) std::printf(" %s", label);
    for (int c = 0; c < 3; ++c) {
        const double relative = b[c] != 0 ? (a[c] - b[c]) / b[c] : (a[c] == 0 ? 0.0 : 1.0);
        std::printf(" %c %.4f / %.4f (%+.2f %%)", "RGB"[c], a[c], b[c], relative * 100);
        largest = std::max(largest, std::fabs(relative));
    }
    return largest;
}

// Prints the channel means of the command line's image and Cycles' image of the same scene; false when a
// channel's means differ by more than 3 %.
bool compareMeans(const std::string& ours, const std::string& cycles, const std::string& scene) {
    const auto a = exrMeans(ours), b = exrMeans(cycles);
    if (!a || !b) return false;
    std::printf("%s, mean per channel (VeltraRender command line / Cycles):", scene.c_str());
    const bool agree = printDifference(nullptr, *a, *b) <= 0.03;
    std::printf("\n%s: %s\n", scene.c_str(),
                agree ? "the images agree: every channel's mean within 3 %."
                      : "the images DISAGREE: a channel's mean differs by more than 3 %.");
    return agree;
}

// ---- the fog box: a medium behind a fake-shadow boundary, against Cycles' volume ----

// The fog's cube in the box's millimetres: above the tall block (330 high), below the light.
constexpr float kFogLow[3] = {130, 340, 130}, kFogHigh[3] = {430, 500, 430};
// The least density the scattering medium's pin takes: a nearly clear fog (optical depth 0.03 across the cube),
// whose boundary should leave the walls as they are without the cube.
constexpr double kClearFogDensity = 0.0001;

// The cube's twelve triangles, counter-clockwise seen from outside.
void addFogCube(std::vector<Triangle>& triangles, uint32_t material) {
    const float* l = kFogLow;
    const float* h = kFogHigh;
    const float corner[8][3] = {{l[0], l[1], l[2]}, {h[0], l[1], l[2]}, {h[0], h[1], l[2]}, {l[0], h[1], l[2]},
                                {l[0], l[1], h[2]}, {h[0], l[1], h[2]}, {h[0], h[1], h[2]}, {l[0], h[1], h[2]}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
    for (const auto& f : faces)
        for (const int k : {1, 2}) {
            Triangle t{};
            int slot = 0;
            for (const int c : {f[0], f[k], f[k + 1]})
                for (int a = 0; a < 3; ++a) t.v[slot++] = corner[c][a];
            t.material = material;
            triangles.push_back(t);
        }
}

// The mesh's pin for the "fog" material: a Specular material of index 1 (no reflection, full transmission,
// flat) with fake shadows on, enclosing a scattering medium of the given density that does not absorb.
std::string fogMaterialPin(double density) {
    char scale[64];
    std::snprintf(scale, sizeof scale, "%.9g 0 0", density);
    auto value = [](int id, int type, const char* valueType, const std::string& v) {
        return "<node id='" + std::to_string(id) + "' type='" + std::to_string(type) + "'><attr name='value' type='" +
               valueType + "'>" + v + "</attr></node>";
    };
    auto pin = [](const char* name, const std::string& node) {
        return "<pin name='" + std::string(name) + "'>" + node + "</pin>\n";
    };
    return "<pin name='fog' dynamicType='7'>\n<node id='90001' type='" + std::to_string(NT_MAT_SPECULAR) + "'>\n" +
           pin("reflection", value(90002, NT_TEX_RGB, "8", "0 0 0")) +
           pin("transmission", value(90003, NT_TEX_RGB, "8", "1 1 1")) +
           pin("roughness", value(90004, NT_TEX_FLOAT, "6", "0")) + pin("index", value(90005, NT_FLOAT, "8", "1 0 0")) +
           pin("smooth", value(90006, NT_BOOL, "1", "0")) + pin("fake_shadows", value(90007, NT_BOOL, "1", "1")) +
           "<pin name='medium'><node id='90008' type='" + std::to_string(NT_MED_SCATTERING) + "'>\n" +
           pin("scale", value(90009, NT_FLOAT, "8", scale)) +
           pin("absorption", value(90010, NT_TEX_RGB, "8", "0 0 0")) +
           pin("invertAbsorption", value(90011, NT_BOOL, "1", "0")) +
           pin("scattering", value(90012, NT_TEX_RGB, "8", "1 1 1")) + "</node></pin>\n</node>\n</pin>\n";
}

// Which pixels' primary rays (through the pixel centres, from the benchmark's camera) cross the fog's cube.
std::vector<bool> fogPixels(uint32_t size) {
    std::vector<bool> mask(size_t(size) * size);
    const double t = std::tan(double(kCameraFov) * kPi / 360.0);
    const float* origin = kCameraPosition;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            // Image right is -x (the green wall, at x = 0, is on the right), image up is +y.
            const double d[3] = {-(2.0 * (x + 0.5) / size - 1.0) * t, (1.0 - 2.0 * (y + 0.5) / size) * t, 1.0};
            double enter = 0, leave = 1e30;
            for (int a = 0; a < 3; ++a) {
                const double t0 = (kFogLow[a] - origin[a]) / d[a], t1 = (kFogHigh[a] - origin[a]) / d[a];
                enter = std::max(enter, std::min(t0, t1));
                leave = std::min(leave, std::max(t0, t1));
            }
            mask[size_t(y) * size + x] = enter < leave;
        }
    return mask;
}

// The per-channel means of an image over the pixels in the mask (inside) and over the others.
struct RegionMeans {
    std::array<double, 3> inside{0, 0, 0}, outside{0, 0, 0};
};
RegionMeans regionMeans(const std::vector<float>& rgb, const std::vector<bool>& mask) {
    RegionMeans m;
    size_t in = 0, out = 0;
    for (size_t p = 0; p < mask.size(); ++p) {
        std::array<double, 3>& sum = mask[p] ? m.inside : m.outside;
        (mask[p] ? in : out)++;
        for (int c = 0; c < 3; ++c) sum[c] += rgb[3 * p + c];
    }
    for (int c = 0; c < 3; ++c) {
        m.inside[c] /= double(std::max<size_t>(in, 1));
        m.outside[c] /= double(std::max<size_t>(out, 1));
    }
    return m;
}

// --fog D: the bundled box's walls and blocks with the fog's cube, rendered through the command line (the
// cube's material a Specular boundary of index 1 with fake shadows around a scattering medium of density D per
// millimetre) and by Cycles (a volume of the same density without a surface), o.spp samples per pixel each;
// then the same with the nearly clear density and the box alone. Prints the channel means over the pixels whose
// primary rays cross the cube (the fog) and over the rest (the walls, lit through the fog), ours against
// Cycles', and ours with the nearly clear fog against ours without the cube. Returns the exit status: 2 when
// the fog box differs from Cycles' by more than 2 % in a channel of either region, 1 when a render of ours
// fails, else 0 (also without Cycles, which is said in a line).
int printFogBox(const Options& o, const std::filesystem::path& work, double density) {
    std::vector<Triangle> triangles;
    std::vector<ObjMaterial> materials;
    if (!loadObj(o.obj, triangles, materials)) {
        std::fprintf(stderr, "cornell_benchmark: could not read %s\n", o.obj.c_str());
        return 1;
    }
    const BenchmarkScene box{"box alone", work / "box_alone.obj"}, fog{"fog box", work / "fog_box.obj"};
    std::vector<Triangle> withFog = triangles;
    std::vector<ObjMaterial> fogMaterials = materials;
    ObjMaterial fogMaterial;
    fogMaterial.name = "fog";
    fogMaterials.push_back(fogMaterial);
    addFogCube(withFog, uint32_t(fogMaterials.size() - 1));
    if (!exportScene(box.obj, triangles, materials) || !exportScene(fog.obj, withFog, fogMaterials)) {
        std::fprintf(stderr, "cornell_benchmark: could not write the fog box's scenes in %s\n", work.c_str());
        return 1;
    }
    const std::vector<bool> mask = fogPixels(o.size);
    std::printf("fog box: a cube of fog from (%g, %g, %g) to (%g, %g, %g) mm, %zu of %u pixels look through it; "
                "%u x %u, %u spp, %u threads\n",
                kFogLow[0], kFogLow[1], kFogLow[2], kFogHigh[0], kFogHigh[1], kFogHigh[2],
                size_t(std::count(mask.begin(), mask.end(), true)), o.size * o.size, o.size, o.size, o.spp, o.threads);
    struct Case {
        const BenchmarkScene* scene;
        double density;  // 0: no fog
        std::string label;
    };
    char dense[64], clear[64];
    std::snprintf(dense, sizeof dense, "density %g per mm", density);
    std::snprintf(clear, sizeof clear, "density %g per mm (nearly clear)", kClearFogDensity);
    const Case cases[] = {
        {&fog, density, dense}, {&fog, kClearFogDensity, clear}, {&box, 0.0, "the box alone"}};
    std::vector<RegionMeans> ours;
    bool agree = true, compared = false;
    for (const Case& c : cases) {
        const std::string scene = commandLineScene(o, work, *c.scene, c.density > 0 ? fogMaterials : materials,
                                                   c.density > 0 ? fogMaterialPin(c.density) : std::string());
        if (scene.empty()) return 1;
        const std::string exr = (work / ("fog_ours_" + std::to_string(ours.size()) + ".exr")).string();
        const CommandLineRun run = runCommandLine(o, work, scene, o.spp, 0, exr);
        if (!run.ok) return 1;
        const auto image = exrPixels(exr);
        if (!image || image->size() != mask.size() * 3) {
            std::printf("fog box: %s does not hold a %u x %u image\n", exr.c_str(), o.size, o.size);
            return 1;
        }
        ours.push_back(regionMeans(*image, mask));
        std::printf("fog box, %s: VeltraRender command line %.3f s rendering\n", c.label.c_str(), run.renderSeconds);
        if (!o.withCycles) continue;
        char arguments[64];
        std::snprintf(arguments, sizeof arguments, " --without-sphere --fog %.9g", c.density);  // after --obj
        const CyclesRun cycles =
            runCycles(o, work, "fog_cycles", "--obj " + shellQuoted(c.scene->obj.string()) + arguments);
        const auto peer = cycles.ok ? exrPixels(cycles.exr) : std::nullopt;
        if (!peer || peer->size() != mask.size() * 3) continue;
        const RegionMeans theirs = regionMeans(*peer, mask);
        std::printf("fog box, %s, mean per channel (VeltraRender / Cycles):", c.label.c_str());
        const double fogDifference = printDifference("through the fog:", ours.back().inside, theirs.inside);
        const double restDifference = printDifference("; the rest:", ours.back().outside, theirs.outside);
        std::printf("\n");
        if (c.density == density) {
            compared = true;
            agree = std::max(fogDifference, restDifference) <= 0.02;
        }
    }
    std::printf("fog box, ours with the nearly clear fog / ours with no cube:");
    printDifference("through the cube:", ours[1].inside, ours[2].inside);
    printDifference("; the rest:", ours[1].outside, ours[2].outside);
    std::printf("\n");
    if (compared)
        std::printf("fog box: %s\n", agree ? "the fog box agrees with Cycles: every channel within 2 % in both regions."
                                           : "the fog box DISAGREES with Cycles: a channel differs by more than 2 %.");
    return agree ? 0 : 2;
}

// The time-to-equal-error ratios of one leg of one scene over the paired runs.
struct LegRatios {
    std::string label;
    std::vector<double> ratios;
};

// One paired figure: ours and Cycles' samples per second and errors, and the time-to-equal-error ratio.
void printPair(const std::string& label, int run, const SideFigures& ours, double cyclesSeconds, double cyclesMse,
               const Options& o, LegRatios& leg) {
    const double cyclesRate = double(o.size) * o.size * o.spp / cyclesSeconds;
    const double rateRatio = ours.samplesPerSecond / cyclesRate;
    const double ratio = rateRatio * cyclesMse / ours.relativeMse;
    std::printf("%s, run %d: samples/s VeltraRender %.3f M, Cycles %.3f M, ratio %.3f; relative MSE VeltraRender "
                "%.5f, Cycles %.5f; time-to-equal-error ratio %.3f (load average %s)\n",
                label.c_str(), run, ours.samplesPerSecond * 1e-6, cyclesRate * 1e-6, rateRatio, ours.relativeMse,
                cyclesMse, ratio, loadAverage().c_str());
    leg.ratios.push_back(ratio);
}

void printSummary(const LegRatios& leg) {
    if (leg.ratios.empty()) return;
    std::vector<double> sorted = leg.ratios;
    std::sort(sorted.begin(), sorted.end());
    const size_t atGoal = size_t(std::count_if(sorted.begin(), sorted.end(), [](double r) { return r >= 1.2; }));
    std::printf("%s: time-to-equal-error ratio over %zu paired runs: least %.3f, median %.3f, most %.3f; %zu of %zu "
                "at 1.2 or above\n",
                leg.label.c_str(), sorted.size(), sorted.front(), sorted[sorted.size() / 2], sorted.back(), atGoal,
                sorted.size());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--obj") o.obj = argv[i + 1];
        else if (flag == "--spp") o.spp = uint32_t(std::atoi(argv[i + 1]));
        else if (flag == "--reference-spp") o.referenceSpp = uint32_t(std::atoi(argv[i + 1]));
        else if (flag == "--threads") o.threads = unsigned(std::atoi(argv[i + 1]));
        else if (flag == "--size") o.size = uint32_t(std::atoi(argv[i + 1]));
        else if (flag == "--program") o.program = argv[i + 1];
        else if (flag == "--scene") o.scene = argv[i + 1];
        else if (flag == "--cycles") o.cycles = argv[i + 1];
        else if (flag == "--skip-in-process") o.inProcess = std::atoi(argv[i + 1]) == 0;
        else if (flag == "--skip-cycles") o.withCycles = std::atoi(argv[i + 1]) == 0;
        else if (flag == "--skip-command-line") o.withCommandLine = std::atoi(argv[i + 1]) == 0;
        else if (flag == "--split") o.split = std::atoi(argv[i + 1]);
        else if (flag == "--efficiency") o.efficiency = std::atoi(argv[i + 1]) != 0;
        else if (flag == "--runs") o.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--in-process-slices") o.inProcessSlices = uint32_t(std::max(0, std::atoi(argv[i + 1])));
        else if (flag == "--fog") o.fog = std::atof(argv[i + 1]);
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, also into a file
    char pattern[] = "/tmp/cornell_benchmark.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("cornell_benchmark: mkdtemp");
        return 1;
    }
    const std::filesystem::path work = pattern;
    struct RemoveWork {
        std::filesystem::path path;
        ~RemoveWork() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removeWork{work};
    std::printf("load average: %s\n", loadAverage().c_str());

    if (o.fog > 0) return printFogBox(o, work, o.fog);
    std::vector<BenchmarkScene> scenes;
    if (!writeScenes(o, work, scenes) || scenes.empty()) return 1;
    if (o.efficiency) return printEfficiency(o, work, scenes.front()) ? 0 : 1;

    int result = 0;
    std::vector<LegRatios> summaries;
    for (const BenchmarkScene& scene : scenes) {
        // The references, once per side: each side's own image of o.referenceSpp from another seed.
        InProcessSide inProcess;
        if (o.inProcess && !prepareInProcess(o, scene, inProcess)) return 1;
        CommandLineSide commandLine;
        if (o.withCommandLine && !prepareCommandLine(o, work, scene, commandLine)) result = 1;
        LegRatios inProcessLeg{scene.name + ", in process", {}}, commandLineLeg{scene.name + ", command line", {}};
        // Cycles' reference comes from a Blender run of its own ahead of the pairs, as ours come from the
        // preparation above, so that every timed pair follows the same kind of work: a 64-spp render, never a
        // reference render at full load. That run's own 64-spp image gives Cycles' relative MSE.
        const std::string cyclesName = scene.obj.stem().string() + "_cycles";
        const std::string cyclesArguments = "--obj " + shellQuoted(scene.obj.string()) + " --without-sphere";
        double cyclesMse = -1;
        if (o.withCycles) {
            const CyclesRun reference = runCycles(o, work, cyclesName, cyclesArguments + " --reference-spp " +
                                                                           std::to_string(o.referenceSpp));
            if (reference.ok) cyclesMse = reference.relativeMse;
            if (o.split && reference.ok) {
                const auto image = exrPixels(reference.exr), pixels = exrPixels(reference.exr + ".reference.exr");
                if (image && pixels && image->size() == pixels->size())
                    printSplit("Cycles", scene.name, splitError(image->data(), pixels->data(), image->size() / 3, 3));
            }
        }
        for (int run = 1; run <= o.runs; ++run) {
            // Cycles first, then ours back to back.
            CyclesRun cycles;
            if (o.withCycles) cycles = runCycles(o, work, cyclesName, cyclesArguments);
            const bool paired = cycles.ok && cyclesMse > 0;
            if (o.withCycles && !paired) std::printf("%s: no comparison with Cycles (it gave no figures)\n", scene.name.c_str());
            if (inProcess.ok) {
                const SideFigures ours = renderOurs(o, scene, inProcess, imageSeed(run), run == 1);
                if (paired) printPair(inProcessLeg.label, run, ours, cycles.seconds, cyclesMse, o, inProcessLeg);
            }
            if (commandLine.ok) {
                const CommandLineFigures ours = renderCommandLine(o, work, scene, commandLine, imageSeed(run));
                if (!ours.figures.ok) {
                    result = 1;
                    continue;
                }
                if (paired) printPair(commandLineLeg.label, run, ours.figures, cycles.seconds, cyclesMse, o, commandLineLeg);
                if (run == 1 && cycles.ok && !compareMeans(ours.exr, cycles.exr, scene.name) && result == 0) result = 2;
            }
        }
        summaries.push_back(std::move(inProcessLeg));
        summaries.push_back(std::move(commandLineLeg));
    }
    for (const LegRatios& leg : summaries) printSummary(leg);
    std::printf("load average at the end: %s\n", loadAverage().c_str());
    return result;
}
