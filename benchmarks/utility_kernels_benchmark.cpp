// Utility kernel throughput on 8 driver workers: the camera tonemap of a 1920 x 1080 and a 4096 x 4096 film
// (weight and three colour planes in, 8-bit RGBA out) and the environment distribution of an 8192 x 4096 map
// (weights, prefix sum, marginal and conditional CDFs in place). Each figure is bytes read plus bytes written
// per second, against memcpy of the same buffers on the same 8 threads, which is the floor of a pass over them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include "cuda_driver/CpuDriverConfig.h"
#include "cuda_driver/CpuModuleImage.h"
#include "cuda_driver/DriverApi.h"
#include "kernels/CpuProgram.h"
#include "kernels/EnvironmentRadiance.h"
#include "render/devicedata/EnvironmentLayout.h"
#include "render/devicedata/ImagerLayout.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned threads = 8;
constexpr int runs = 5;

const CudaDriverTable& drv() { return cudaDriver(); }

template <typename F>
double medianSeconds(F&& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool check(CUresult result, const char* what) {
    if (result != 0) std::fprintf(stderr, "%s failed: %d\n", what, int(result));
    return result == 0;
}

CUdeviceptr allocate(size_t bytes) {
    CUdeviceptr p = 0;
    check(drv().cuMemAlloc_v2(&p, bytes), "allocation");
    return p;
}
void* host(CUdeviceptr p) { return reinterpret_cast<void*>(p); }  // the CPU driver's device memory is host memory

void setGlobal(CUmodule module, const char* name, const void* bytes, size_t size) {
    CUdeviceptr p = 0;
    size_t actual = 0;
    check(drv().cuModuleGetGlobal_v2(&p, &actual, module, name), name);
    check(drv().cuMemcpyHtoD_v2(p, bytes, std::min(size, actual)), name);
}

CUfunction kernel(CUmodule module, const char* name) {
    CUfunction f = nullptr;
    check(drv().cuModuleGetFunction(&f, module, name), name);
    return f;
}

bool launch(CUfunction f, unsigned gx, unsigned gy, unsigned bx, unsigned by, unsigned shared, void** parameters) {
    return check(drv().cuLaunchKernel(f, gx, gy, 1, bx, by, 1, shared, nullptr, parameters, nullptr), "launch") &&
           check(drv().cuCtxSynchronize(), "kernel");
}

// memcpy of bytes from source to destination in chunks on the 8 threads.
void parallelCopy(void* destination, const void* source, size_t bytes) {
    constexpr size_t chunk = 1 << 20;
    tbb::parallel_for(size_t(0), (bytes + chunk - 1) / chunk, [&](size_t i) {
        const size_t begin = i * chunk, n = std::min(chunk, bytes - begin);
        std::memcpy(static_cast<char*>(destination) + begin, static_cast<const char*>(source) + begin, n);
    });
}

void report(const char* what, double bytes, double ours, double floor) {
    const double oursGbs = bytes / ours * 1e-9, floorGbs = bytes / floor * 1e-9;
    std::printf("%-34s ours %7.2f GB/s (%.2f ms)   memcpy %7.2f GB/s (%.2f ms)   ratio %.2f\n", what, oursGbs,
                ours * 1e3, floorGbs, floor * 1e3, oursGbs / floorGbs);
}

void tonemap(CUmodule module, uint32_t w, uint32_t h) {
    namespace L = Veltra::ImagerParamsLayout;
    const size_t pixels = size_t(w) * h;
    std::array<uint8_t, 88> film{};
    std::memcpy(film.data(), &w, 4);
    std::memcpy(film.data() + 4, &h, 4);
    setGlobal(module, "cuFilm", film.data(), film.size());

    std::array<uint8_t, 216> imager{};
    auto set = [&](uint32_t offset, auto value) { std::memcpy(imager.data() + offset, &value, sizeof value); };
    set(L::exposure, 1.2f), set(L::inverseGamma, 1.0f / 2.2f), set(L::highlightCompression, 1.5f);
    set(L::saturation, 0.9f), set(L::whiteBalance, 1.0f), set(L::whiteBalance + 4, 1.0f), set(L::whiteBalance + 8, 1.0f);
    set(L::vignetting, 0.2f), set(L::dithering, uint8_t(1)), set(L::randomValue, 77u), set(L::valueScale, 1.0f);
    CUdeviceptr planes[4];
    for (int k = 0; k < 4; ++k) {
        planes[k] = allocate(pixels * 4);
        float* p = static_cast<float*>(host(planes[k]));
        for (size_t i = 0; i < pixels; ++i) p[i] = k == 0 ? 16.0f : float((i * (k + 3)) % 977) * 0.05f;
    }
    set(L::mainChannel, uint64_t(planes[0]));
    for (int k = 0; k < 3; ++k) set(L::rgbA + 8 * k, uint64_t(planes[k + 1]));
    setGlobal(module, "cuImager", imager.data(), imager.size());
    const CUdeviceptr staging = allocate(pixels * 4);
    const CUdeviceptr copy = allocate(pixels * 16);

    const CUfunction f = kernel(module, "kCameraTonemap");
    int32_t start = 0, rows = int32_t(h);
    CUdeviceptr target = staging;
    void* parameters[] = {&start, &rows, &target};
    const double ours = medianSeconds([&] { launch(f, (w + 31) / 32, (h + 3) / 4, 32, 4, 0, parameters); });
    const double floor = medianSeconds([&] {
        for (int k = 0; k < 4; ++k) parallelCopy(static_cast<char*>(host(copy)) + k * pixels * 4, host(planes[k]), pixels * 4);
    });
    const std::string what = "tonemap " + std::to_string(w) + " x " + std::to_string(h);
    // Ours reads 16 bytes and writes 4 per pixel; the copy reads and writes 16.
    report(what.c_str(), 20.0 * double(pixels), ours, floor * 20.0 / 32.0);
    for (CUdeviceptr p : {planes[0], planes[1], planes[2], planes[3], staging, copy}) drv().cuMemFree_v2(p);
}

// The host's exclusive prefix sum: each level's block sums are scanned the same way, placed after them at the
// next multiple of 2048 values, and added back.
bool prefixSum(CUmodule module, CUdeviceptr values, uint64_t count, CUdeviceptr sums) {
    const uint64_t blocks = (count + 2047) / 2048;
    void* parameters[] = {&values, &sums};
    if (!launch(kernel(module, "kPrefixSumScan"), unsigned(blocks), 1, 1024, 1, 8196, parameters)) return false;
    if (count <= 2048) return true;
    if (!prefixSum(module, sums, blocks, sums + (blocks + 2047) / 2048 * 2048 * 4)) return false;
    return launch(kernel(module, "kPrefixSumAdd"), unsigned(blocks), 1, 1024, 1, 0, parameters);
}

// The host's sequence for the distribution: weights, exclusive scan with its block sums, total, CDFs.
bool buildCdf(CUmodule module, CUdeviceptr data, uint32_t w, uint32_t h, CUdeviceptr scratch) {
    const uint64_t n = uint64_t(w) * h;
    CUdeviceptr block = data;
    void* sampleParameters[] = {&block};
    if (!launch(kernel(module, "kSampleForEnvironmentCdf"), (w + 15) / 16, (h + 15) / 16, 16, 16, 0, sampleParameters))
        return false;
    const float lastInput = static_cast<float*>(host(data))[h + n - 1];
    if (!prefixSum(module, data + h * 4, n, scratch)) return false;
    float total = lastInput + static_cast<float*>(host(data))[h + n - 1];
    void* parameters[] = {&block, &total};
    return launch(kernel(module, "kFillMarginalEnvironmentCdf"), (h + 255) / 256, 1, 256, 1, 0, parameters) &&
           launch(kernel(module, "kNormalizeEnvironmentCdf"), (w + 15) / 16, (h + 15) / 16, 16, 16, 0, parameters);
}

void environmentCdf(CUmodule module, uint32_t w, uint32_t h) {
    // A procedural sky stands in for the environment texture: the benchmark times the distribution, not a lookup.
    Veltra::kernels::setEnvironmentRadianceSource(
        [](const CpuKernelLaunch&, const Veltra::EnvironmentSamplingParams&, const Veltra::kernels::EnvironmentRow& row,
           float* rgb) {
            for (uint32_t i = 0; i < row.count; ++i) {
                const float v = 1.0f + float(((row.x0 + i) ^ row.y) & 15);
                rgb[3 * i] = v, rgb[3 * i + 1] = 0.5f * v, rgb[3 * i + 2] = 0.25f * v;
            }
            return true;
        });
    Veltra::EnvironmentSamplingParams environment;
    environment.textureReference = 0;
    environment.distributionWidth = w;
    environment.distributionHeight = h;
    setGlobal(module, "cuEnvironment", &environment, sizeof environment);
    const uint64_t n = uint64_t(w) * h, floats = h + (n + 2047) / 2048 * 2048;
    const CUdeviceptr data = allocate(floats * 4), copy = allocate(floats * 4);
    const CUdeviceptr scratch = allocate((n / 2048 + 3 * 2048 + 1) * 4);
    bool ok = true;
    const double ours = medianSeconds([&] { ok = buildCdf(module, data, w, h, scratch) && ok; });
    const double floor = medianSeconds([&] { parallelCopy(host(copy), host(data), floats * 4); });
    if (!ok) std::fprintf(stderr, "environment distribution failed\n");
    // Ours writes the weights, then reads and writes them in the scan, the add and the normalisation (7 passes of
    // 4 bytes); the copy reads and writes 4 bytes per value once.
    const std::string what = "environment CDF " + std::to_string(w) + " x " + std::to_string(h);
    report(what.c_str(), 28.0 * double(floats), ours, floor * 28.0 / 8.0);
    Veltra::kernels::setEnvironmentRadianceSource({});
    for (CUdeviceptr p : {data, copy, scratch}) drv().cuMemFree_v2(p);
}

}  // namespace

int main() {
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    if (!Veltra::registerCpuProgram()) return 1;
    CpuDriverConfig config;
    CpuDeviceConfig device;
    device.totalMemory = uint64_t(6) << 30;
    config.devices = {device};
    config.workerCount = threads;
    configureCpuDriver(config);
    CUcontext context = nullptr;
    CUmodule module = nullptr;
    const std::string image = encodeCpuModuleImage(Veltra::cpuProgramKernelSet);
    if (!check(drv().cuInit(0), "cuInit") || !check(drv().cuCtxCreate_v2(&context, 0, 0), "context") ||
        !check(drv().cuModuleLoadData(&module, image.data()), "module"))
        return 1;
    std::printf("utility kernels on %u driver workers, median of %d runs\n", threads, runs);
    tonemap(module, 1920, 1080);
    tonemap(module, 4096, 4096);
    environmentCdf(module, 8192, 4096);
    drv().cuModuleUnload(module);
    drv().cuCtxDestroy_v2(context);
    return 0;
}
