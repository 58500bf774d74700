// Developer dumps of a world-space hierarchy (text to the log, child boxes as an OBJ file) and of a matrix.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "geometry/Bxh.h"

namespace geometry {
namespace {

constexpr int kDumpLineLimit = 100;
constexpr int kObjLevelLimit = 15;

// Shown as absent: an empty box, or a single point.
bool isAbsentChild(const Box3& box) { return isEmptyBox(box) || isPointBox(box); }

// Creates the next free "bvh<N>.obj" without ever opening an existing file.
FILE* createNextDumpFile() {
    // O_EXCL makes the test for an existing file and the creation one step, so two processes
    // dumping at once get different numbers. Only a name already taken moves on to the next
    // number; another error, such as a directory without write permission, would repeat for each
    // name and ends the search.
    for (unsigned number = 1; number < 1000000; ++number) {
        const std::string name = "bvh" + std::to_string(number) + ".obj";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            FILE* file = ::fdopen(fd, "w");
            // When fdopen fails it has not taken over the descriptor, so it is closed here.
            if (!file) ::close(fd);
            return file;
        }
        if (errno != EEXIST) {
            logErrorFmt("Cannot create the hierarchy dump %s", name.c_str());
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace

template <>
void Bxh<3u>::logDump() const {
    logFmt("BVH nodes\n---------");
    const size_t nodeLines = std::min<size_t>(nodes.size(), kDumpLineLimit);
    // Long enough for the longest line: "[99]" and two leaf references of at most 20 characters
    // each make 44, so length stays below the buffer size and room never wraps.
    char line[96];
    for (size_t a = 0; a < nodeLines; ++a) {
        int length = std::snprintf(line, sizeof line, "[%zu]", a);
        for (int i = 0; i < 2; ++i) {
            // A negative reference is the complement of a leaf's first entry in leafIds, others
            // are a node index times 4: -6 prints as leaf 5, 12 as node 3.
            const int32_t r = nodes[a].child[i];
            const size_t room = sizeof line - static_cast<size_t>(length);
            if (isAbsentChild(nodes[a].childBounds[i]))
                length += std::snprintf(line + length, room, " (null)");
            else if (r < 0)
                length += std::snprintf(line + length, room, " [leaf @ %d]", ~r);
            else
                length += std::snprintf(line + length, room, " [node @ %d]", r / 4);
        }
        logLine(std::string(line, static_cast<size_t>(length)));
    }
    logFmt("BVH IDs\n-------");
    const size_t idLines = std::min<size_t>(leafIds.size(), kDumpLineLimit);
    for (size_t i = 0; i < idLines; ++i) {
        const int length = std::snprintf(line, sizeof line, "[%zu]  %u", i, static_cast<uint32_t>(leafIds[i]));
        logLine(std::string(line, static_cast<size_t>(length)));
    }
}

// Walks the tree level by level, so that each depth gets its own material and can be shown or
// hidden in a viewer.
template <>
bool Bxh<3u>::writeObjDump(const std::string& title) const {
    FILE* file = createNextDumpFile();
    if (!file) return false;
    std::vector<char> buffer(16384);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());

    // A line break in the title would end the OBJ comment and turn the rest of the title into
    // statements.
    std::string oneLineTitle = title;
    for (char& ch : oneLineTitle)
        if (ch == '\n' || ch == '\r') ch = ' ';
    std::fprintf(file, "# bvh tree dump\n# %s\nmtllib bvh.mtl\ns off\n", oneLineTitle.c_str());

    std::vector<int32_t> current;
    if (!nodes.empty()) current.push_back(0);
    std::vector<int32_t> next;
    // The number of the next box's first vertex. OBJ counts vertices from 1 through the whole
    // file, so it advances by 8 for each box written and not for those skipped.
    int c = 1;
    for (int d = 1; !current.empty() && d <= kObjLevelLimit; ++d) {
        std::fprintf(file, "usemtl level-%d\nvt 0 0\nvt 0 1\nvt 1 0\nvt 1 1\n", d);
        // Insets the boxes more with each level, 0.0003 at level 3, so that a child's face lying
        // in its parent's plane does not coincide with it.
        const float e = static_cast<float>(d) * 0.0001f;
        next.clear();
        for (const int32_t index : current) {
            if (index < 0 || static_cast<size_t>(index) >= nodes.size()) continue;
            const Node& node = nodes[static_cast<size_t>(index)];
            for (int i = 0; i < 2; ++i) {
                if (node.child[i] >= 0) next.push_back(node.child[i] / 4);
                const Box3& box = node.childBounds[i];
                if (isAbsentChild(box)) continue;
                const double x[2] = {box.min[0] + e, box.max[0] - e};
                const double y[2] = {box.min[1] + e, box.max[1] - e};
                const double z[2] = {box.min[2] + e, box.max[2] - e};
                // Bit 0 of k picks the x side, bit 1 y and bit 2 z: corner 5 is maximum x, minimum
                // y, maximum z. The face table below relies on this order.
                for (int k = 0; k < 8; ++k) std::fprintf(file, "v %g %g %g\n", x[k & 1], y[(k >> 1) & 1], z[k >> 2]);
                const int faces[6][4] = {{c, c + 1, c + 3, c + 2},     {c + 1, c, c + 4, c + 5},
                                         {c + 6, c + 7, c + 5, c + 4}, {c + 7, c + 6, c + 2, c + 3},
                                         {c + 3, c + 1, c + 5, c + 7}, {c, c + 2, c + 6, c + 4}};
                for (const auto& f : faces) std::fprintf(file, "f %d/1 %d/2 %d/4 %d/3\n", f[0], f[1], f[2], f[3]);
                c += 8;
            }
        }
        current.swap(next);
    }
    // Read before fclose, after which the stream may not be touched. fclose writes out the last
    // buffered part and can fail on its own, so both results count.
    const bool written = std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) logErrorFmt("Cannot write the hierarchy dump");
    return written && closed;
}

void logMatrix(const std::string& name, const Veltra::Matrix<float>& matrix) {
    logFmt("%s:", name.c_str());
    for (const auto& row : matrix.m) logFmt("   %5.3f %5.3f %5.3f %5.3f", row[0], row[1], row[2], row[3]);
}

}  // namespace geometry
