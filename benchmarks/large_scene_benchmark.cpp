// Large scenes through the whole program against Blender Cycles: the bundled Cornell box with its sphere made of
// 10^6 and 4x10^6 triangles (a UV sphere of the box's white paint, radius 82.5 on the short block; written as
// one OBJ with the box, which both sides load), 512 x 512, 64 spp, 8 threads, the light a pure emitter.
// Ours: the built program renders a copy of samples/cornell_box/cornell_box.vls whose mesh file is the generated
// OBJ (its analytic sphere removed) on a pseudo-terminal, so that each output line comes as it is written.
// Cycles: large_scene_benchmark_cycles.py in Blender, with --debug-cycles' report.
// Per size and side:
// - load and compile: ours from the program's start to the render's first work (the arrival of "Render
//   finished" less its seconds of rendering), so the program's own start-up is in it (the box alone shows that
//   floor); Cycles the OBJ import plus the render's synchronisation and device update (its total render time
//   less the render time without synchronisation), Blender's start-up not in it;
// - peak memory: the process's maximum resident set (ours the program, Cycles the whole Blender);
// - render rate: samples per second over the seconds of rendering (Cycles' "Path Tracing" time);
// - time to the first sample: from the end of load and compile until every pixel has one sample in the film,
//   the same span on both sides. Ours the rendering seconds of a run at 1 spp: the render clock runs from the
//   first slice's hand-out to the render thread (the launch's set-up, the film slice cleared, the camera
//   launch) until its samples are merged into the film. Cycles from the start of its render time (where its
//   load and compile ends: the render time without synchronisation, less its value, at the log line's
//   timestamp) until its first one-sample batch has run (the timestamp of "Rendered 1 samples"): that takes in
//   the set-up before the batch (its render buffers made and cleared, the kernels' thread data), which the
//   batch's own figure ("Rendered 1 samples in ...", printed beside) leaves out while ours counts its own.
//   large_scene_benchmark [--triangles 1000000,4000000] [--size N] [--spp N] [--threads N] [--program veltra]
//                         [--scene file.vls] [--cycles script] [--skip-cycles 1] [--keep folder]
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979323846;

struct Options {
    std::vector<uint64_t> triangles = {1000000, 4000000};
    std::string scene = VELTRA_SAMPLES_FOLDER "/cornell_box/cornell_box.vls";
    std::string program = VELTRA_PROGRAM_PATH;
    std::string cycles = VELTRA_BENCHMARK_FOLDER "/large_scene_benchmark_cycles.py";
    uint32_t size = 512, spp = 64;
    unsigned threads = 8;
    bool withCycles = true;
    std::string keep;  // a folder to keep the work in, instead of a temporary one
};

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string loadAverage() {
    std::string text = readText("/proc/loadavg");
    const size_t third = text.find(' ', text.find(' ', text.find(' ') + 1) + 1);
    return text.substr(0, third);
}

// ---- the mesh generator ----

struct SphereSize {
    uint32_t segments = 0, rings = 0;
    uint64_t triangles() const { return 2ull * segments * (rings - 1); }
};

// Twice as many segments as rings, about the triangle count asked for.
SphereSize sphereFor(uint64_t triangles) {
    SphereSize s;
    s.rings = std::max<uint32_t>(3, uint32_t(std::lround(std::sqrt(double(triangles) / 4.0) + 0.5)));
    s.segments = std::max<uint32_t>(3, uint32_t(std::lround(double(triangles) / (2.0 * (s.rings - 1)))));
    return s;
}

void appendFloat(std::string& out, double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, float(value)).ptr;
    out.append(buffer, end);
}

void appendIndex(std::string& out, uint64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// The box's OBJ text as it stands, then the sphere as object "sphere" of material "white": poles and rings of
// vertices, triangles counter-clockwise seen from outside. False when a file cannot be read or written.
bool writeLargeBox(const fs::path& boxObj, const fs::path& out, const SphereSize& s) {
    const std::string box = readText(boxObj);
    if (box.empty()) {
        std::fprintf(stderr, "large_scene_benchmark: could not read %s\n", boxObj.c_str());
        return false;
    }
    uint64_t boxVertices = 0;
    std::istringstream lines(box);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("v ", 0) == 0) ++boxVertices;
    constexpr double kRadius = 82.5, kCentre[3] = {185.5, 165.0 + 82.5, 169.0};
    std::string text = box;
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += "\no sphere\nusemtl white\n";
    text.reserve(text.size() + size_t(s.triangles()) * 40);
    auto vertex = [&](double theta, double phi) {
        text += "v ";
        appendFloat(text, kCentre[0] + kRadius * std::sin(theta) * std::cos(phi));
        text += ' ';
        appendFloat(text, kCentre[1] + kRadius * std::cos(theta));
        text += ' ';
        appendFloat(text, kCentre[2] + kRadius * std::sin(theta) * std::sin(phi));
        text += '\n';
    };
    vertex(0, 0);  // the top pole, then rings 1 .. rings-1, then the bottom pole
    for (uint32_t ring = 1; ring < s.rings; ++ring)
        for (uint32_t segment = 0; segment < s.segments; ++segment)
            vertex(kPi * ring / s.rings, 2.0 * kPi * segment / s.segments);
    vertex(kPi, 0);
    const uint64_t top = boxVertices + 1, bottom = top + 1 + uint64_t(s.rings - 1) * s.segments;
    auto at = [&](uint32_t ring, uint32_t segment) {  // ring 1 .. rings-1
        return top + 1 + uint64_t(ring - 1) * s.segments + segment % s.segments;
    };
    auto face = [&](uint64_t a, uint64_t b, uint64_t c) {
        text += "f ";
        appendIndex(text, a);
        text += ' ';
        appendIndex(text, b);
        text += ' ';
        appendIndex(text, c);
        text += '\n';
    };
    // Seen from outside, increasing phi runs clockwise about +y looking down: (pole, next, this) is
    // counter-clockwise.
    for (uint32_t j = 0; j < s.segments; ++j) face(top, at(1, j + 1), at(1, j));
    for (uint32_t ring = 1; ring + 1 < s.rings; ++ring)
        for (uint32_t j = 0; j < s.segments; ++j) {
            face(at(ring, j), at(ring, j + 1), at(ring + 1, j + 1));
            face(at(ring, j), at(ring + 1, j + 1), at(ring + 1, j));
        }
    for (uint32_t j = 0; j < s.segments; ++j) face(bottom, at(s.rings - 1, j), at(s.rings - 1, j + 1));
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(text.data(), std::streamsize(text.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "large_scene_benchmark: could not write %s\n", out.c_str());
        return false;
    }
    return true;
}

// The scene our program renders: the sample scene with the light a pure emitter (its diffuse colour black, as
// Cycles' light is) and without the analytic sphere, in a folder of its own beside the given OBJ (written as the
// scene's mesh file) and a copy of the MTL. Empty when the sample scene is not as expected.
std::string writeOurScene(const Options& o, const fs::path& folder, const fs::path& obj) {
    std::string text = readText(o.scene);
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
        return true;
    };
    const size_t light = text.find("<pin name='light'");
    const std::string value = "<attr name='value' type='8'>";
    const size_t diffuse = light == std::string::npos ? light : text.find("<pin name='diffuse'>", light);
    const size_t at = diffuse == std::string::npos ? diffuse : text.find(value, diffuse);
    const size_t end = at == std::string::npos ? at : text.find("</attr>", at);
    const bool sphereRemoved =
        replace("<attr name='sphereCenters' type='8' arrayId='207'>185.5 247.5 169</attr>",
                "<attr name='sphereCenters' type='8' arrayId='205'></attr>") &&
        replace("<attr name='sphereRadiuses' type='6' arrayId='208'>82.5</attr>",
                "<attr name='sphereRadiuses' type='6' arrayId='205'></attr>") &&
        replace("<attr name='sphereMaterialIndices' type='2' arrayId='209'>0</attr>",
                "<attr name='sphereMaterialIndices' type='2' arrayId='205'></attr>");
    if (end == std::string::npos || !sphereRemoved) {
        std::fprintf(stderr, "large_scene_benchmark: %s is not the sample scene this benchmark edits\n",
                     o.scene.c_str());
        return {};
    }
    text.replace(at + value.size(), end - at - value.size(), "0 0 0");
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path samples = fs::path(o.scene).parent_path();
    fs::copy_file(samples / "cornell_box.mtl", folder / "cornell_box.mtl", fs::copy_options::overwrite_existing,
                  error);
    if (!error) fs::copy_file(obj, folder / "cornell_box.obj", fs::copy_options::overwrite_existing, error);
    const fs::path scene = folder / "cornell_box.vls";
    std::ofstream out(scene, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (error || !out) {
        std::fprintf(stderr, "large_scene_benchmark: could not write the scene in %s\n", folder.c_str());
        return {};
    }
    return scene.string();
}

// ---- running a process ----

struct Line {
    double seconds;  // since the process started
    std::string text;
};

struct ProcessRun {
    int status = -1;  // the exit status, -1 when it did not end normally
    double wallSeconds = 0;
    double peakMegabytes = 0;
    std::vector<Line> lines;  // its output, split at line feeds and carriage returns
};

// Runs argv with the extra environment; its standard output and error go to a pseudo-terminal (the program
// then writes its progress and flushes every line) or, with a log file, to that file.
ProcessRun runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                      const std::string& logFile = {}) {
    ProcessRun run;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    int master = -1;
    pid_t pid;
    if (logFile.empty()) {
        pid = forkpty(&master, nullptr, nullptr, nullptr);
    } else {
        pid = fork();
    }
    if (pid < 0) {
        std::perror("large_scene_benchmark: fork");
        return run;
    }
    if (pid == 0) {
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        const int input = open("/dev/null", O_RDONLY);
        if (input >= 0) dup2(input, 0);
        if (!logFile.empty()) {
            const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log < 0) _exit(126);
            dup2(log, 1), dup2(log, 2);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    if (master >= 0) {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;  // EIO once the child has closed its side
            const double now = std::chrono::duration<double>(Clock::now() - start).count();
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] == '\n' || buffer[i] == '\r') {
                    if (!pending.empty()) run.lines.push_back({now, pending});
                    pending.clear();
                } else {
                    pending += buffer[i];
                }
            }
        }
        if (!pending.empty())
            run.lines.push_back({std::chrono::duration<double>(Clock::now() - start).count(), pending});
        close(master);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakMegabytes = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// ---- our side ----

struct Figures {
    bool ok = false;
    double loadSeconds = 0, peakMegabytes = 0, samplesPerSecond = 0, firstSampleSeconds = 0;
    double firstBatchSeconds = 0;  // Cycles: its first one-sample batch alone
};

struct OurRender {
    bool ok = false;
    double renderStart = 0, renderSeconds = 0, peakMegabytes = 0;
};

OurRender renderOurs(const Options& o, const std::string& scene, const fs::path& work, uint32_t spp) {
    OurRender r;
    const fs::path home = work / "home";
    std::error_code error;
    fs::create_directories(home, error);
    const ProcessRun run = runProcess(
        {o.program, scene, "--target-node", "cornell", "--samples", std::to_string(spp), "--film-width",
         std::to_string(o.size), "--film-height", std::to_string(o.size), "--output-exr",
         (work / "veltra.exr").string(), "--exit", "-v"},
        {"HOME=" + home.string(), "VELTRA_CPU_THREADS=" + std::to_string(o.threads)});
    for (const Line& line : run.lines) {
        unsigned width = 0, height = 0, samples = 0;
        double seconds = 0;
        if (std::sscanf(line.text.c_str(), "Render finished: %u x %u pixels, %u spp in %lf s", &width, &height,
                        &samples, &seconds) == 4 &&
            samples == spp && seconds > 0) {
            r.ok = run.status == 0;
            r.renderSeconds = seconds;
            r.renderStart = line.seconds - seconds;
        }
    }
    r.peakMegabytes = run.peakMegabytes;
    if (!r.ok) {
        std::printf("VeltraRender: the render failed (exit status %d, %.1f s); its last lines:\n", run.status,
                    run.wallSeconds);
        for (size_t i = run.lines.size() > 8 ? run.lines.size() - 8 : 0; i < run.lines.size(); ++i)
            std::printf("  %s\n", run.lines[i].text.c_str());
    }
    return r;
}

Figures measureOurs(const Options& o, const std::string& scene, const fs::path& work) {
    Figures f;
    const OurRender full = renderOurs(o, scene, work, o.spp);
    if (!full.ok) return f;
    const OurRender first = renderOurs(o, scene, work, 1);
    if (!first.ok) return f;
    f.ok = true;
    f.loadSeconds = full.renderStart;
    f.peakMegabytes = full.peakMegabytes;
    f.samplesPerSecond = double(o.size) * o.size * o.spp / full.renderSeconds;
    f.firstSampleSeconds = first.renderSeconds;
    return f;
}

// ---- Cycles ----

// The time of day of a line of the Cycles log ("I1231 00:51:56.376953 27905 path_trace.cpp:404] ..."), in
// seconds, if the line carries one.
std::optional<double> logLineSeconds(const std::string& line) {
    unsigned hours = 0, minutes = 0;
    double seconds = 0;
    const size_t space = line.find(' ');
    if (line.empty() || line[0] != 'I' || space == std::string::npos ||
        std::sscanf(line.c_str() + space + 1, "%u:%u:%lf", &hours, &minutes, &seconds) != 3)
        return std::nullopt;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

// The number after a marker in a line of the log, if any.
std::optional<double> numberAfter(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    if (at == std::string::npos) return std::nullopt;
    double value = 0;
    if (std::sscanf(text.c_str() + at + marker.size(), "%lf", &value) != 1) return std::nullopt;
    return value;
}

Figures measureCycles(const Options& o, const fs::path& obj, const fs::path& work) {
    Figures f;
    const fs::path log = work / "blender.log";
    const ProcessRun run = runProcess(
        {"/usr/bin/blender", "-b", "--factory-startup", "--debug-cycles", "--python-exit-code", "1", "--python",
         o.cycles, "--", obj.string(), (work / "cycles.exr").string(), std::to_string(o.size), std::to_string(o.spp),
         std::to_string(o.threads)},
        {}, log.string());
    std::optional<double> import, total, withoutSync, pathTracing, firstBatch, renderStart, firstBatchEnd;
    std::istringstream lines(readText(log));
    bool pathTracingReport = false;
    for (std::string line; std::getline(lines, line);) {
        if (!import) import = numberAfter(line, "Cycles import seconds: ");
        if (!total) total = numberAfter(line, "Total render time: ");
        if (!withoutSync) {
            withoutSync = numberAfter(line, "Render time (without synchronization): ");
            const std::optional<double> at = logLineSeconds(line);
            if (withoutSync && at) renderStart = *at - *withoutSync;
        }
        if (!firstBatch && line.find("path_trace.cpp") != std::string::npos) {
            // "Rendered 1 samples in 0.159295 seconds (...)"
            unsigned samples = 0;
            double seconds = 0;
            const size_t at = line.find("Rendered ");
            if (at != std::string::npos &&
                std::sscanf(line.c_str() + at, "Rendered %u samples in %lf seconds", &samples, &seconds) == 2 &&
                samples == 1) {
                firstBatch = seconds;
                firstBatchEnd = logLineSeconds(line);
            }
        }
        if (line.find("Full path tracing report") != std::string::npos) pathTracingReport = true;
        if (pathTracingReport && !pathTracing) {
            std::istringstream words(line);
            std::string a, b;
            double seconds = 0;
            if (words >> a >> b >> seconds && a == "Path" && b == "Tracing") pathTracing = seconds;
        }
    }
    if (run.status != 0 || !import || !total || !withoutSync || !pathTracing) {
        std::printf("Cycles: no figures (Blender ended with %d; its log %s lacks a figure)\n", run.status,
                    log.c_str());
        return f;
    }
    f.ok = true;
    f.loadSeconds = *import + (*total - *withoutSync);
    f.peakMegabytes = run.peakMegabytes;
    f.samplesPerSecond = double(o.size) * o.size * o.spp / *pathTracing;
    f.firstBatchSeconds = firstBatch.value_or(-1);
    if (firstBatchEnd && renderStart) {
        double span = *firstBatchEnd - *renderStart;
        if (span < -43200.0) span += 86400.0;  // the render crossed midnight
        f.firstSampleSeconds = span;
    } else {
        f.firstSampleSeconds = -1;
    }
    return f;
}

void printRow(const char* what, double ours, double cycles, const char* unit, bool higherIsBetter, int digits) {
    const double ratio = higherIsBetter ? ours / cycles : cycles / ours;
    std::printf("  %-22s VeltraRender %10.*f %-10s Cycles %10.*f %-10s ours/Cycles %6.3f  %s\n", what, digits, ours,
                unit, digits, cycles, unit, ours / cycles, ratio >= 1.0 ? "(ahead)" : "(BEHIND)");
}

std::vector<uint64_t> parseCounts(const std::string& text) {
    std::vector<uint64_t> counts;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const uint64_t n = std::strtoull(item.c_str(), nullptr, 10);
        if (n > 0) counts.push_back(n);
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "large_scene_benchmark: %s needs a value\n", flag.c_str());
            return 2;
        }
        const std::string value = argv[i + 1];
        if (flag == "--triangles") o.triangles = parseCounts(value);
        else if (flag == "--size") o.size = uint32_t(std::atoi(value.c_str()));
        else if (flag == "--spp") o.spp = uint32_t(std::atoi(value.c_str()));
        else if (flag == "--threads") o.threads = unsigned(std::atoi(value.c_str()));
        else if (flag == "--program") o.program = value;
        else if (flag == "--scene") o.scene = value;
        else if (flag == "--cycles") o.cycles = value;
        else if (flag == "--skip-cycles") o.withCycles = std::atoi(value.c_str()) == 0;
        else if (flag == "--keep") o.keep = value;
        else {
            std::fprintf(stderr, "large_scene_benchmark: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (o.triangles.empty() || o.size == 0 || o.spp == 0 || o.threads == 0) {
        std::fprintf(stderr, "large_scene_benchmark: --triangles, --size, --spp and --threads must be positive\n");
        return 2;
    }
    if (o.withCycles && access("/usr/bin/blender", X_OK) != 0) {
        std::printf("Cycles: not run: /usr/bin/blender is missing (Debian's blender, installed by scripts/setup.sh "
                    "bench)\n");
        o.withCycles = false;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    fs::path work;
    if (o.keep.empty()) {
        char pattern[] = "/tmp/large_scene_benchmark.XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            std::perror("large_scene_benchmark: mkdtemp");
            return 1;
        }
        work = pattern;
    } else {
        work = o.keep;
        std::error_code error;
        fs::create_directories(work, error);
    }
    struct RemoveWork {
        fs::path path;
        ~RemoveWork() {
            std::error_code ignored;
            if (!path.empty()) fs::remove_all(path, ignored);
        }
    } removeWork{o.keep.empty() ? work : fs::path()};

    std::printf("%u x %u, %u spp, %u threads; load average %s\n", o.size, o.size, o.spp, o.threads,
                loadAverage().c_str());
    const fs::path boxObj = fs::path(o.scene).parent_path() / "cornell_box.obj";
    // The program's own start-up and the box's load: the floor under our load-and-compile figures.
    {
        const std::string scene = writeOurScene(o, work / "box", boxObj);
        if (scene.empty()) return 1;
        const OurRender box = renderOurs(o, scene, work, 1);
        if (!box.ok) return 1;
        std::printf("VeltraRender, the box alone: start-up and load %.3f s, peak memory %.0f MB\n", box.renderStart,
                    box.peakMegabytes);
    }
    int result = 0;
    for (const uint64_t asked : o.triangles) {
        const SphereSize sphere = sphereFor(asked);
        const fs::path obj = work / "large_box.obj";
        const auto written = Clock::now();
        if (!writeLargeBox(boxObj, obj, sphere)) return 1;
        // Blender reads the materials from the MTL beside the OBJ.
        std::error_code error;
        fs::copy_file(boxObj.parent_path() / "cornell_box.mtl", work / "cornell_box.mtl",
                      fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "large_scene_benchmark: could not copy the MTL: %s\n", error.message().c_str());
            return 1;
        }
        std::printf("\nsphere of %llu triangles (%u segments, %u rings), %.0f MB of OBJ written in %.2f s; load "
                    "average %s\n",
                    static_cast<unsigned long long>(sphere.triangles()), sphere.segments, sphere.rings,
                    double(fs::file_size(obj)) / 1e6,
                    std::chrono::duration<double>(Clock::now() - written).count(), loadAverage().c_str());
        const std::string scene = writeOurScene(o, work / "scene", obj);
        if (scene.empty()) return 1;
        const Figures ours = measureOurs(o, scene, work);
        if (!ours.ok) {
            result = 1;
            continue;
        }
        std::printf("  VeltraRender: load and compile %.3f s, peak memory %.0f MB, %.3f M samples/s, first sample "
                    "%.3f s\n",
                    ours.loadSeconds, ours.peakMegabytes, ours.samplesPerSecond * 1e-6, ours.firstSampleSeconds);
        if (!o.withCycles) continue;
        const Figures cycles = measureCycles(o, obj, work);
        if (!cycles.ok) continue;
        printRow("load and compile", ours.loadSeconds, cycles.loadSeconds, "s", false, 3);
        printRow("peak memory", ours.peakMegabytes, cycles.peakMegabytes, "MB", false, 0);
        printRow("render rate", ours.samplesPerSecond * 1e-6, cycles.samplesPerSecond * 1e-6, "M samples/s", true, 3);
        if (cycles.firstSampleSeconds > 0)
            printRow("time to first sample", ours.firstSampleSeconds, cycles.firstSampleSeconds, "s", false, 3);
        else
            std::printf("  time to first sample: Cycles reported no one-sample batch with its render start\n");
        if (cycles.firstBatchSeconds > 0)
            std::printf("  Cycles' first one-sample batch alone: %.3f s\n", cycles.firstBatchSeconds);
        std::printf("  load average after the pair: %s\n", loadAverage().c_str());
    }
    return result;
}
