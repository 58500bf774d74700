// Compression ratio and speed of the rolz codec on one file, in the container's setting and the others,
// beside the command-line compressors run on the same file. Exit code 1 when the container's setting does
// not beat gzip -9 or a round trip fails.
//   rolz_benchmark [file]   (default: the licence texts in /usr/share/common-licenses, concatenated)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/rolz/mFastCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kWindow = 16 << 20;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::vector<uint8_t> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> licenceCorpus() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator("/usr/share/common-licenses"))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<uint8_t> all;
    for (const auto& f : files) {
        auto bytes = readAll(f);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
}

// Compressed size of the file through a shell command reading it on stdin, or -1.
long long toolSize(const std::string& command, const fs::path& file, double& elapsed) {
    std::string line = "(" + command + ") < '" + file.string() + "' | wc -c";
    auto t0 = std::chrono::steady_clock::now();
    FILE* p = popen(line.c_str(), "r");
    if (!p) return -1;
    long long size = -1;
    if (std::fscanf(p, "%lld", &size) != 1) size = -1;
    int rc = pclose(p);
    elapsed = seconds(t0);
    return rc == 0 && size > 0 ? size : -1;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path file;
    std::vector<uint8_t> input;
    fs::path temp;
    if (argc > 1) {
        file = argv[1];
        input = readAll(file);
    } else {
        input = licenceCorpus();
        temp = fs::temp_directory_path() / ("rolz_benchmark_" + std::to_string(getpid()) + ".txt");
        std::ofstream(temp, std::ios::binary).write(reinterpret_cast<const char*>(input.data()),
                                                     std::streamsize(input.size()));
        file = temp;
    }
    if (input.empty()) {
        std::fprintf(stderr, "no input\n");
        return 2;
    }

    // The container's setting first; the others for comparison.
    struct Setting {
        const char* name;
        int32_t level;
        bool rolz, mixing;
    };
    const Setting settings[] = {{"rolz", 512, true, false},      {"rolz mix", 512, true, true},
                                {"rolz lazy", 0, true, false},   {"plain", 512, false, false},
                                {"plain lazy", 0, false, false}};
    const int rounds = 5;
    const double mb = double(input.size()) / 1e6;
    std::printf("input: %s, %zu bytes\n", file.string().c_str(), input.size());
    std::printf("%-10s %10s %8s %12s %12s\n", "codec", "bytes", "ratio", "enc MB/s", "dec MB/s");
    size_t containerSize = 0;
    bool same = true;
    for (const Setting& setting : settings) {
        std::vector<uint8_t> stream;
        auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r) {
            auto* out = new mReallocMemoryStream();
            {
                mFastCodecWriter writer(out, kWindow, setting.level, setting.rolz, setting.mixing);
                writer.write(input.data(), input.size());
            }
            stream.assign(out->buffer(), out->buffer() + out->size());
            out->Release();
        }
        double encodeTime = seconds(t0) / rounds;

        std::vector<uint8_t> decoded(input.size());
        t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r) {
            auto* src = new mSimpleMemoryStream(stream.data(), int64_t(stream.size()));
            mFastCodecReader reader(mFastCodecReader::Adopt, src, kWindow, setting.rolz, setting.mixing);
            reader.read(decoded.data(), decoded.size());
        }
        double decodeTime = seconds(t0) / rounds;
        bool ok = decoded == input;
        same = same && ok;
        if (&setting == &settings[0]) containerSize = stream.size();
        std::printf("%-10s %10zu %8.3f %12.2f %12.2f%s\n", setting.name, stream.size(),
                    double(input.size()) / double(stream.size()), mb / encodeTime, mb / decodeTime,
                    ok ? "" : "  ROUND TRIP FAILED");
    }

    struct Tool {
        const char* name;
        const char* command;
        const char* decompress;
    };
    const Tool tools[] = {{"gzip -9", "gzip -9 -c", "gzip -9 -c | gzip -d -c"},
                          {"xz -6", "xz -6 -c", "xz -6 -c | xz -d -c"},
                          {"zstd -19", "zstd -19 -q -c", "zstd -19 -q -c | zstd -d -q -c"},
                          {"lz4 -12", "lz4 -12 -q -c", "lz4 -12 -q -c | lz4 -d -q -c"}};
    long long gzipSize = -1;
    for (const Tool& t : tools) {
        double encode = 0, both = 0;
        long long size = toolSize(t.command, file, encode);
        long long back = toolSize(t.decompress, file, both);
        if (size < 0) {
            std::printf("%-10s %10s\n", t.name, "(not available)");
            continue;
        }
        if (&t == &tools[0]) gzipSize = size;
        double decode = both > encode ? both - encode : 0;
        char decodeText[32] = "-";
        if (decode > 0) std::snprintf(decodeText, sizeof decodeText, "%.2f", mb / decode);
        std::printf("%-10s %10lld %8.3f %12.2f %12s%s\n", t.name, size, double(input.size()) / double(size),
                    mb / encode, decodeText, back == (long long)input.size() ? "" : "  (round trip size differs)");
    }
    std::printf("(tool speeds include process start-up and the pipe)\n");
    if (!temp.empty()) fs::remove(temp);

    if (!same) return 1;
    if (gzipSize < 0) {
        std::printf("gzip not available: ratio requirement not checked\n");
        return 0;
    }
    bool beats = (long long)containerSize < gzipSize;
    std::printf("ratio %s gzip -9\n", beats ? "beats" : "does NOT beat");
    return beats ? 0 : 1;
}
