// Scatter file resources: the matrices read from the text, the unit of the translations, validity, the
// refused save and the loader's sharing.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "FileTestHelpers.h"
#include "files/ScatterFileResource.h"
#include "foundation/FileData.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/services/FileLoaders.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::writeFileBytes;

using filetest::plainFile;

// Copies the matrices out, and turns a missing array into an empty vector, so callers need only
// check the size.
std::vector<Matrix<float>> transformsOf(const FileData& resource) {
    const auto array = resource.settings()->attribute(A_TRANSFORMS).getMatrixArray();
    return array ? std::vector<Matrix<float>>(array->begin(), array->end()) : std::vector<Matrix<float>>();
}

// The scatter node's attributes the loader copies: only the unit matters here.
struct NodeSettings {
    // The set is made from the resource's own settings table, so it has the attributes the loader
    // asks for. It is declared above the constructor's use of it and exists before the unit is
    // set.
    AttributeSet set{ScatterFileResource::settingsTable().infoSetForVersion(FileData::settingsVersion)};
    explicit NodeSettings(int unit) { set.attribute(A_GEOIMP_SCALE_UNIT).setInt(unit); }
};

// Twelve numbers make one matrix, row by row, with the translation as the fourth number of each
// row. Unit 4 leaves it as it is, and unit 2 turns 100 into 1 while the rotation part keeps its 1.
TEST(ScatterFileResourceTest, TheTextBecomesMatricesWithTranslationsInMetres) {
    struct Case {
        const char* label;
        std::string text;
        int unit;
        size_t matrices;
        float firstTranslation;  // row 0, column 3 of the first matrix
        float lastRotation;      // row 2, column 2 of the last matrix
    };
    const std::string twelve = "1 0 0 100\n0 1 0 0\n0 0 1 0\n";
    // Of 25 numbers, 24 make two matrices and the last is dropped. In the separator row the fourth
    // number, 2e2, is the translation 200 and the eleventh, +1.5e0, the rotation value. In the
    // last row "x" and "then" are skipped without ending the matrix, so 2 is still the eleventh
    // number.
    const std::vector<Case> cases = {
        {"metres", twelve, 4, 1, 100.0f, 1.0f},
        {"centimetres scale translations only", twelve, 2, 1, 1.0f, 1.0f},
        {"25 numbers give two matrices", twelve + twelve + "7", 4, 2, 100.0f, 1.0f},
        {"commas, semicolons and exponents", "1,0;0,2e2 0 1 0 0 0 0 +1.5e0 0", 4, 1, 200.0f, 1.5f},
        {"the e of a word is no number", "3 0 0 5 x 0 1 0 0 0 0 then 2 4", 4, 1, 5.0f, 2.0f},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case rewrites the same file, so the load below passes true to read it again.
        writeFileBytes(dir / "s.txt", c.text);
        const NodeSettings node(c.unit);
        const FileDataRef<ScatterFile> scatter = loadScatterFile(plainFile(dir / "s.txt"), node.set, true);
        ASSERT_TRUE(scatter);
        const std::vector<Matrix<float>> matrices = transformsOf(*scatter);
        ASSERT_EQ(matrices.size(), c.matrices);
        EXPECT_FLOAT_EQ(matrices.front().m[0][3], c.firstTranslation);
        EXPECT_FLOAT_EQ(matrices.back().m[2][2], c.lastRotation);
    }
}

TEST(ScatterFileResourceTest, FilesWithoutAMatrixAreInvalidAndSavingIsRefused) {
    TempDir dir;
    // Eleven numbers, one short of a matrix. The load must return null and also leave no entry
    // registered for the file.
    writeFileBytes(dir / "short.txt", "1 2 3 4 5 6 7 8 9 10 11");
    const NodeSettings node(4);
    EXPECT_FALSE(loadScatterFile(plainFile(dir / "short.txt"), node.set, true));
    EXPECT_FALSE(FileData::isRegistered(plainFile(dir / "short.txt"), ""));
    EXPECT_FALSE(loadScatterFile(plainFile(dir / "missing.txt"), node.set, true));

    // Built directly and never loaded, so the inherit flag checked next is the default of the
    // settings, and the refusal to save does not depend on the content.
    ScatterFileResource resource(plainFile(dir / "short.txt"));
    EXPECT_TRUE(resource.settings()->attribute(A_INHERIT).getBool());
    LogCapture log;
    std::ostringstream out;
    EXPECT_FALSE(resource.save(out, nullptr, nullptr));
    EXPECT_TRUE(log.contains("We don't create geometry scatter file archives"));
}

TEST(ScatterFileResourceTest, ALoadIsSharedUntilAReloadReplacesIt) {
    TempDir dir;
    writeFileBytes(dir / "s.txt", "1 0 0 1 0 1 0 2 0 0 1 3");
    const NodeSettings node(4);
    const FileDataRef<ScatterFile> first = loadScatterFile(plainFile(dir / "s.txt"), node.set, false);
    ASSERT_TRUE(first);
    // With false as the last argument the loader hands back the very same object instead of
    // reading the file again.
    EXPECT_EQ(loadScatterFile(plainFile(dir / "s.txt"), node.set, false).get(), first.get());
    // Only the first translation changes, from 1 to 9, so the value read back tells which text the
    // object was made from.
    writeFileBytes(dir / "s.txt", "1 0 0 9 0 1 0 2 0 0 1 3");
    const FileDataRef<ScatterFile> second = loadScatterFile(plainFile(dir / "s.txt"), node.set, true);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(transformsOf(*second).at(0).m[0][3], 9.0f);
    // Lookups by name must find the new object after the reload, although the first one is still
    // held here.
    EXPECT_EQ(FileData::find(plainFile(dir / "s.txt"), "").get(), second.get());
}

}  // namespace
