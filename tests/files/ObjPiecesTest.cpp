// The OBJ text read in pieces on all cores gives exactly what reading it line by line on one core gives: the
// same mesh, the same materials and objects, the same warnings, and for a bad file the same failure and line,
// whatever the piece size and the number of threads.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <tbb/task_arena.h>

#include "FileTestHelpers.h"
#include "files/ObjReader.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

using filetest::toVector;

struct Read {
    int result = -1;
    ObjReadState state;
    std::vector<std::string> log;
};

void readInto(Read& r, const std::string& text, uint64_t pieceBytes, bool normals, bool smoothing,
              const FileName& folder, int threads) {
    testsupport::LogCapture capture;
    r.state.loadVertexNormals = normals;
    r.state.smoothGroupsAsBoundaries = smoothing;
    r.state.pieceBytes = pieceBytes;
    std::istringstream in(text);
    tbb::task_arena arena(threads);
    arena.execute([&] { r.result = parseObjFile(r.state, in, folder, nullptr, nullptr); });
    r.log = capture.lines();
}

template <class T>
bool sameBytes(const SourceArray<T>& a, const SourceArray<T>& b) {
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void expectSame(const Read& lines, const Read& pieces, const std::string& what) {
    SCOPED_TRACE(what);
    const ObjReadState& a = lines.state;
    const ObjReadState& b = pieces.state;
    EXPECT_EQ(lines.result, pieces.result);
    EXPECT_EQ(a.errorText, b.errorText);
    EXPECT_EQ(a.lineNumber, b.lineNumber);
    EXPECT_TRUE(sameBytes(a.vertices, b.vertices));
    EXPECT_TRUE(sameBytes(a.normals, b.normals));
    EXPECT_TRUE(sameBytes(a.uvws, b.uvws));  // the NaN coordinate of missing indices included
    EXPECT_EQ(toVector(a.verticesPerPoly), toVector(b.verticesPerPoly));
    EXPECT_EQ(toVector(a.polyVertexIndices), toVector(b.polyVertexIndices));
    EXPECT_EQ(toVector(a.polyNormalIndices), toVector(b.polyNormalIndices));
    EXPECT_EQ(toVector(a.polyUvwIndices), toVector(b.polyUvwIndices));
    EXPECT_EQ(toVector(a.polyMaterialIndices), toVector(b.polyMaterialIndices));
    EXPECT_EQ(toVector(a.polyObjectIndices), toVector(b.polyObjectIndices));
    EXPECT_EQ(toVector(a.smoothGroups), toVector(b.smoothGroups));
    EXPECT_EQ(a.objectNames, b.objectNames);
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (size_t i = 0; i < a.materials.size(); ++i) {
        EXPECT_EQ(a.materials[i].name, b.materials[i].name);
        EXPECT_EQ(a.materials[i].Kd, b.materials[i].Kd);
    }
    EXPECT_EQ(a.missingLibraries, b.missingLibraries);
    EXPECT_EQ(a.missingUvwIndex, b.missingUvwIndex);
    EXPECT_EQ(a.missingNormalIndex, b.missingNormalIndex);
    EXPECT_EQ(lines.log, pieces.log);
}

// Every kind of line, line end and index the reader knows, twice over so that later pieces resolve relative
// indices against elements of earlier ones.
std::string everyFeature() {
    using namespace std::string_literals;
    const std::string block =
        "# a comment\r\n"
        "mtllib shapes.mtl\n"
        "mtllib absent.mtl\n"
        "v 0 0 0\nv 1 0 0\r\nv 1 1 0\rv 0 1 0\n"
        "v 0.5 \\\n 0.5 \\\r\n 1e-3\n"  // continued twice
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1 0.5\n"
        "vn 0 0 1\nvn 0 1 0\n"
        "\n   \n\t\n"
        "f 1 2 3\n"                        // before any object or material
        "f -5/-4 -4/-3 -3/-2 -2/-1\n"      // relative, a quad
        "o first part\n"
        "g walls\n"
        "usemtl red\n"
        "s 1\n"
        "f 1//1 2//1 3//2\n"               // no texture index: a missing one
        "f 1/1/1 2/2/2 3/3/1\r\n"
        "f 1/ 2/ 3/\n"
        "f 1 2\n"                           // too few corners: dropped
        "s off\n"
        "g floor\n"
        "usemtl undefined one\n"            // not in the library: a warning and a default record
        "f -1/-1/-1 -2/-2/-2 -3/-3/-2\n"
        "f 1/1/ 2/2/ 3/3/\n"
        "s 7\n"
        "g walls\n"                        // back to an object seen before
        "usemtl green\n"
        "f 4 3 2 1\\\n"                   // a face continued on an empty line
        "\n"
        "vp 1 2 3\n"
        "unknown keyword\n"
        "\0v 9 9 9\n"
        "o second\n"
        "g\n"
        "f 1/1/0 2/2/0 3/3/0\n"s;         // normal index 0: a missing one
    return "\xEF\xBB\xBF" + block + block;
}

class ObjPiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::writeFileBytes(dir / "shapes.mtl", "newmtl red\nKd 1 0 0\nnewmtl green\nKd 0 1 0\n");
        folder.set(dir.str().c_str());
    }
    void compare(const std::string& text, const std::vector<uint64_t>& pieceSizes) {
        for (const bool normals : {true, false}) {
            for (const bool smoothing : {false, true}) {
                Read lines;
                readInto(lines, text, 0, normals, smoothing, folder, 1);
                for (const uint64_t pieceBytes : pieceSizes) {
                    for (const int threads : {1, 4}) {
                        Read pieces;
                        readInto(pieces, text, pieceBytes, normals, smoothing, folder, threads);
                        EXPECT_EQ(pieces.state.readInPieces, lines.result == kObjParseDone);
                        expectSame(lines, pieces,
                                   "piece bytes " + std::to_string(pieceBytes) + ", threads " +
                                       std::to_string(threads) + (normals ? ", normals" : "") +
                                       (smoothing ? ", smoothing groups" : ""));
                    }
                }
            }
        }
    }
    testsupport::TempDir dir;
    FileName folder;
};

TEST_F(ObjPiecesTest, EveryFeatureReadsAsLineByLine) {
    const std::string text = everyFeature();
    Read lines;
    readInto(lines, text, 0, true, true, folder, 1);
    ASSERT_EQ(lines.result, kObjParseDone);
    ASSERT_GT(lines.state.verticesPerPoly.size(), 16u);  // the fixture reads as meant
    ASSERT_GE(lines.state.objectNames.size(), 3u);
    compare(text, {1, 2, 3, 5, 8, 13, 40, 200, ObjReadState::kDefaultPieceBytes});
}

TEST_F(ObjPiecesTest, TextEndingWithoutLineEndOrInsideAContinuedLine) {
    compare("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3", {1, 4, 9});
    compare("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 \\\n3\\", {1, 4, 9});
    compare("v 0 0 0\r\rv 1 0 0\r\nv 0 1 0\r\n\r\nf 1 2 3\r", {1, 2, 7});
    compare("", {1});
    compare("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 \\\r\n\\\r\n", {1, 3});
}

// A line longer than a block (32 pieces) hands it and the rest of the text to the line-by-line reading, which
// goes on from the state the blocks before it left.
TEST_F(ObjPiecesTest, ALineLongerThanABlockIsReadOnLineByLine) {
    const std::string text = "v 0 0 0\nv 1 0 0\nusemtl a\ng one\nv 0 1 0\nf 1 2 3\nvt 0 0 " + std::string(200, '7') +
                             "\nusemtl b\nf -1 -2 -3\n";
    Read lines;
    readInto(lines, text, 0, true, false, folder, 1);
    for (const uint64_t pieceBytes : {uint64_t(1), uint64_t(2)}) {
        Read pieces;
        readInto(pieces, text, pieceBytes, true, false, folder, 4);
        EXPECT_FALSE(pieces.state.readInPieces);
        expectSame(lines, pieces, "piece bytes " + std::to_string(pieceBytes));
    }
    Read whole;
    readInto(whole, text, 64, true, false, folder, 4);
    EXPECT_TRUE(whole.state.readInPieces);
    expectSame(lines, whole, "one block");
}

// A bad line in any piece: the failure, its line and the warnings before it are those of the line-by-line
// reading, and nothing is handed over.
TEST_F(ObjPiecesTest, FailuresInLaterPiecesReadAsLineByLine) {
    std::string good;
    for (int i = 0; i < 50; ++i)
        good += "v " + std::to_string(i) + " 0 0\nusemtl nowhere" + std::to_string(i % 3) + "\n";
    const std::vector<std::string> bad = {
        "f 1 2 51\n",           // beyond the vertices read so far
        "f 1 2 -51\n",          // before the first vertex
        "f 1/1 2/1 3/1\n",      // no texture coordinates at all
        "v 1 2\n",              // too few numbers
        "vt 1\n",
        "vn 1 2\n",
        "f 1 2 3\nv 1 2 3\nf 1 2 52 \\\n 3\n",  // on a continued line
    };
    for (const std::string& tail : bad) {
        const std::string text = good + tail + good;
        Read lines;
        readInto(lines, text, 0, true, false, folder, 1);
        ASSERT_NE(lines.result, kObjParseDone) << tail;
        for (const uint64_t pieceBytes : {uint64_t(7), uint64_t(64), ObjReadState::kDefaultPieceBytes}) {
            Read pieces;
            readInto(pieces, text, pieceBytes, true, false, folder, 4);
            expectSame(lines, pieces, tail + " in pieces of " + std::to_string(pieceBytes));
            EXPECT_TRUE(pieces.state.vertices.empty());
        }
    }
}

}  // namespace
