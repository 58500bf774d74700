// The developer dumps: exact log lines, the OBJ file's naming, boxes per level and shrinking, the matrix.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "HierarchyFixtures.h"
#include "geometry/Bxh.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace geometry;

namespace {

using hierarchytest::box3;

// Root with an inner child (node 1) and a leaf at 3; node 1 with a single-point child and a leaf at 0.
Bxh<3u> smallTree() {
    Bxh<3u> bxh;
    Bxh<3u>::Node root;
    root.childBounds[0] = box3(0, 0, 0, 1, 1, 1);
    root.childBounds[1] = box3(2, 0, 0, 3, 1, 1);
    root.setChild(0, 1);
    root.setLeaf(1, 3);
    Bxh<3u>::Node inner;
    // Minimum equals maximum, so this box is a point. The log dump prints such a child as (null)
    // and the OBJ dump draws no box for it, although setLeaf below gives it a reference.
    inner.childBounds[0] = box3(0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
    inner.childBounds[1] = box3(0, 0, 0, 0.25f, 1, 1);
    inner.setLeaf(0, 2);
    inner.setLeaf(1, 0);
    bxh.nodes = {root, inner};
    // The log dump prints the -1 entries as 4294967295, which is -1 read as an unsigned 32-bit
    // number.
    bxh.leafIds = {16, -1, 8, -1, 24, -1};
    return bxh;
}

// Runs body with the working folder set to a fresh temporary folder.
template <typename Body>
void inTemporaryFolder(Body&& body) {
    testsupport::TempDir folder;
    // The dumps land in the working folder, which is shared by the whole process, so the old one
    // is saved here and put back below.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    body(folder);
    // A failed ASSERT in body returns from the body alone, so this line still runs, and it leaves
    // the folder before TempDir goes out of scope.
    std::filesystem::current_path(previous);
}

std::vector<std::string> fileLines(const std::filesystem::path& path) {
    std::istringstream text(testsupport::readFileBytes(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(BxhDump, LogDumpLines) {
    testsupport::LogCapture capture;
    smallTree().logDump();
    // A heading is one captured entry with a line break inside it, so two headings, two nodes and
    // six ids give ten entries.
    const std::vector<std::string> expected = {
        "BVH nodes\n---------", "[0] [node @ 1] [leaf @ 3]", "[1] (null) [leaf @ 0]", "BVH IDs\n-------",
        "[0]  16",              "[1]  4294967295",           "[2]  8",                "[3]  4294967295",
        "[4]  24",              "[5]  4294967295"};
    EXPECT_EQ(capture.lines(), expected);
}

TEST(BxhDump, LogDumpShowsAtMostHundredLinesEach) {
    Bxh<3u> bxh;
    bxh.nodes.resize(150);
    bxh.leafIds.assign(150, 3);
    testsupport::LogCapture capture;
    bxh.logDump();
    const auto lines = capture.lines();
    // Two headings, 100 nodes and 100 ids make 202 entries. Node i sits at entry i + 1 and id i at
    // entry i + 102. The size is asserted first because the fixed indices below rely on it.
    ASSERT_EQ(lines.size(), 202u);
    EXPECT_EQ(lines[100], "[99] (null) (null)");
    EXPECT_EQ(lines[101], "BVH IDs\n-------");
    EXPECT_EQ(lines[201], "[99]  3");
}

TEST(BxhDump, ObjDumpNumbersFilesAndNeverOverwrites) {
    inTemporaryFolder([](const testsupport::TempDir& folder) {
        const Bxh<3u> bxh = smallTree();
        // The line break in the title has to become a space, or "try" would start a line of its
        // own outside the OBJ comment.
        ASSERT_TRUE(bxh.writeObjDump("first\ntry"));
        ASSERT_TRUE(bxh.writeObjDump("second"));
        EXPECT_TRUE(std::filesystem::exists(folder / "bvh1.obj"));
        EXPECT_TRUE(std::filesystem::exists(folder / "bvh2.obj"));
        const auto lines = fileLines(folder / "bvh1.obj");
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0], "# bvh tree dump");
        EXPECT_EQ(lines[1], "# first try");
        EXPECT_EQ(lines[2], "mtllib bvh.mtl");
        EXPECT_EQ(lines[3], "s off");

        // Level 1 shows both root boxes; level 2 only node 1's non-point box.
        int level = 0;
        // Slot 0 takes anything found before the first usemtl line, so the level number can index
        // the arrays directly.
        int vertices[3] = {0, 0, 0}, faces[3] = {0, 0, 0};
        std::vector<std::string> firstVertices[3];
        for (const std::string& line : lines) {
            // The prefix is 13 characters long, so the rest of the line is the level number.
            if (line.rfind("usemtl level-", 0) == 0) level = std::stoi(line.substr(13));
            // This has to come before the counting, since a level of 3 would index past the
            // arrays.
            if (level > 2) FAIL() << "unexpected level";
            if (line.rfind("v ", 0) == 0) {
                ++vertices[level];
                firstVertices[level].push_back(line);
            }
            if (line.rfind("f ", 0) == 0) ++faces[level];
        }
        // A box is 8 vertices and 6 four-sided faces, so the two boxes of level 1 give 16 and 12.
        EXPECT_EQ(vertices[1], 16);
        EXPECT_EQ(faces[1], 12);
        EXPECT_EQ(vertices[2], 8);
        EXPECT_EQ(faces[2], 6);
        char expected[64];
        // Boxes shrink by 0.0001 per level on each side. The sum is done in float and then
        // widened, so that %g prints the same digits as the dump.
        std::snprintf(expected, sizeof expected, "v %g %g %g", double(0.0f + 0.0001f), double(0.0f + 0.0001f),
                      double(0.0f + 0.0001f));
        EXPECT_EQ(firstVertices[1][0], expected);
        // The eighth vertex is the maximum corner: (0.25, 1, 1) less 0.0002 at level 2 gives
        // 0.2498 0.9998 0.9998.
        std::snprintf(expected, sizeof expected, "v %g %g %g", double(0.25f - 0.0002f), double(1.0f - 0.0002f),
                      double(1.0f - 0.0002f));
        EXPECT_EQ(firstVertices[2][7], expected);
        const auto faceLine = std::find(lines.begin(), lines.end(), "f 1/1 2/2 4/4 3/3");
        EXPECT_NE(faceLine, lines.end());
        // Vertex numbers run on through the file, so the third box starts at 17, after two boxes
        // of 8. Texture numbers start again at 1 for it.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "f 17/1 19/2 23/4 21/3"), lines.end());
    });
}

TEST(BxhDump, ObjDumpSkipsAnExistingFile) {
    inTemporaryFolder([](const testsupport::TempDir& folder) {
        testsupport::writeFileBytes(folder / "bvh1.obj", "keep me\n");
        ASSERT_TRUE(smallTree().writeObjDump("t"));
        EXPECT_EQ(testsupport::readFileBytes(folder / "bvh1.obj"), "keep me\n");
        EXPECT_EQ(fileLines(folder / "bvh2.obj").at(1), "# t");
    });
}

TEST(BxhDump, LogMatrix) {
    testsupport::LogCapture capture;
    Veltra::Matrix<float> m = Veltra::Matrix<float>::identity();
    // The first index is the row, so this value ends the second printed row. The dump prints three
    // rows and leaves out the fourth.
    m.m[1][3] = -2.5f;
    logMatrix("xf", m);
    const std::vector<std::string> expected = {"xf:", "   1.000 0.000 0.000 0.000", "   0.000 1.000 0.000 -2.500",
                                               "   0.000 0.000 1.000 0.000"};
    EXPECT_EQ(capture.lines(), expected);
    // Called after the comparison, so nothing it might log can affect the expected lines. The test
    // asks no more than that it returns.
    geometryStartupHook();
}
