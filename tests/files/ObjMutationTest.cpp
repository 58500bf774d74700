// Damaged OBJ and MTL text (truncated, bit-flipped, random bytes) parses or fails with a known reason and
// never reads out of bounds; run under the sanitizers this is the reader's robustness check.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "files/ObjReader.h"

namespace {

// Builds thousands of damaged inputs from two seed texts and feeds each one to the OBJ or the MTL
// parser. The seeds mix line ends, continued lines, relative indices and empty index fields, so
// that small damage lands on many parsing paths. After a successful OBJ parse the arrays must
// agree with each other; after a failure the state must hold no vertices.
const char* const kObjSeed =
    "\xEF\xBB\xBF# seed\nmtllib x.mtl\no Thing\nv 0 0 0\nv 1 0 0\r\nv 0 1 0\nv 1 1 1\nvt 0 0\nvt 1 0 0\nvn 0 0 1\n"
    "g body\ns 1\nusemtl red\nf 1/1/1 2/2/1 3/1/1\nf -4//1 -3//1 -2//1 -1//1\ns off\ng head \\\n tail\n"
    "usemtl blue\nf 1 2 3 4\nf 1/1 2/2 4/1\n";
const char* const kMtlSeed =
    "newmtl red\nKd 1 0 0\nKs 0.5 0.5 0.5\nNs 100\nNi 1.5\nd 0.5\nTr 0.2\nillum 2\nmap_Kd a b.png\n"
    "newmtl blue\r\nKD 0 0 1\r\nmap_bump -bm 2 n.png\r\nmap_d \\\n x.png\n";

// Starts with every prefix of the seed, from empty to whole, then adds a bit-flipped copy and a
// noise string in turn until count is reached, which can overshoot by one. The fixed generator
// seed makes a failing input come back on the next run. The seed text must not be empty, because
// flip positions are taken modulo its size.
std::vector<std::string> mutations(const std::string& seed, uint32_t count) {
    std::mt19937 random(1234);
    std::vector<std::string> out;
    for (size_t n = 0; n <= seed.size(); ++n) out.push_back(seed.substr(0, n));
    while (out.size() < count) {
        std::string text = seed;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) text[random() % text.size()] ^= static_cast<char>(1u << (random() % 8));
        out.push_back(text);
        std::string noise(random() % 64, '\0');
        // The literal has 25 visible characters, so index 25 picks its terminating zero and noise
        // contains NUL bytes too.
        for (char& c : noise) c = static_cast<char>("v f/ -0123456789\n\r\\#eEnm."[random() % 26]);
        out.push_back(noise);
    }
    return out;
}

TEST(ObjMutationTest, DamagedObjTextParsesOrFailsWithAKnownReason) {
    const std::set<std::string> reasons{"Badly formatted vertex", "Badly formatted texture coordinate",
                                        "Badly formatted face normal", "Index out of range"};
    for (const std::string& text : mutations(kObjSeed, 3000)) {
        ObjReadState state;
        state.smoothGroupsAsBoundaries = true;
        std::istringstream in(text);
        const int result = parseObjFile(state, in, FileName(), nullptr, nullptr);
        if (result == 0) {
            uint64_t corners = 0;
            for (int32_t n : state.verticesPerPoly) corners += static_cast<uint64_t>(n);
            ASSERT_EQ(corners, state.polyVertexIndices.size());
            // The cast turns a negative index into a huge unsigned value, so this one comparison
            // checks both ends of the range.
            for (int32_t i : state.polyVertexIndices) ASSERT_LT(static_cast<uint64_t>(i), state.vertices.size());
            for (int32_t i : state.polyMaterialIndices) ASSERT_LT(static_cast<uint64_t>(i), state.materials.size());
            ASSERT_EQ(state.polyObjectIndices.size(), state.verticesPerPoly.size());
        } else {
            ASSERT_TRUE(reasons.count(state.errorText)) << state.errorText;
            ASSERT_TRUE(state.vertices.empty());
        }
    }
}

TEST(ObjMutationTest, DamagedMtlTextAlwaysGivesRecords) {
    for (const std::string& text : mutations(kMtlSeed, 3000)) {
        std::vector<ObjMaterial> materials;
        std::istringstream in(text);
        parseMtlStream(materials, in);
        ASSERT_FALSE(materials.empty());
        // Each further record needs a newmtl keyword of six characters, and one record exists even
        // without any. Empty text therefore allows exactly 0 / 6 + 1 = 1.
        ASSERT_LE(materials.size(), text.size() / 6 + 1);
    }
}

}  // namespace
