// Writing and reading the scatter editor's transform text against plain C loops over the same numbers:
// writeMatrixList against snprintf("%.9g") per value, parseMatrixList against strtof over the written text.
// Prints the medians of five runs for 10^5 and 10^6 transforms and each routine's speed as a share of its loop's
// (1.0: as fast). Exit code 1 when a list read back differs from the one written.
//   scatter_text_benchmark
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/NumberList.h"

namespace {

using Matrix = Veltra::Matrix<float>;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Transforms as a scene holds them: rotations and scales near 1, translations over a few hundred units.
std::vector<Matrix> makeTransforms(size_t count) {
    std::mt19937 random(20261220);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> offset(-500.0f, 500.0f);
    std::vector<Matrix> transforms(count);
    for (Matrix& m : transforms)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) m.m[r][c] = c == 3 ? offset(random) : unit(random);
    return transforms;
}

std::string writeWithSnprintf(const std::vector<Matrix>& transforms) {
    std::string text;
    text.reserve(transforms.size() * 12 * 17);
    char value[32];
    for (const Matrix& m : transforms)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                const int n = std::snprintf(value, sizeof value, "%.9g", static_cast<double>(m.m[r][c]));
                text.append(value, static_cast<size_t>(n));
                text.push_back(r == 2 && c == 3 ? '\n' : ' ');
            }
    return text;
}

std::vector<float> readWithStrtof(const std::string& text) {
    std::vector<float> values;
    values.reserve(text.size() / 8);
    const char* p = text.c_str();
    for (;;) {
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p) break;
        values.push_back(v);
        p = end;
    }
    return values;
}

template <typename Run>
double median(Run run) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(seconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

}  // namespace

int main() {
    bool sound = true;
    std::printf("%-10s %-8s %10s %10s %8s\n", "transforms", "routine", "ours s", "loop s", "share");
    for (const size_t count : {size_t(100'000), size_t(1'000'000)}) {
        const std::vector<Matrix> transforms = makeTransforms(count);
        std::string ours, loop;
        const double writeOurs = median([&] {
            ours.clear();
            writeMatrixList(transforms.data(), transforms.size(), ours);
        });
        const double writeLoop = median([&] { loop = writeWithSnprintf(transforms); });
        if (ours != loop) {
            std::fprintf(stderr, "the written text differs from %%.9g's\n");
            sound = false;
        }
        MatrixList parsed;
        std::vector<float> floats;
        const double readOurs = median([&] {
            parsed.clear();
            parseMatrixList(ours.data(), ours.size(), parsed);
        });
        const double readLoop = median([&] { floats = readWithStrtof(ours); });
        if (parsed.size() != count || std::memcmp(parsed.data(), transforms.data(), count * sizeof(Matrix)) != 0 ||
            floats.size() != count * 12) {
            std::fprintf(stderr, "the list read back differs from the one written\n");
            sound = false;
        }
        std::printf("%-10zu %-8s %10.4f %10.4f %8.2f\n", count, "write", writeOurs, writeLoop, writeLoop / writeOurs);
        std::printf("%-10zu %-8s %10.4f %10.4f %8.2f\n", count, "read", readOurs, readLoop, readLoop / readOurs);
    }
    return sound ? 0 : 1;
}
