// Compression ratio and speed of the rolz codec's settings (the container's, the mixing literal model, the
// lazy parse and plain distances) on one file; package_benchmark compares the container's setting with
// the command-line compressors. Exit code 1 when a round trip fails.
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

// Times five settings of one codec on the same bytes held in memory and prints a line for each.
// main takes the input from the named file or from the joined licence texts. For each setting it
// encodes the input repeatedly into a new memory stream, decodes the last stream as often and
// compares the result with the input. Writer and reader share one window size, and a mismatch
// shows both in the printed line and in the exit code.
constexpr int32_t kWindow = 16 << 20;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A file that cannot be opened gives an empty vector, which main turns into exit code 2.
std::vector<uint8_t> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> licenceCorpus() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator("/usr/share/common-licenses"))
        if (e.is_regular_file()) files.push_back(e.path());
    // A directory iterator promises no order, so without the sort the joined bytes, and with them
    // the ratios, could change from one system to another.
    std::sort(files.begin(), files.end());
    std::vector<uint8_t> all;
    for (const auto& f : files) {
        auto bytes = readAll(f);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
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
    // Both speeds count uncompressed decimal megabytes, so encoding and decoding can be compared
    // directly: 2,000,000 bytes in 0.5 s print as 4.00 MB/s either way.
    const double mb = double(input.size()) / 1e6;
    std::printf("input: %s, %zu bytes\n", file.string().c_str(), input.size());
    std::printf("%-10s %10s %8s %12s %12s\n", "codec", "bytes", "ratio", "enc MB/s", "dec MB/s");
    bool same = true;
    for (const Setting& setting : settings) {
        std::vector<uint8_t> stream;
        auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r) {
            auto* out = new mReallocMemoryStream();
            {
                // The inner block destroys the writer before the buffer is read, so bytes it puts
                // out on destruction are in the stream too.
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
            // Adopt hands src over to the reader, so this loop has no Release as the encoding loop
            // does. The window, rolz and mixing values must be the ones the stream was written
            // with; the level matters to the writer only.
            auto* src = new mSimpleMemoryStream(stream.data(), int64_t(stream.size()));
            mFastCodecReader reader(mFastCodecReader::Adopt, src, kWindow, setting.rolz, setting.mixing);
            reader.read(decoded.data(), decoded.size());
        }
        double decodeTime = seconds(t0) / rounds;
        bool ok = decoded == input;
        // One failed setting makes the exit code 1, but the remaining settings still run.
        same = same && ok;
        std::printf("%-10s %10zu %8.3f %12.2f %12.2f%s\n", setting.name, stream.size(),
                    double(input.size()) / double(stream.size()), mb / encodeTime, mb / decodeTime,
                    ok ? "" : "  ROUND TRIP FAILED");
    }

    if (!temp.empty()) fs::remove(temp);
    return same ? 0 : 1;
}
