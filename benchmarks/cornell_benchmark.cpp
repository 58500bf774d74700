// Path tracing speed and noise on the project's Cornell box: the OBJ through the OBJ reader, the triangles
// compiled into the hierarchy and primitive records the geometry compiler uploads for a single mesh, the MTL's
// diffuse colours as shader-table materials (the "light" material emitting radiance 20), then 512 x 512 at
// 64 samples per pixel on 8 threads, path tracing with 4 diffuse bounces and no clamping, from (278, 273, -800)
// looking along +z with a 39.3 degree field of view. Prints samples per second (render time only) and the
// relative MSE against a reference of its own (4096 samples per pixel unless --reference-spp says otherwise).
// Then, back to back, cornell_benchmark_cycles.sh renders the same OBJ with Blender Cycles and prints the same
// two figures, and the ratio of the two rates follows (--peer 0 leaves the peer out).
//   cornell_benchmark [--obj path] [--spp N] [--reference-spp N] [--threads N] [--size N] [--peer 0|1]
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/ObjReader.h"
#include "geometry/Bxh.h"
#include "geometry/CompiledPrimitive.h"
#include "kernels/render/FilmRenderer.h"
#include "nodes/ModelTypes.h"
#include "render/kernel/KernelCamera.h"
#include "render/kernel/KernelConstantTables.h"
#include "render/settings/CameraSettings.h"
#include "spectral/SpectralTables.h"

namespace {

using namespace Veltra;
using Veltra::kernels::kPi;

constexpr size_t kRecordFloats = 28;  // a static triangle record without further vectors: 7 float4
constexpr float kLightRadiance = 20.0f;

struct Options {
    std::string obj = VELTRA_SAMPLES_FOLDER "/cornell_box/cornell_box.obj";
    uint32_t spp = 64, referenceSpp = 4096, size = 512;
    unsigned threads = 8;
    bool peer = true;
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
        const uint16_t colour = rgb(m.Kd.x, m.Kd.y, m.Kd.z);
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

    // Spectral tables from the constant tables, and linear sRGB from XYZ, scaled so that equal energy is white.
    const KernelConstantTables& constants = kernelConstantTables();
    kernels::buildTransferTables(constants.colorMatching.data(), s.transfer[0].data(), s.transfer[1].data(),
                                 s.transfer[2].data());
    float* basis[7];
    for (int b = 0; b < 7; ++b) basis[b] = s.basis[b].data();
    kernels::buildBasisSpectra(constants.basisFirst.data(), constants.basisSecond.data(), basis);
    kernels::ShadingTables& shading = s.view.shading;
    for (int c = 0; c < 3; ++c) shading.spectral.transfer[c] = s.transfer[c].data();
    for (int b = 0; b < 7; ++b) shading.spectral.basis[b] = s.basis[b].data();
    const float srgb[3][3] = {{3.2404542f, -1.5371385f, -0.4985314f},
                              {-0.9692660f, 1.8760108f, 0.0415560f},
                              {0.0556434f, -0.2040259f, 1.0572252f}};
    const kernels::XyzColor white = kernels::integrateToXyz(shading.spectral, [](float) { return 1.0f; });
    for (int r = 0; r < 3; ++r) {
        const float w = srgb[r][0] * white.x + srgb[r][1] * white.y + srgb[r][2] * white.z;
        for (int c = 0; c < 3; ++c) shading.spectral.xyzToRgb[r][c] = srgb[r][c] / w;
    }
    shading.nodes = s.shaderNodes.data(), shading.nodeCount = uint32_t(s.shaderNodes.size());
    shading.materialInfos = s.infos.data(), shading.materialInfoCount = uint32_t(s.infos.size());
    shading.colors = s.colours.data(), shading.colorCount = uint32_t(s.colours.size());
    shading.floats = s.floats.data(), shading.floatCount = uint32_t(s.floats.size());

    // Camera.
    CameraSettingsData c;
    c.cameraType = NT_CAM_THINLENS;
    c.fov = 39.3f;
    c.pixelAspectRatio = 1.0f;
    c.focalDepth = 1.0f;
    c.farClipDepth = 1e10f;
    c.position = {278, 273, -800};
    c.target = {278, 273, 0};
    c.up = {0, 1, 0};
    c.stereoMode = 1;
    s.camera.fill(c);
    s.camera.prepare(size, size);

    kernels::KernelScene& v = s.view;
    v.camera = &s.camera.device;
    v.geometry = {s.nodes.data(), s.ids.data(), s.records.data(), nullptr};
    v.emitters = {s.emitCdf.data(), s.emitCdf.size(), s.emitItems.data(), s.emitItems.size(), s.emitFactors.data(),
                  s.emitFactors.size(), uint32_t(s.emitCdf.size()), 0};
    v.params.imageWidth = v.params.imageHeight = size;
    v.params.maxDiffuseDepth = 4;
    v.params.maxGlossyDepth = 4;
    v.params.rayEpsilon = 1e-3f;
    v.params.pathTermPower = 0.0f;  // no roulette, as the peer at its default bounces
    v.params.giClamp = 1e30f;
}

// CPU time of the whole process: on a shared machine samples per CPU second vary far less than per second.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

std::vector<float> render(const Scene& s, uint32_t size, uint32_t spp, unsigned threads, double& seconds,
                          double& cpuSeconds) {
    std::vector<float> film(size_t(size) * size * 4);
    kernels::FilmRequest request;
    request.width = request.height = size;
    request.samplesPerPixel = spp;
    request.threads = threads;
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    kernels::renderFilm(s.view, request, film.data());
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

void writePfm(const std::string& path, const std::vector<float>& film, uint32_t size) {
    std::ofstream out(path, std::ios::binary);
    out << "PF\n" << size << " " << size << "\n-1\n";
    for (uint32_t y = size; y-- > 0;)
        for (uint32_t x = 0; x < size; ++x) out.write(reinterpret_cast<const char*>(&film[(size_t(y) * size + x) * 4]), 12);
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Runs the peer's script (its lines are echoed) and returns its M samples/s, 0 when it gave none.
double runPeer(uint32_t referenceSpp) {
    const std::string command = std::string("bash '") + VELTRA_PEER_SCRIPT + "' " + std::to_string(referenceSpp);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return 0.0;
    double rate = 0.0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::fputs(line, stdout);
        double seconds = 0, value = 0;
        if (std::sscanf(line, "Cycles path tracing: %lf s, %lf M samples/s", &seconds, &value) == 2) rate = value;
    }
    pclose(pipe);
    return rate;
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
        else if (flag == "--peer") o.peer = std::atoi(argv[i + 1]) != 0;
    }
    std::vector<Triangle> triangles;
    std::vector<ObjMaterial> materials;
    if (!loadObj(o.obj, triangles, materials)) {
        std::fprintf(stderr, "cornell_benchmark: could not read %s\n", o.obj.c_str());
        return 1;
    }
    Scene scene;
    buildScene(scene, triangles, materials, o.size);
    double seconds = 0, cpuSeconds = 0, referenceSeconds = 0, referenceCpuSeconds = 0;
    render(scene, o.size, 4, o.threads, seconds, cpuSeconds);  // warm-up
    const std::vector<float> image = render(scene, o.size, o.spp, o.threads, seconds, cpuSeconds);
    const std::vector<float> reference =
        render(scene, o.size, o.referenceSpp, o.threads, referenceSeconds, referenceCpuSeconds);
    writePfm("cornell_veltra.pfm", image, o.size);
    const double samplesPerSecond = double(o.size) * o.size * o.spp / seconds;
    std::printf("VeltraRender: %zu triangles, %u x %u, %u spp, %u threads: %.3f s, %.3f M samples/s, relative MSE "
                "%.5f (reference %u spp)\n",
                triangles.size(), o.size, o.size, o.spp, o.threads, seconds, samplesPerSecond * 1e-6,
                relativeMse(image, reference), o.referenceSpp);
    std::printf("CPU time of the render: %.3f s, %.3f M samples per CPU second\n", cpuSeconds,
                double(o.size) * o.size * o.spp / cpuSeconds * 1e-6);
    std::printf("Goal: 3.87 M samples/s (Cycles on this machine); ratio to the goal %.3f\n", samplesPerSecond / 3.87e6);
    std::printf("Load average: %s\n", loadAverage().c_str());
    std::fflush(stdout);
    if (!o.peer) return 0;
    const double peerRate = runPeer(o.referenceSpp);
    if (peerRate > 0.0)
        std::printf("Ratio (VeltraRender / Cycles): %.3f\n", samplesPerSecond * 1e-6 / peerRate);
    else
        std::printf("Cycles gave no figure; no ratio\n");
    std::printf("Load average: %s\n", loadAverage().c_str());
    return 0;
}
