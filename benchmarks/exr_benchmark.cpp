// Writing and reading a 3840 x 2160 float RGBA EXR file with ZIP compression on one thread and on 8 (the EXR
// library's global thread count), checking that both files are the same bytes; beside OpenImageIO's
// oiiotool rewriting the same file with 1 and 8 threads when it is installed.
//   exr_benchmark [work folder]
// Exit code 1 when the threaded file differs or does not read back.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/ExrImage.h"
#include "imaging/ExrThreads.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kWidth = 3840, kHeight = 2160;
constexpr int kRounds = 3;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A render-like image: smooth gradients, a few hard edges and some noise.
std::vector<float> makeImage() {
    std::vector<float> pixels(size_t(kWidth) * kHeight * 4);
    uint32_t noise = 1;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            float* p = &pixels[(size_t(y) * kWidth + x) * 4];
            noise = noise * 1664525u + 1013904223u;
            const float grain = float(noise >> 20) / 4096.0f * 0.02f;
            const float u = float(x) / kWidth, v = float(y) / kHeight;
            const bool edge = ((x / 240) + (y / 270)) % 2 == 0;
            p[0] = 0.5f + 0.5f * std::sin(u * 9.0f) + grain;
            p[1] = (edge ? 0.8f : 0.2f) * v + grain;
            p[2] = 2.0f * u * v + grain;
            p[3] = edge ? 1.0f : 0.5f;
        }
    return pixels;
}

struct Result {
    double writeSeconds = 0, readSeconds = 0;
    juce::MemoryBlock bytes;
    bool readOk = false;
};

Result run(const std::vector<float>& pixels, int32_t threads) {
    configureExrThreads(threads);
    Result r;
    double best = 1e30;
    for (int k = 0; k < kRounds; ++k) {
        ExrImageWriter writer({kWidth, kHeight}, static_cast<int32_t>(ExrCompressionType::ZIP), false);
        writer.addLayer("", Veltra::HDR_RGBA, pixels.data(), int64_t(kWidth) * 16, false, true);
        ExrMemoryOStream stream;
        const double t0 = now();
        writer.writeToStream(stream);
        best = std::min(best, now() - t0);
        stream.takeData(r.bytes);
    }
    r.writeSeconds = best;
    best = 1e30;
    std::vector<float> back(pixels.size());
    for (int k = 0; k < kRounds; ++k) {
        const double t0 = now();
        ExrMemoryIStream input(r.bytes.getData(), r.bytes.getSize());
        auto file = openExrInput(input);
        r.readOk = file && readExrPixels(*file, "", back.data(), ExrChannelSet::RGBA);
        best = std::min(best, now() - t0);
    }
    r.readSeconds = best;
    r.readOk = r.readOk && back == pixels;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / ("exr_benchmark_" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::vector<float> pixels = makeImage();
    const double mb = double(pixels.size() * 4) / 1e6;
    std::printf("%u x %u float RGBA, ZIP, %.1f MB of pixels (best of %d)\n", kWidth, kHeight, mb, kRounds);

    const Result one = run(pixels, 0), eight = run(pixels, 8);
    const bool same = one.bytes == eight.bytes;
    std::printf("  %-28s %10s %10s\n", "", "write s", "read s");
    std::printf("  %-28s %10.3f %10.3f\n", "project, 1 thread", one.writeSeconds, one.readSeconds);
    std::printf("  %-28s %10.3f %10.3f\n", "project, 8 threads", eight.writeSeconds, eight.readSeconds);
    std::printf("  8 threads vs 1: write %.2fx, read %.2fx; files %s; read back %s\n", one.writeSeconds / eight.writeSeconds,
                one.readSeconds / eight.readSeconds, same ? "byte-identical" : "DIFFER", one.readOk && eight.readOk ? "exact" : "WRONG");

    // The peer rewrites the same file (its time includes reading it and starting the process).
    if (std::system("command -v oiiotool >/dev/null 2>&1") == 0) {
        const fs::path in = work / "in.exr", out = work / "out.exr";
        std::ofstream(in, std::ios::binary).write(static_cast<const char*>(one.bytes.getData()), std::streamsize(one.bytes.getSize()));
        for (int threads : {1, 8}) {
            const std::string command = "oiiotool --threads " + std::to_string(threads) + " '" + in.string() +
                                        "' --compression zip -d float -o '" + out.string() + "'";
            double best = 1e30;
            for (int k = 0; k < kRounds; ++k) {
                const double t0 = now();
                if (std::system(command.c_str()) != 0) break;
                best = std::min(best, now() - t0);
            }
            std::printf("  %-28s %10.3f  (read and write; project write+read %.3f)\n",
                        (std::string("oiiotool, ") + std::to_string(threads) + (threads == 1 ? " thread" : " threads")).c_str(), best,
                        threads == 1 ? one.writeSeconds + one.readSeconds : eight.writeSeconds + eight.readSeconds);
        }
        fs::remove(in);
        fs::remove(out);
    } else {
        std::printf("  (oiiotool is not installed: the OpenImageIO peer is skipped)\n");
    }
    if (argc <= 1) fs::remove_all(work);
    return same && one.readOk && eight.readOk ? 0 : 1;
}
