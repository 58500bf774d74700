// Conversions between the node model's values and the archive's: transforms both ways, unique child names
// and the array samples of strings and texture coordinates.
#include <sstream>

#include "ImportTestSupport.h"
#include "WriterTestSupport.h"
#include "importers/alembic/AlembicConversions.h"
#include "importers/alembic/archive/OArchive.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"

namespace {

using namespace Veltra;

// A Matrix<float> keeps its translation in the fourth column, while the Imath matrix keeps it in
// the last row, so both directions transpose. The checks go from identity through a pure
// translation to a full round trip.
TEST(AlembicConversions, MatricesTurnIntoTheRowVectorConventionAndBack) {
    EXPECT_EQ(toImathMatrix(Matrix<float>::identity()), Imath::M44d());
    const Matrix<float> moved{{{1, 0, 0, 2}, {0, 1, 0, -3}, {0, 0, 1, 4}}};
    const Imath::M44d m = toImathMatrix(moved);
    // The translation (2, -3, 4) from the fourth column comes back as the first three values of
    // the last row, just before the closing 1.
    EXPECT_EQ(m, Imath::M44d(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, -3, 4, 1));

    // Columns become rows; only the translation is scaled.
    const Matrix<float> general{{{1, 2, 3, 400}, {5, 6, 7, 800}, {9, 10, 11, 1200}}};
    // With a factor of 0.01 the translations 400, 800 and 1200 shrink to about 4, 8 and 12, while
    // the nine other values stay as they were.
    const Matrix<float> scaled = fromImathMatrix(toImathMatrix(general), 0.01f);
    EXPECT_EQ(fromImathMatrix(toImathMatrix(general), 1.0f), general);
    for (int r = 0; r < 3; ++r) {
        // These values are compared exactly because no scaling may touch them; the scaled
        // translation below gets a float tolerance instead.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(scaled.m[r][c], general.m[r][c]);
        EXPECT_FLOAT_EQ(scaled.m[r][3], general.m[r][3] * 0.01f);
    }
}

TEST(AlembicConversions, ChildNamesLoseTheirSlashesAndBecomeUnique) {
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    abc::OArchive archive = abc::WriteArchive(stream, {});
    const abc::OObject parent = archive.getTop();
    // The child objects are temporaries, yet their names stay taken in the parent, which is what
    // the cases below rely on. In the source "a\\b" stands for three characters, with one
    // backslash.
    abc::OObject(parent, "a\\b");
    abc::OObject(parent, "a\\b_1");
    const struct {
        const char* name;
        const char* unique;
    } cases[] = {{"a/b", "a\\b_2"}, {"a\\b", "a\\b_2"}, {"c/d/e", "c\\d\\e"}, {"free", "free"}};
    // For "a/b" the slash becomes a backslash, and since that name and its "_1" form are taken,
    // the result ends in "_2". The second case gets the same "_2" name, because the call only
    // picks a name and doesn't reserve it in the parent.
    for (const auto& c : cases) {
        std::string name = c.name;
        makeUniqueAlembicChildName(parent, name);
        EXPECT_EQ(name, c.unique) << c.name;
    }
}

TEST(AlembicConversions, ArraySamplesBecomeSharedArrays) {
    const abc::DataType stringType(abc::kStringPOD, 1), uvType(abc::kFloat32POD, 2);
    const auto strings =
        std::make_shared<abc::ArraySample>(stringType, abc::Dimensions{2}, std::vector<std::string>{"red", ""});
    const auto names = stringArrayFromSample(strings);
    ASSERT_EQ(names->size(), 2u);
    EXPECT_STREQ((*names)[0], "red");
    // An empty string keeps its place in the array as a real, non-null text.
    EXPECT_STREQ((*names)[1], "");

    const float uv[] = {0.25f, 0.5f, 1.0f, -2.0f};
    // The buffer has 16 bytes in front of the values, but the size handed to the sample below
    // counts the values alone.
    auto bytes = std::make_unique<uint8_t[]>(16 + sizeof(uv));
    std::memcpy(bytes.get() + 16, uv, sizeof(uv));
    const auto uvs = std::make_shared<abc::ArraySample>(uvType, abc::Dimensions{2}, std::move(bytes), sizeof(uv));
    const auto points = vec3ArrayFromUvSample(uvs);
    ASSERT_EQ(points->size(), 2u);
    // Two floats make one point, with z filled in as 0.
    EXPECT_EQ((*points)[0], (Vec3<float>{0.25f, 0.5f, 0.0f}));
    EXPECT_EQ((*points)[1], (Vec3<float>{1.0f, -2.0f, 0.0f}));

    // Without dimensions, of another type or missing: empty.
    EXPECT_TRUE(stringArrayFromSample(std::make_shared<abc::ArraySample>(stringType, abc::Dimensions{},
                                                                         std::vector<std::string>{"x"}))
                    ->empty());
    // The buffer has room for one pair after its 16 leading bytes, yet the missing dimensions
    // alone make the result empty.
    EXPECT_TRUE(vec3ArrayFromUvSample(std::make_shared<abc::ArraySample>(uvType, abc::Dimensions{},
                                                                         std::make_unique<uint8_t[]>(24), 8))
                    ->empty());
    EXPECT_TRUE(stringArrayFromSample(uvs)->empty());
    EXPECT_TRUE(vec3ArrayFromUvSample(strings)->empty());
    // Even a null sample gives a valid pointer to an empty array, so callers can use the result
    // without a null check.
    EXPECT_TRUE(stringArrayFromSample(nullptr)->empty());
}

TEST(AlembicConversions, AStringArrayAttributeIsWrittenAsOneSample) {
    const AttributeInfo info(A_FILENAME, AT_STRING, true, "", 0, kEndVersionNever);
    Attribute attribute(info);
    const char* texts[] = {"first", "second"};
    attribute.setStringArray(makeRef<ConstRefArray<char const*>>(texts, 2));
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    {
        // The archive is finished and destroyed within this block, so the stream is complete
        // before its bytes are read back.
        abc::OArchive archive = abc::WriteArchive(stream, {});
        abc::OArrayProperty property(archive.getTop().getProperties(), "names", abc::DataType(abc::kStringPOD, 1));
        writeStringArrayProperty(property, attribute);
        // An attribute that was never given an array still adds a sample, of dimension 0, so the
        // sample count keeps step with the number of calls.
        writeStringArrayProperty(property, Attribute(info));
        archive.finish();
    }
    const auto read = abctest::readBack(abctest::toBytes(stream.str()));
    const auto property = read->getTop()->getProperties()->getArrayProperty("names");
    ASSERT_EQ(property->getNumSamples(), 2u);
    const abc::ArraySamplePtr first = property->getSample(0);
    EXPECT_EQ(first->getDimensions(), abc::Dimensions{2});
    EXPECT_EQ(first->data<std::string>()[1], "second");
    EXPECT_EQ(property->getSample(1)->getDimensions(), abc::Dimensions{0});
}

}  // namespace
