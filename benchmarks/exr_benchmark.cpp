// Writing and reading a 3840 x 2160 float RGBA EXR file with ZIP compression on one thread and on 8 (the EXR
// library's global thread count), checking that both files are the same bytes; beside OpenImageIO's
// oiiotool rewriting the same file with 1 and 8 threads when it is installed. Every figure is the median of
// the runs, with how many processors the job had on average (processor time over wall time): on a busy
// machine that, not the code, bounds the speed-up.
//   exr_benchmark [--runs N] [work folder]   (default 5 runs)
// Exit code 1 when the threaded file differs or does not read back.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/ExrImage.h"
#include "imaging/ExrThreads.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kWidth = 3840, kHeight = 2160;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double processorSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a, b, c);
    return text;
}

// Median wall seconds and processors of a job run `runs` times; negative seconds when a run fails.
struct Timing {
    double seconds = 0, processors = 0;
};
template <class F>
Timing timeRuns(int runs, int who, F&& job) {
    std::vector<double> wall, used;
    bool ok = true;
    for (int k = 0; k < runs; ++k) {
        const double c0 = processorSeconds(who), t0 = now();
        ok = job() && ok;
        const double t = now() - t0;
        wall.push_back(t);
        used.push_back(t > 0 ? (processorSeconds(who) - c0) / t : 0);
    }
    return {ok ? median(wall) : -1, median(used)};
}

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
    Timing write, read;
    juce::MemoryBlock bytes;
    bool readOk = false;
};

Result run(const std::vector<float>& pixels, int32_t threads, int runs) {
    configureExrThreads(threads);
    Result r;
    r.write = timeRuns(runs, RUSAGE_SELF, [&] {
        ExrImageWriter writer({kWidth, kHeight}, static_cast<int32_t>(ExrCompressionType::ZIP), false);
        writer.addLayer("", Veltra::HDR_RGBA, pixels.data(), int64_t(kWidth) * 16, false, true);
        ExrMemoryOStream stream;
        const bool ok = writer.writeToStream(stream);
        stream.takeData(r.bytes);
        return ok;
    });
    std::vector<float> back(pixels.size());
    r.readOk = true;
    r.read = timeRuns(runs, RUSAGE_SELF, [&] {
        ExrMemoryIStream input(r.bytes.getData(), r.bytes.getSize());
        auto file = openExrInput(input);
        const bool ok = file && readExrPixels(*file, "", back.data(), ExrChannelSet::RGBA);
        r.readOk = r.readOk && ok;
        return ok;
    });
    r.readOk = r.readOk && back == pixels;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[arg + 1]));
        arg += 2;
    }
    const bool ownFolder = arg >= argc;
    const fs::path work = !ownFolder ? fs::path(argv[arg]) : fs::temp_directory_path() / ("exr_benchmark_" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::vector<float> pixels = makeImage();
    const double mb = double(pixels.size() * 4) / 1e6;
    std::printf("%u x %u float RGBA, ZIP, %.1f MB of pixels (median of %d runs; load average %s)\n", kWidth, kHeight, mb,
                runs, loadAverage().c_str());

    const Result one = run(pixels, 0, runs), eight = run(pixels, 8, runs);
    const bool same = one.bytes == eight.bytes;
    std::printf("  %-28s %10s %10s %12s\n", "", "write s", "read s", "processors");
    for (const Result* r : {&one, &eight})
        std::printf("  %-28s %10.3f %10.3f %5.2f, %5.2f\n", r == &one ? "project, 1 thread" : "project, 8 threads",
                    r->write.seconds, r->read.seconds, r->write.processors, r->read.processors);
    std::printf("  8 threads vs 1: write %.2fx, read %.2fx; files %s; read back %s\n", one.write.seconds / eight.write.seconds,
                one.read.seconds / eight.read.seconds, same ? "byte-identical" : "DIFFER", one.readOk && eight.readOk ? "exact" : "WRONG");

    // The peer rewrites the same file (its time includes reading it and starting the process).
    if (std::system("command -v oiiotool >/dev/null 2>&1") == 0) {
        const fs::path in = work / "in.exr", out = work / "out.exr";
        std::ofstream(in, std::ios::binary).write(static_cast<const char*>(one.bytes.getData()), std::streamsize(one.bytes.getSize()));
        for (int threads : {1, 8}) {
            const std::string command = "oiiotool --threads " + std::to_string(threads) + " '" + in.string() +
                                        "' --compression zip -d float -o '" + out.string() + "'";
            const Timing t = timeRuns(runs, RUSAGE_CHILDREN, [&] { return std::system(command.c_str()) == 0; });
            const Result& ours = threads == 1 ? one : eight;
            std::printf("  %-28s %10.3f  processors %.2f (read and write; project write+read %.3f)\n",
                        (std::string("oiiotool, ") + std::to_string(threads) + (threads == 1 ? " thread" : " threads")).c_str(),
                        t.seconds, t.processors, ours.write.seconds + ours.read.seconds);
        }
        fs::remove(in);
        fs::remove(out);
    } else {
        std::printf("  (oiiotool is not installed: the OpenImageIO peer is skipped)\n");
    }
    if (ownFolder) fs::remove_all(work);
    return same && one.readOk && eight.readOk ? 0 : 1;
}
