// Scene document throughput: writes and reads a scene holding 10 million float3 values and prints MB/s for
// both, beside xmllint --noout parsing the same file (skipped with a note when xmllint is not installed).
//
// Usage: vls_benchmark [float3 count] [file]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "files/VlsReader.h"
#include "files/VlsWriter.h"
#include "nodes/Attribute.h"
#include "nodes/NodeGraph.h"

using namespace Veltra;

namespace {

// The one attribute the benchmark node carries, a float3 array. main fills it before the write and
// counts its entries after the read, both through A_POSITIONS.
const AttributeInfo kPointAttributes[] = {
    {A_POSITIONS, AT_FLOAT3, true, "Points", 0, kEndVersionNever},
};

// A null name becomes an empty string before it reaches Node; the unnamed bool is ignored.
NodeItem* makePoints(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool, bool configurePins,
                     Vec2<float> position) {
    return new Node(info, owner, name != nullptr ? name : "", configurePins, position);
}

// main creates the node and finds it again by NT_MAT_MIX alone, so the id here and in those two
// calls must stay the same.
const NodeInfo kPointsInfo(NT_MAT_MIX, PT_FLOAT, "|Benchmark|Points", "Points", 1, 0, makePoints, nullptr, 0,
                           kPointAttributes, 1);

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    const std::string path =
        argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "veltra_vls_benchmark.vls").string();

    RootNodeGraph root(standardGraphInfo(), "Scene", kCurrentSceneVersion);
    {
        // The block ends the life of the builder array before the write clock starts, so its
        // teardown is not timed.
        SourceArray<Vec3<float>> points;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
        // Braced initialisers are evaluated left to right, so with the fixed seed each run of the
        // same build writes the same coordinates in the same order.
        for (uint64_t i = 0; i < count; ++i) points.append({coordinate(random), coordinate(random), coordinate(random)});
        Node* node = root.createNode(NT_MAT_MIX, 0, "Points", false, false, {0, 0});
        node->attributes().attribute(A_POSITIONS).setFloat3Array(adoptSourceArray(points));
    }

    auto start = std::chrono::steady_clock::now();
    if (!writeSceneFile({&root}, path, false)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    const double writeSeconds = seconds(start);
    // Decimal megabytes of the written file, the numerator of all three rates: 250 MB in 2 s
    // prints as 125 MB/s.
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;

    // The read clock also covers loading the file into memory, since xmllint has to read the file
    // within its own time too.
    start = std::chrono::steady_clock::now();
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.resize(std::filesystem::file_size(path));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // A second, separate graph, so the node found after the read cannot be the one that was
    // written.
    RootNodeGraph copy(standardGraphInfo(), "Copy", kCurrentSceneVersion);
    uint32_t version = 0;
    int32_t status;
    {
        // The constructor does the whole parse, so the status is ready on the next line. The inner
        // block puts the reader's destruction inside the measured time.
        VlsReader reader(text.data(), text.size(), FileName(), copy, version, nullptr, nullptr, nullptr);
        status = reader.status();
    }
    const double readSeconds = seconds(start);
    const Node* read = copy.findFirstNode(NT_MAT_MIX);
    // A missing node counts as 0 values, which fails the final check for any non-zero count.
    const uint64_t readCount = read != nullptr ? read->attributes().attribute(A_POSITIONS).getFloat3Array()->size() : 0;

    std::printf("scene document: %llu float3 values, %.1f MB\n", static_cast<unsigned long long>(count), megabytes);
    std::printf("VlsWriter write:   %8.1f MB/s (%.3f s)\n", megabytes / writeSeconds, writeSeconds);
    std::printf("VlsReader read:    %8.1f MB/s (%.3f s), status %d, %llu values back\n", megabytes / readSeconds,
                readSeconds, status, static_cast<unsigned long long>(readCount));

    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        start = std::chrono::steady_clock::now();
        // --huge lifts libxml2's built-in size limits, which a very long array could exceed. The
        // time includes starting the shell and the process.
        const int result = std::system(("xmllint --noout --huge " + path).c_str());
        const double lintSeconds = seconds(start);
        std::printf("xmllint --noout:   %8.1f MB/s (%.3f s)%s\n", megabytes / lintSeconds, lintSeconds,
                    result == 0 ? "" : " (failed)");
        // The file size cancels out, leaving the inverse ratio of the times: xmllint at 3 s
        // against a read of 1.5 s prints 2.00, so above 1 the reader is faster.
        std::printf("ratio read/xmllint: %.2f\n", lintSeconds / readSeconds);
    } else {
        std::printf("xmllint not installed: peer figure skipped (apt-get install libxml2-utils)\n");
    }
    std::filesystem::remove(path);
    // Success needs a clean status and the full number of values; the values themselves are not
    // compared, and xmllint's result does not affect the exit code.
    return status == VlsReader::kSuccess && readCount == count ? 0 : 1;
}
