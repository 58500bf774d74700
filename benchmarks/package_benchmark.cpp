// Compression ratio and speed of the rolz codec and of packages (the container with lz4 and rolz chunks,
// on 1 and, by default, 8 threads) beside the command-line compressors and tar pipelines, on inputs it builds itself:
// a text and binary corpus from the installed documentation and libraries (about 100 MB), 10 MB of scene
// XML and 20 MB of float mesh arrays. Every figure is wall time of the whole job (process start-up
// included for the tools), run back to back; with --runs N each job runs N times in a row and the table
// gives the medians. The checks of the thread speed-ups also give how many processors the jobs had on
// average (processor time over wall time): on a busy machine that, not the code, bounds them; the
// single-thread checks also compare the speeds per processor second.
//   package_benchmark [--runs N] [--threads N] [--inputs LIST] [--jobs LIST] [work folder]
//     --runs N       each job N times in a row (default 1)
//     --threads N    threads of the threaded package rows (default 8)
//     --inputs LIST  comma-separated inputs to build and measure: corpus, xml, mesh (default all)
//     --jobs LIST    comma-separated jobs: rolz (the rolz stream), rolz-package, lz4-package, peers (the tools
//                    and tar pipelines), or a peer's name such as "xz -6" or "tar + zstd -19" (default all)
//   The work folder defaults to a folder under the system's temporary folder. A folder given is cleared first,
//   so it must be new, empty or one this benchmark made before.
// Exit code 1 when a round trip fails or the threaded container output differs from the single-threaded.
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
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/base/mStream.h"
#include "package/container/TarqReader.h"
#include "package/container/TarqWriter.h"
#include "package/rolz/mFastCodec.h"

namespace fs = std::filesystem;

namespace {

// The container's codec settings.
constexpr int32_t kWindow = 16 << 20;
constexpr int32_t kLevel = 512;
constexpr uint64_t kChunkSize = 4 << 20;

using Bytes = std::vector<uint8_t>;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Processor seconds of this process (all its threads) or of its finished children.
double processorSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a, b, c);
    return text;
}

Bytes readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An input: its files below a folder (for the container and tar) and all of them concatenated (for the
// single-stream compressors).
struct Input {
    std::string name;
    fs::path folder;
    std::vector<std::string> files;  // relative to folder, in order
    fs::path joined;
    uint64_t bytes = 0;
};

void addFile(Input& in, const std::string& name, const Bytes& bytes, std::ofstream& joined) {
    writeFile(in.folder / name, bytes);
    joined.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    in.files.push_back(name);
    in.bytes += bytes.size();
}

// Regular files below root in name order, filtered, until the total reaches limit (each at most cap bytes).
void collect(Input& in, std::ofstream& joined, const char* root, const char* prefix, uint64_t limit, uint64_t cap,
             const std::function<bool(const fs::path&)>& wanted) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_symlink() || !it->is_regular_file()) continue;
        if (wanted(it->path())) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    uint64_t total = 0;
    std::set<uint64_t> seen;  // packages install the same files many times over: each content once
    for (const fs::path& p : found) {
        if (total >= limit) break;
        Bytes b = readFile(p);
        if (b.empty()) continue;
        uint64_t hash = 14695981039346656037ull;
        for (uint8_t x : b) hash = (hash ^ x) * 1099511628211ull;
        if (!seen.insert(hash).second) continue;
        if (b.size() > cap) b.resize(cap);
        if (b.size() > limit - total) b.resize(limit - total);
        total += b.size();
        addFile(in, std::string(prefix) + "/" + std::to_string(in.files.size()) + "_" + p.filename().string(), b, joined);
    }
}

Input makeCorpus(const fs::path& work) {
    Input in{"corpus", work / "corpus", {}, work / "corpus.bin", 0};
    std::ofstream joined(in.joined, std::ios::binary);
    // Plain documentation (already compressed files would only test the container's pass-through).
    collect(in, joined, "/usr/share/doc", "text", 50u << 20, 4u << 20, [](const fs::path& p) {
        const std::string e = p.extension().string();
        return e != ".gz" && e != ".xz" && e != ".bz2" && e != ".zst" && e != ".png" && e != ".jpg";
    });
    collect(in, joined, "/usr/lib/x86_64-linux-gnu", "bin", 50u << 20, 4u << 20, [](const fs::path& p) {
        return p.filename().string().find(".so") != std::string::npos;
    });
    return in;
}

// Scene XML: nested nodes with attributes, transforms and number lists, as a scene file holds them.
Input makeXml(const fs::path& work) {
    Input in{"xml", work / "xml", {}, work / "xml.bin", 0};
    std::ofstream joined(in.joined, std::ios::binary);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-100.0, 100.0);
    const char* kinds[] = {"Mesh", "Material", "Light", "Camera", "Texture", "Transform", "Instance"};
    for (int f = 0; f < 10; ++f) {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene version=\"7\">\n";
        for (int n = 0; text.size() < (1u << 20); ++n) {
            const char* kind = kinds[random() % 7];
            char line[512];
            std::snprintf(line, sizeof line, "  <node id=\"%d\" type=\"%s\" name=\"%s_%d\" enabled=\"%s\">\n", n, kind,
                          kind, int(random() % 5000), random() % 4 ? "true" : "false");
            text += line;
            std::snprintf(line, sizeof line,
                          "    <attribute name=\"transform\" type=\"matrix\">%.6f %.6f %.6f %.6f 0 1 0 0 0 0 1 0 "
                          "%.3f %.3f %.3f 1</attribute>\n",
                          std::cos(value(random)), std::sin(value(random)), 0.0, 0.0, value(random), value(random),
                          value(random));
            text += line;
            for (int a = int(random() % 4); a >= 0; --a) {
                std::snprintf(line, sizeof line, "    <attribute name=\"param%d\" type=\"float\">%.4f</attribute>\n",
                              int(random() % 40), value(random));
                text += line;
            }
            std::snprintf(line, sizeof line, "    <link pin=\"input%d\" target=\"%d\"/>\n  </node>\n",
                          int(random() % 8), int(random() % (n + 1)));
            text += line;
        }
        text += "</scene>\n";
        addFile(in, "scene" + std::to_string(f) + ".xml", Bytes(text.begin(), text.end()), joined);
    }
    return in;
}

// Float arrays of triangle meshes: positions, normals and texture coordinates of displaced grids.
Input makeMesh(const fs::path& work) {
    Input in{"mesh", work / "mesh", {}, work / "mesh.bin", 0};
    std::ofstream joined(in.joined, std::ios::binary);
    const int n = 400;  // grid vertices per side: 20 MB in all
    for (int m = 0; m < 4; ++m) {
        std::vector<float> positions, normals, uvs;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float u = float(x) / float(n - 1), v = float(y) / float(n - 1);
                const float h = 0.1f * std::sin(float(m + 3) * 6.2831853f * u) * std::cos(float(m + 2) * 6.2831853f * v);
                positions.insert(positions.end(), {u * 10.0f, h, v * 10.0f});
                float nx = -std::cos(u * 9.0f) * 0.3f, nz = -std::sin(v * 7.0f) * 0.3f;
                const float len = std::sqrt(nx * nx + 1.0f + nz * nz);
                normals.insert(normals.end(), {nx / len, 1.0f / len, nz / len});
                uvs.insert(uvs.end(), {u, v});
            }
        // Named by what they hold: positions and normals have the same size, and a name from the size
        // alone made the normals replace the positions in the folder that the container and tar read.
        const std::pair<const char*, const std::vector<float>*> arrays[] = {
            {"positions", &positions}, {"normals", &normals}, {"uvs", &uvs}};
        for (const auto& [kind, array] : arrays) {
            Bytes b(array->size() * 4);
            std::memcpy(b.data(), array->data(), b.size());
            addFile(in, "mesh" + std::to_string(m) + "_" + kind + ".f32", b, joined);
        }
    }
    return in;
}

struct Row {
    std::string name;
    bool peer = false;
    bool ok = true;
    uint64_t stored = 0;
    double compressSeconds = 0, decompressSeconds = 0;
    double compressProcessors = 0, decompressProcessors = 0;  // processor time over wall time
};

// Times a job: its wall seconds, and how many processors it had on average into *processors.
template <class F>
double timedJob(int who, double* processors, F&& job) {
    const double c0 = processorSeconds(who), t0 = now();
    const bool ok = job();
    const double wall = now() - t0;
    *processors = wall > 0 ? (processorSeconds(who) - c0) / wall : 0;
    return ok ? wall : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// The job run `runs` times in a row: the medians of its times, ok when every run was.
template <class F>
Row repeated(int runs, F&& once) {
    std::vector<double> c, d, cp, dp;
    Row r;
    bool ok = true;
    for (int k = 0; k < runs; ++k) {
        r = once();
        ok = ok && r.ok;
        c.push_back(r.compressSeconds);
        d.push_back(r.decompressSeconds);
        cp.push_back(r.compressProcessors);
        dp.push_back(r.decompressProcessors);
    }
    r.ok = ok;
    r.compressSeconds = median(c);
    r.decompressSeconds = median(d);
    r.compressProcessors = median(cp);
    r.decompressProcessors = median(dp);
    return r;
}

bool haveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its wall time, or a negative value when it fails.
double timed(const std::string& command, double* processors) {
    return timedJob(RUSAGE_CHILDREN, processors, [&] { return std::system(command.c_str()) == 0; });
}

std::string quoted(const fs::path& p) {
    std::string q(1, '\'');
    q.append(p.string());
    q.push_back('\'');
    return q;
}

std::optional<Row> toolRow(const Input& in, const fs::path& work, const char* name, const char* tool,
                           const std::string& compress, const std::string& decompress) {
    if (!haveTool(tool)) {
        std::printf("  (%s is not installed: %s skipped)\n", tool, name);
        return std::nullopt;
    }
    const fs::path out = work / "peer.out";
    Row r{name, true};
    r.compressSeconds = timed(compress + " < " + quoted(in.joined) + " > " + quoted(out), &r.compressProcessors);
    r.decompressSeconds = timed(decompress + " < " + quoted(out) + " > /dev/null", &r.decompressProcessors);
    r.ok = r.compressSeconds >= 0 && r.decompressSeconds >= 0;
    r.stored = fs::exists(out) ? fs::file_size(out) : 0;
    fs::remove(out);
    return r;
}

std::optional<Row> tarRow(const Input& in, const fs::path& work, const char* name, const char* tool,
                          const std::string& compress, const std::string& decompress) {
    if (!haveTool("tar") || !haveTool(tool)) {
        std::printf("  (tar or %s is not installed: %s skipped)\n", tool, name);
        return std::nullopt;
    }
    const fs::path out = work / "peer.tar";
    Row r{name, true};
    r.compressSeconds = timed("tar -C " + quoted(in.folder) + " -cf - . | " + compress + " > " + quoted(out),
                              &r.compressProcessors);
    r.decompressSeconds = timed(decompress + " < " + quoted(out) + " | tar -xOf - > /dev/null", &r.decompressProcessors);
    r.ok = r.compressSeconds >= 0 && r.decompressSeconds >= 0;
    r.stored = fs::exists(out) ? fs::file_size(out) : 0;
    fs::remove(out);
    return r;
}

// The rolz codec at the container's settings on the joined input, as one stream.
Row rolzRow(const Input& in) {
    const Bytes input = readFile(in.joined);
    Row r{"rolz stream"};
    mReallocMemoryStream* out = new mReallocMemoryStream();
    double t0 = now(), c0 = processorSeconds(RUSAGE_SELF);
    {
        mFastCodecWriter writer(out, kWindow, kLevel, true, false);
        writer.write(input.data(), input.size());
    }
    r.compressSeconds = now() - t0;
    r.compressProcessors = (processorSeconds(RUSAGE_SELF) - c0) / r.compressSeconds;
    const Bytes stream(out->buffer(), out->buffer() + out->size());
    out->Release();
    r.stored = stream.size();
    Bytes back(input.size());
    t0 = now();
    c0 = processorSeconds(RUSAGE_SELF);
    {
        mFastCodecReader reader(mFastCodecReader::Adopt,
                                new mSimpleMemoryStream(const_cast<uint8_t*>(stream.data()), int64_t(stream.size())),
                                kWindow, true, false);
        reader.read(back.data(), back.size());
    }
    r.decompressSeconds = now() - t0;
    r.decompressProcessors = (processorSeconds(RUSAGE_SELF) - c0) / r.decompressSeconds;
    r.ok = back == input;
    return r;
}

// A package of the input's files as entries, with chunks of the codec, written and read on threads.
Row containerRow(const Input& in, const fs::path& work, const char* codec, int32_t threads, Bytes* fileBytes) {
    char name[64];
    std::snprintf(name, sizeof name, "package %s %d thread%s", codec, threads, threads == 1 ? "" : "s");
    Row r{name};
    const fs::path file = work / "package.tarq";
    std::vector<Bytes> contents;
    // The names a loader asks for, made before any timing: building them is the caller's work.
    std::vector<mString> names;
    for (const std::string& f : in.files) {
        contents.push_back(readFile(in.folder / f));
        names.emplace_back(f.c_str());
    }

    double t0 = now(), c0 = processorSeconds(RUSAGE_SELF);
    mFileStream* stream = mOpenFileStream(mString(file.c_str()), M_STREAM_WRITE | M_STREAM_CREATE | M_STREAM_TRUNCATE);
    mTarqWriter* w = stream ? mTarqWriter::create(stream, nullptr,
                                                  TARQ_INDEX_LAST | TARQ_CHUNK_TABLE | TARQ_ENTRY_TABLE)
                            : nullptr;
    if (!w) {
        r.ok = false;
        return r;
    }
    w->setThreadCount(threads);
    w->addSegment(mString("file"), TARQ_SEGMENT_DEFAULT);
    w->setSegmentCodec(mString(codec), kChunkSize, kWindow, 0);
    for (size_t i = 0; i < in.files.size(); ++i) {
        TarqSegmentInfo* e = w->addEntry(names[i], 0, false);
        myTarqWriterStream* s = w->openEntryStream(e, TARQ_CHUNK_INDEXED);
        s->write(contents[i].data(), contents[i].size());
        s->Release();
    }
    r.ok = w->close() > 0;
    w->Release();
    r.compressSeconds = now() - t0;
    r.compressProcessors = (processorSeconds(RUSAGE_SELF) - c0) / r.compressSeconds;
    r.stored = fs::file_size(file);
    if (fileBytes) *fileBytes = readFile(file);

    // One pass over every entry: timed, the bytes go nowhere (as the peers' pipelines write to /dev/null);
    // untimed, they are compared with the input. The caller's buffer is made (and its pages faulted in)
    // before the timed pass, as a loader keeps the one it reads into.
    Bytes buffer(1 << 20);
    auto readBack = [&](bool compare) {
        mFileStream* input = mOpenFileStream(mString(file.c_str()), M_STREAM_READ);
        mTarqReader* reader = input ? mTarqReader::open(input, 64 << 20) : nullptr;
        if (!reader) return false;
        reader->setThreadCount(threads);
        bool same = true;
        for (size_t i = 0; i < in.files.size(); ++i) {
            myTarqReaderStream* s = reader->openEntryStream(reader->findEntry(names[i], 0));
            uint64_t at = 0;
            for (uint64_t n; s && (n = s->read(buffer.data(), buffer.size())) > 0; at += n)
                same = same && (!compare || (at + n <= contents[i].size() &&
                                             std::memcmp(buffer.data(), contents[i].data() + at, n) == 0));
            same = same && s && at == contents[i].size();
            if (s) s->Release();
        }
        reader->Release();
        return same;
    };
    t0 = now();
    c0 = processorSeconds(RUSAGE_SELF);
    bool same = readBack(false);
    r.decompressSeconds = now() - t0;
    r.decompressProcessors = (processorSeconds(RUSAGE_SELF) - c0) / r.decompressSeconds;
    same = same && readBack(true);
    r.ok = r.ok && same;
    fs::remove(file);
    return r;
}

struct Best {
    double ratio = 0, compress = 0, decompress = 0;
};

void printTable(const Input& in, const std::vector<Row>& rows) {
    const double mb = double(in.bytes) / 1e6;
    Best best;
    for (const Row& r : rows)
        if (r.peer && r.ok) {
            best.ratio = std::max(best.ratio, double(in.bytes) / double(r.stored));
            best.compress = std::max(best.compress, mb / r.compressSeconds);
            best.decompress = std::max(best.decompress, mb / r.decompressSeconds);
        }
    std::printf("\n%s: %zu files, %.1f MB\n", in.name.c_str(), in.files.size(), mb);
    std::printf("  %-26s %8s %12s %10s %10s   %-22s\n", "", "ratio", "bytes", "comp MB/s", "dec MB/s",
                "to best peer (r, c, d)");
    for (const Row& r : rows) {
        const double ratio = double(in.bytes) / double(r.stored), c = mb / r.compressSeconds, d = mb / r.decompressSeconds;
        std::printf("  %-26s %8.3f %12llu %10.2f %10.2f   %5.3f %6.3f %6.3f%s\n", r.name.c_str(), ratio,
                    static_cast<unsigned long long>(r.stored), c, d, best.ratio > 0 ? ratio / best.ratio : 0,
                    best.compress > 0 ? c / best.compress : 0, best.decompress > 0 ? d / best.decompress : 0,
                    r.ok ? "" : "  FAILED");
    }
}

const Row* find(const std::vector<Row>& rows, const std::string& name) {
    for (const Row& r : rows)
        if (r.name == name && r.ok) return &r;
    return nullptr;
}

// "project / peer" of a figure where larger is better.
// With processors, also how many processors each side had on average.
void check(const char* what, const Row* ours, const Row* peer, bool decompress, const Input& in,
           bool processors = false) {
    if (!ours || !peer) {
        std::printf("  %-58s (not measured)\n", what);
        return;
    }
    const double mb = double(in.bytes) / 1e6;
    const double a = mb / (decompress ? ours->decompressSeconds : ours->compressSeconds);
    const double b = mb / (decompress ? peer->decompressSeconds : peer->compressSeconds);
    char used[64] = "";
    if (processors)
        std::snprintf(used, sizeof used, "  processors %.2f / %.2f",
                      decompress ? ours->decompressProcessors : ours->compressProcessors,
                      decompress ? peer->decompressProcessors : peer->compressProcessors);
    std::printf("  %-58s %8.2f / %8.2f MB/s = %5.2f %s%s\n", what, a, b, a / b, a >= b ? "" : "(behind)", used);
    if (!processors) {
        // Per processor second as well: on a busy machine a job waits for a processor for part of its wall
        // time, and more so the longer it runs.
        const double pa = decompress ? ours->decompressProcessors : ours->compressProcessors;
        const double pb = decompress ? peer->decompressProcessors : peer->compressProcessors;
        if (pa > 0 && pb > 0)
            std::printf("  %-58s %8.2f / %8.2f MB/s = %5.2f %s\n", "  per processor second", a / pa, b / pb,
                        (a / pa) / (b / pb), a / pa >= b / pb ? "" : "(behind)");
    }
}

std::vector<std::string> splitList(const char* text) {
    std::vector<std::string> items;
    std::string item;
    for (const char* c = text;; ++c) {
        if (*c == ',' || *c == 0) {
            if (!item.empty()) items.push_back(item);
            item.clear();
            if (*c == 0) break;
        } else {
            item.push_back(*c);
        }
    }
    return items;
}

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return list.empty() || std::find(list.begin(), list.end(), name) != list.end();
}

void usage() {
    std::printf(
        "package_benchmark [--runs N] [--threads N] [--inputs LIST] [--jobs LIST] [work folder]\n"
        "  --runs N       each job N times in a row, medians reported (default 1)\n"
        "  --threads N    threads of the threaded package rows (default 8)\n"
        "  --inputs LIST  comma-separated: corpus, xml, mesh (default all)\n"
        "  --jobs LIST    comma-separated: rolz, rolz-package, lz4-package, peers, or one peer by name\n"
        "                 (\"xz -6\", \"xz -9\", \"zstd -19\", \"zstd -19 --long\", \"gzip -9\", \"lz4 -12\",\n"
        "                 \"tar + xz -6\", \"tar + zstd -19\"); default all\n");
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    int32_t threads = 8;
    int arg = 1;
    std::vector<std::string> inputNames, jobs;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
        const std::string option = argv[arg];
        if (option == "--help" || option == "-h") {
            usage();
            return 0;
        }
        if (arg + 1 >= argc) {
            std::fprintf(stderr, "package_benchmark: %s needs a value\n", option.c_str());
            return 2;
        }
        const char* value = argv[++arg];
        if (option == "--runs") {
            runs = std::max(1, std::atoi(value));
        } else if (option == "--threads") {
            threads = std::max(2, std::atoi(value));
        } else if (option == "--inputs") {
            inputNames = splitList(value);
        } else if (option == "--jobs") {
            jobs = splitList(value);
        } else {
            std::fprintf(stderr, "package_benchmark: unknown option %s\n", option.c_str());
            usage();
            return 2;
        }
    }
    for (const std::string& n : inputNames)
        if (n != "corpus" && n != "xml" && n != "mesh") {
            std::fprintf(stderr, "package_benchmark: unknown input %s\n", n.c_str());
            return 2;
        }
    const auto peerWanted = [&](const std::string& name) { return listed(jobs, "peers") || listed(jobs, name); };
    const bool ownFolder = arg >= argc;
    const fs::path work = !ownFolder ? fs::path(argv[arg]) : fs::temp_directory_path() / ("package_benchmark_" + std::to_string(getpid()));
    // A folder the caller names is cleared only if it is new, empty or one this program made before (its
    // marker file says so): anything else there is the caller's own and is left alone.
    const fs::path marker = work / ".package_benchmark_work";
    std::error_code probe;
    if (!ownFolder && fs::exists(fs::symlink_status(work, probe)) &&
        !(fs::is_directory(fs::symlink_status(work, probe)) && (fs::is_empty(work, probe) || fs::exists(marker, probe)))) {
        std::fprintf(stderr,
                     "package_benchmark: %s is not a new or empty folder, nor one this benchmark made: it is not "
                     "cleared; name another\n",
                     work.c_str());
        return 2;
    }
    fs::remove_all(work);
    fs::create_directories(work);
    std::ofstream(marker) << "work folder of package_benchmark; cleared at each run\n";
    std::printf("building the inputs in %s; %d run%s of every job, medians\n", work.c_str(), runs, runs == 1 ? "" : "s");
    std::vector<Input> inputs;
    if (listed(inputNames, "corpus")) inputs.push_back(makeCorpus(work));
    if (listed(inputNames, "xml")) inputs.push_back(makeXml(work));
    if (listed(inputNames, "mesh")) inputs.push_back(makeMesh(work));

    bool allOk = true;
    for (const Input& in : inputs) {
        std::printf("\n== %s == (load average %s)\n", in.name.c_str(), loadAverage().c_str());
        std::fflush(stdout);
        std::vector<Row> rows;
        if (listed(jobs, "rolz")) rows.push_back(repeated(runs, [&] { return rolzRow(in); }));
        Bytes single, threaded;
        for (const char* codec : {"rolz", "lz4"}) {
            if (!listed(jobs, std::string(codec) + "-package")) continue;
            rows.push_back(repeated(runs, [&] { return containerRow(in, work, codec, 1, &single); }));
            rows.push_back(repeated(runs, [&] { return containerRow(in, work, codec, threads, &threaded); }));
            const bool same = single == threaded;
            std::printf("  package %s: %d-thread file %s the 1-thread file\n", codec, threads,
                        same ? "is byte-identical to" : "DIFFERS from");
            allOk = allOk && same;
        }
        const struct {
            const char *name, *tool, *compress, *decompress;
        } tools[] = {{"xz -6", "xz", "xz -6 -c", "xz -d -c"},
                     {"xz -9", "xz", "xz -9 -c", "xz -d -c"},
                     {"zstd -19", "zstd", "zstd -19 -q -c", "zstd -d -q -c"},
                     {"zstd -19 --long", "zstd", "zstd -19 --long -q -c", "zstd -d --long -q -c"},
                     {"gzip -9", "gzip", "gzip -9 -c", "gzip -d -c"},
                     {"lz4 -12", "lz4", "lz4 -12 -q -c", "lz4 -d -q -c"}};
        // A missing tool is reported once and skipped.
        const auto peer = [&](const char* name, auto&& once) {
            if (!peerWanted(name)) return;
            if (auto first = once()) {
                rows.push_back(repeated(runs, [&, done = false]() mutable {
                    if (!done) {
                        done = true;
                        return *first;
                    }
                    return *once();
                }));
            }
        };
        for (const auto& t : tools)
            peer(t.name, [&] { return toolRow(in, work, t.name, t.tool, t.compress, t.decompress); });
        peer("tar + xz -6", [&] { return tarRow(in, work, "tar + xz -6", "xz", "xz -6 -c", "xz -d -c"); });
        peer("tar + zstd -19",
             [&] { return tarRow(in, work, "tar + zstd -19", "zstd", "zstd -19 -q -c", "zstd -d -q -c"); });
        printTable(in, rows);
        std::printf("  (load average after the jobs %s)\n", loadAverage().c_str());
        for (const Row& r : rows) allOk = allOk && r.ok;

        std::printf("  checks (project / peer, single thread unless named):\n");
        check("rolz decoding vs xz -6 -d", find(rows, "rolz stream"), find(rows, "xz -6"), true, in);
        check("rolz compression vs xz -6", find(rows, "rolz stream"), find(rows, "xz -6"), false, in);
        check("package lz4 read vs tar + zstd -19", find(rows, "package lz4 1 thread"), find(rows, "tar + zstd -19"),
              true, in);
        check("package rolz read vs tar + xz -6", find(rows, "package rolz 1 thread"), find(rows, "tar + xz -6"), true,
              in);
        for (const char* codec : {"rolz", "lz4"}) {
            const std::string one = std::string("package ") + codec + " 1 thread";
            const std::string many = std::string("package ") + codec + " " + std::to_string(threads) + " threads";
            const std::string w = std::string("package ") + codec + " write, " + std::to_string(threads) + " threads vs 1";
            const std::string r = std::string("package ") + codec + " read, " + std::to_string(threads) + " threads vs 1";
            check(w.c_str(), find(rows, many), find(rows, one), false, in, true);
            check(r.c_str(), find(rows, many), find(rows, one), true, in, true);
        }
        std::fflush(stdout);
    }
    if (ownFolder) fs::remove_all(work);
    std::printf("\n%s\n", allOk ? "all round trips exact" : "A ROUND TRIP OR A THREADED FILE FAILED");
    return allOk ? 0 : 1;
}
