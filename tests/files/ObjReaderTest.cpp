// The OBJ text reader: line handling, element lines, face words and their indices, objects and groups,
// smoothing groups, material switches and libraries, and the failures with their line numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "FileTestHelpers.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "files/ObjReader.h"

namespace {

using filetest::toVector;

// Parses short OBJ texts from memory and compares the filled ObjReadState with values worked out
// by hand. Options such as smoothGroupsAsBoundaries are set on the state before the parse, and the
// arrays, the flags, the error text and the line number are read from it afterwards, so each parse
// gets a fresh state. Results are 0 for success, 1 for a cancelled read, 2 for an index out of
// range and 3 for a badly formatted line. With the default empty folder, mtllib lines load
// nothing.
int parseText(ObjReadState& state, const std::string& text, const FileName& folder = FileName()) {
    std::istringstream in(text);
    return parseObjFile(state, in, folder, nullptr, nullptr);
}

// One damaged text with the result code, reason and line number it must give. The name becomes
// part of the test name, so it has to be unique and made of letters, digits or underscores.
struct FailureCase {
    const char* name;
    std::string text;
    int result;
    const char* reason;
    uint32_t line;
};

class ObjFailureTest : public ::testing::TestWithParam<FailureCase> {};

// The failing texts hold good vertices before the bad line in most cases, so the empty arrays show
// that elements already read are dropped as well.
TEST_P(ObjFailureTest, StopsWithReasonAndLineAndHandsNothingOver) {
    const FailureCase& c = GetParam();
    ObjReadState state;
    EXPECT_EQ(parseText(state, c.text), c.result);
    EXPECT_EQ(state.errorText, c.reason);
    EXPECT_EQ(state.lineNumber, c.line);
    EXPECT_TRUE(state.vertices.empty());
    EXPECT_TRUE(state.verticesPerPoly.empty());
    EXPECT_TRUE(state.materials.empty());
}

// Line numbers count line ends consumed, so a bad second line without an end reports 1, while a
// continued line counts both of its halves. Indices are checked against the elements read so far:
// a face naming vertex 3 fails even if that vertex follows. 4294967297 is 2^32 + 1 and would pass
// as index 1 if it were cut to 32 bits. With three vertices, -4 resolves to 3 - 4 = -1, before the
// start.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjFailureTest,
    ::testing::Values(
        FailureCase{"TwoNumberVertex", "v 0 0 0\nv 1 2\nv 1 1 1\n", 3, "Badly formatted vertex", 2},
        FailureCase{"TwoNumberVertexCrLf", "v 0 0 0\r\nv 1 2\r\nv 1 1 1\r\n", 3, "Badly formatted vertex", 2},
        FailureCase{"LastLineWithoutEnd", "v 0 0 0\nv 1 2", 3, "Badly formatted vertex", 1},
        FailureCase{"AfterContinuation", "v 0 0 \\\n0\nv 1\n", 3, "Badly formatted vertex", 3},
        FailureCase{"OneNumberUv", "vt 0.5\n", 3, "Badly formatted texture coordinate", 1},
        FailureCase{"TwoNumberNormal", "vn 0 1\n", 3, "Badly formatted face normal", 1},
        FailureCase{"IndexZero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", 2, "Index out of range", 4},
        FailureCase{"IndexPastEnd", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", 2, "Index out of range", 4},
        FailureCase{"ForwardReference", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n", 2, "Index out of range", 3},
        FailureCase{"NegativeBeforeStart", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 -2 -1\n", 2, "Index out of range", 4},
        FailureCase{"IndexBeyond32Bits", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4294967297\n", 2, "Index out of range", 4},
        FailureCase{"HugeIndex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999999999999999\n", 2,
                    "Index out of range", 4},
        FailureCase{"UvIndexPastEnd", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/2 2/1 3/1\n", 2, "Index out of range",
                    5},
        FailureCase{"NormalIndexPastEnd", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n", 2, "Index out of range",
                    4}),
    [](const auto& info) { return std::string(info.param.name); });

// The capture starts before the parse, so a count of one also shows that parsing does not log the
// same line itself.
TEST(ObjReaderTest, FailureIsLoggedWithNameLineAndReason) {
    testsupport::LogCapture log;
    ObjReadState state;
    ASSERT_EQ(parseText(state, "# mesh\nv 1 2\n"), 3);
    reportObjParseFailure("/tmp/a.obj", state);
    EXPECT_EQ(log.count("error reading /tmp/a.obj: line 2: Badly formatted vertex"), 1);
}

TEST(ObjReaderTest, ByteOrderMarkAndLineEndsParseAlike) {
    const std::string body = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.25 9\nf 1/1 2/1 3/1\n";
    std::string crlf, cr;
    for (char c : body) {
        if (c == '\n') {
            crlf += "\r\n";
            cr += '\r';
        } else {
            crlf += c;
            cr += c;
        }
    }
    for (const std::string& text : {body, "\xEF\xBB\xBF" + body, crlf, cr}) {
        ObjReadState state;
        ASSERT_EQ(parseText(state, text), 0) << text;
        EXPECT_EQ(state.vertices.size(), 3u);
        EXPECT_EQ(state.lineNumber, 5u);
        ASSERT_EQ(state.uvws.size(), 1u);
        // The third number of the vt line, 9, is not kept; z is 0.
        EXPECT_EQ(state.uvws[0], (Veltra::Vec3<float>{0.5f, 0.25f, 0.0f}));
        EXPECT_EQ(toVector(state.polyUvwIndices), (std::vector<int32_t>{0, 0, 0}));
    }
}

TEST(ObjReaderTest, ContinuationJoinsLinesButCountsBoth) {
    ObjReadState state;
    ASSERT_EQ(parseText(state, "v 1 \\\n2 3\nv 4 5 6 0.5 0.5 0.5\n"), 0);
    EXPECT_EQ(state.lineNumber, 3u);
    EXPECT_EQ(toVector(state.vertices), (std::vector<Veltra::Vec3<float>>{{1, 2, 3}, {4, 5, 6}}));
}

// Faces without a usemtl line refer to material 0, so a record must exist even when the text names
// none.
TEST(ObjReaderTest, EmptyOrCommentOnlyTextGivesOneUnnamedMaterial) {
    for (const char* text : {"", "# only\n\n   \t\n"}) {
        ObjReadState state;
        ASSERT_EQ(parseText(state, text), 0);
        EXPECT_TRUE(state.vertices.empty());
        ASSERT_EQ(state.materials.size(), 1u);
        EXPECT_EQ(state.materials[0].name, "");
        EXPECT_EQ(state.materials[0].Kd, (Veltra::Vec3<float>{0.7f, 0.7f, 0.7f}));
    }
}

TEST(ObjReaderTest, NegativeIndicesCountFromTheEnd) {
    ObjReadState a, b;
    ASSERT_EQ(parseText(a, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n"), 0);
    ASSERT_EQ(parseText(b, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"), 0);
    EXPECT_EQ(toVector(a.polyVertexIndices), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(toVector(a.polyVertexIndices), toVector(b.polyVertexIndices));
}

// Calls the word parser directly. Expected indices count from zero, and -1 stands for no index.
// The missing flags are set by an index of 0 or by an empty texture field between two slashes, but
// not by a field left off at the end of the word, as in 2/ or 2/3/.
TEST(ObjReaderTest, FaceWordForms) {
    struct Case {
        const char* word;
        int32_t p, t, n;
        bool missingUvw, missingNormal;
    };
    // The negative cases rest on the array sizes set below: with 4 positions and 5 each of the
    // others, -1/-1/-1 gives 3, 4 and 4. For 2/-9/1 the texture index would be 5 - 9 = -4, which
    // comes back as -1 without setting the flag.
    const Case cases[] = {
        {"2", 1, -1, -1, false, false},   {"2/3", 1, 2, -1, false, false}, {"2//4", 1, -1, 3, true, false},
        {"2/3/4", 1, 2, 3, false, false}, {"2/", 1, -1, -1, false, false}, {"2/3/", 1, 2, -1, false, false},
        {"2/0/4", 1, -1, 3, true, false}, {"2/3/0", 1, 2, -1, false, true}, {"-1/-1/-1", 3, 4, 4, false, false},
        {"2/-9/1", 1, -1, 0, false, false},
    };
    for (const Case& c : cases) {
        // The missing flags stay in the state, so sharing one between cases would carry a set flag
        // into the next.
        ObjReadState state;
        state.vertices.resize(4);
        state.uvws.resize(5);
        state.normals.resize(5);
        const ObjFaceVertex fv = parseObjFaceVertex(state, c.word);
        EXPECT_EQ(fv.position, c.p) << c.word;
        EXPECT_EQ(fv.uvw, c.t) << c.word;
        EXPECT_EQ(fv.normal, c.n) << c.word;
        EXPECT_EQ(state.missingUvwIndex, c.missingUvw) << c.word;
        EXPECT_EQ(state.missingNormalIndex, c.missingNormal) << c.word;
    }
}

// The empty field in 1//1 makes the reader append one NaN coordinate after the real one, at index
// 1. All corners without a texture index then point to it, including the bare word 3, which has no
// empty field itself.
TEST(ObjReaderTest, MissingUvIndicesPointAtOneNanCoordinate) {
    ObjReadState state;
    ASSERT_EQ(parseText(state, "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\nf 1//1 2//1 3\n"),
              0);
    ASSERT_EQ(state.uvws.size(), 2u);
    // NaN never compares equal, not even to itself, so the exact bit pattern is compared instead.
    uint32_t bits;
    std::memcpy(&bits, &state.uvws[1].x, 4);
    EXPECT_EQ(bits, 0x7FC00000u);
    EXPECT_TRUE(std::isnan(state.uvws[1].y) && std::isnan(state.uvws[1].z));
    EXPECT_EQ(toVector(state.polyUvwIndices), (std::vector<int32_t>{0, 0, 0, 1, 1, 1}));
    // The normals had no empty field: the bare word keeps -1.
    EXPECT_EQ(state.normals.size(), 1u);
    EXPECT_EQ(toVector(state.polyNormalIndices), (std::vector<int32_t>{0, 0, 0, 0, 0, -1}));
}

// The two-corner face leaves no trace in any array, and the unsupported keywords are skipped
// without an error. The kept faces give 5 + 8 = 13 corners.
TEST(ObjReaderTest, FacesKeepTheirCornerCountsAndShortFacesAreDropped) {
    ObjReadState state;
    std::string text;
    for (int i = 0; i < 8; ++i) text += "v " + std::to_string(i) + " 0 0\n";
    text += "f 1 2 3 4 5\nf 1 2\nf 1 2 3 4 5 6 7 8\nl 1 2\np 1\nvp 0.5\ncstype bspline\nfoo bar\n";
    ASSERT_EQ(parseText(state, text), 0);
    EXPECT_EQ(toVector(state.verticesPerPoly), (std::vector<int32_t>{5, 8}));
    EXPECT_EQ(state.polyVertexIndices.size(), 13u);
    // The texture index array has one entry per corner even though the text has no vt line, so it
    // stays parallel to the vertex indices.
    EXPECT_EQ(state.polyUvwIndices.size(), 13u);
    EXPECT_EQ(toVector(state.polyMaterialIndices), (std::vector<int32_t>{0, 0}));
}

// Both the two-number vn line and normal index 7 would fail a normal read. Success shows that
// neither is checked when normals are off.
TEST(ObjReaderTest, NormalsIgnoredWhenNotLoaded) {
    ObjReadState state;
    state.loadVertexNormals = false;
    ASSERT_EQ(parseText(state, "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0\nf 1//7 2//7 3//7\n"), 0);
    EXPECT_TRUE(state.normals.empty());
    EXPECT_TRUE(state.polyNormalIndices.empty());
}

// A name joins object and group with a hyphen, and default fills in for either until a line sets
// it. Group names are trimmed, while the object name keeps the space after its keyword. The second
// head group gets its own entry because the object before it has changed.
TEST(ObjReaderTest, ObjectAndGroupNames) {
    ObjReadState state;
    ASSERT_EQ(parseText(state,
                        "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\ng  head \nf 1 2 3\no Cube\ng body\nf 1 2 3\n"
                        "g head\nf 1 2 3\n"),
              0);
    EXPECT_EQ(state.objectNames, (std::vector<std::string>{"default-default", "default-head", " Cube-body",
                                                           " Cube-head"}));
    EXPECT_EQ(toVector(state.polyObjectIndices), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(ObjReaderTest, NoGroupsLeaveNoObjectNames) {
    ObjReadState state;
    ASSERT_EQ(parseText(state, "o Thing\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"), 0);
    EXPECT_TRUE(state.objectNames.empty());
}

// A face before any s line gets 0, which differs from the -1 given once smoothing is switched off.
// The words off, 0, a bare s and a non-number all give -1, and s 0 replaces the s 2 just before
// it.
TEST(ObjReaderTest, SmoothingGroups) {
    ObjReadState state;
    state.smoothGroupsAsBoundaries = true;
    ASSERT_EQ(parseText(state, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\ns 3\nf 1 2 3\ns off\nf 1 2 3\ns 2\ns 0\n"
                               "f 1 2 3\ns\nf 1 2 3\ns x\nf 1 2 3\n"),
              0);
    EXPECT_EQ(toVector(state.smoothGroups), (std::vector<int32_t>{0, 3, -1, -1, -1, -1}));

    ObjReadState off;
    ASSERT_EQ(parseText(off, "v 0 0 0\nv 1 0 0\nv 0 1 0\ns 3\nf 1 2 3\n"), 0);
    EXPECT_TRUE(off.smoothGroups.empty());
}

// The first face has no material and takes the unnamed record 0. Trailing space is trimmed from
// red, so the later usemtl red finds record 1 again instead of adding a fourth.
TEST(ObjReaderTest, UnknownMaterialsGetDefaultRecords) {
    ObjReadState state;
    ASSERT_EQ(parseText(state, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nusemtl red \nf 1 2 3\nusemtl blue\nf 1 2 3\n"
                               "usemtl red\nf 1 2 3\n"),
              0);
    ASSERT_EQ(state.materials.size(), 3u);
    EXPECT_EQ(state.materials[0].name, "");
    EXPECT_EQ(state.materials[1].name, "red");
    EXPECT_EQ(state.materials[1].Kd, (Veltra::Vec3<float>{0.7f, 0.7f, 0.7f}));
    EXPECT_EQ(toVector(state.polyMaterialIndices), (std::vector<int32_t>{0, 1, 2, 1}));
}

// Records are appended in reading order: red 0, green 1, blue 2. The second library is read after
// a face already uses green, and that face's index stays valid. No unnamed record is added here,
// and the missing library does not fail the parse.
TEST(ObjReaderTest, MaterialLibrariesAddTheirRecords) {
    testsupport::TempDir dir;
    testsupport::writeFileBytes(dir / "a.mtl", "newmtl red\nKd 1 0 0\nnewmtl green\nKd 0 1 0\n");
    testsupport::writeFileBytes(dir / "b.mtl", "newmtl blue\nKd 0 0 1\n");
    FileName folder;
    folder.set(dir.str().c_str());
    ObjReadState state;
    ASSERT_EQ(parseText(state,
                        "mtllib a.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl green\nf 1 2 3\nmtllib b.mtl\n"
                        "usemtl blue\nf 1 2 3\nusemtl red\nf 1 2 3\nmtllib missing.mtl\n",
                        folder),
              0);
    ASSERT_EQ(state.materials.size(), 3u);
    EXPECT_EQ(state.materials[2].Kd, (Veltra::Vec3<float>{0, 0, 1}));
    EXPECT_EQ(toVector(state.polyMaterialIndices), (std::vector<int32_t>{1, 2, 0}));

    // Without a folder (a packaged file) the libraries are not read.
    ObjReadState packaged;
    ASSERT_EQ(parseText(packaged, "mtllib a.mtl\nusemtl red\n"), 0);
    ASSERT_EQ(packaged.materials.size(), 1u);
    // The default grey in place of the library's red 1 0 0 shows that a.mtl was not opened.
    EXPECT_EQ(packaged.materials[0].Kd, (Veltra::Vec3<float>{0.7f, 0.7f, 0.7f}));
}

// The text has to be long enough for the reader to report progress before it ends; 9000 lines make
// 72000 bytes.
TEST(ObjReaderTest, ProgressCanCancel) {
    std::string text;
    for (int i = 0; i < 9000; ++i) text += "v 0 0 0\n";
    ObjReadState state;
    std::istringstream in(text);
    int calls = 0;
    // The lambda captures nothing, so it converts to a plain function pointer, and the counter
    // travels through the user pointer. Returning false asks the reader to stop, and the count of
    // one shows it is not called again afterwards.
    auto cancel = [](void* calls, int) {
        ++*static_cast<int*>(calls);
        return false;
    };
    EXPECT_EQ(parseObjFile(state, in, FileName(), cancel, &calls), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(state.vertices.empty());
}

}  // namespace
