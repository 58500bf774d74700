// Error policies of the schema layer (a property of the wrong type or missing, archives that do not open),
// typed reads checked before they reinterpret bytes, sample selectors, the factory's two ways of opening, and
// UTF-8 names.
#include <fstream>

#include "SchemaTestSupport.h"
#include "importers/alembic/archive/IFactory.h"

namespace {

using namespace abctest;

// Exercises how failures reach a caller: as an exception under the throwing policy, or as an
// invalid object with an error text and neutral answers under the quiet one. The tests open
// fixtures, ask for things that are absent or of another type, and check both outcomes. The
// selector table and the UTF-8 test cover valid input instead. The path below is the one that
// error texts must contain for the int32 user property used throughout.
const char* const kCountPath = "/attr_xf/attr_plane/.geom/.userProperties/veltrarender_count";

// Opens the mesh under the default policy, so a wrong path or schema throws here instead of giving
// an invalid compound.
abc::ICompoundProperty userProperties(const abc::IArchive& archive) {
    return abc::IPolyMesh(objectAt(archive, "/attr_xf/attr_plane")).getSchema().getUserProperties();
}

TEST(AlembicPolicies, PropertyOfTheWrongTypeIsInvalidQuietlyAndThrowsOtherwise) {
    const abc::IArchive archive = openFixture("attributes.abc");
    const abc::ICompoundProperty user = userProperties(archive);
    ASSERT_TRUE(user.valid());
    EXPECT_EQ(abc::IInt32Property(user, "veltrarender_count").getValue(), 42);

    const abc::IFloatProperty quiet(user, "veltrarender_count", abc::ErrorPolicy::Quiet);
    EXPECT_FALSE(quiet.valid());
    EXPECT_NE(quiet.getErrorText().find(kCountPath), std::string::npos) << quiet.getErrorText();
    // Reading an invalid property yields zero and does not throw, so callers have to ask valid()
    // to tell it from a stored zero.
    EXPECT_EQ(quiet.getValue(), 0.0f);

    try {
        abc::IFloatProperty thrown(user, "veltrarender_count");
        ADD_FAILURE() << "no exception";
    } catch (const abc::Exception& e) {
        // The text has to name the full path and the type actually stored, not just the one asked
        // for.
        EXPECT_NE(std::string(e.what()).find(kCountPath), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("int32_t"), std::string::npos) << e.what();
    }
    // The property is a scalar, so the array wrapper is refused for its kind as well as its
    // element type.
    EXPECT_THROW(abc::IFloatArrayProperty(user, "veltrarender_count"), abc::Exception);
    EXPECT_FALSE(abc::IFloatArrayProperty(user, "veltrarender_count", abc::ErrorPolicy::Quiet).valid());
}

TEST(AlembicPolicies, MissingPropertiesAndObjects) {
    const abc::IArchive archive = openFixture("attributes.abc");
    const abc::ICompoundProperty user = userProperties(archive);
    EXPECT_THROW(abc::IInt32Property(user, "no_such_property"), abc::Exception);
    const abc::IInt32Property quiet(user, "no_such_property", abc::ErrorPolicy::Quiet);
    EXPECT_FALSE(quiet.valid());
    EXPECT_EQ(quiet.getNumSamples(), 0u);
    // An invalid compound answers with nothing under either policy.
    const abc::ICompoundProperty none;
    EXPECT_EQ(none.getNumProperties(), 0u);
    EXPECT_EQ(none.getPropertyHeader("P"), nullptr);
    // A missing child is an invalid object, whatever the policy; so is a wrong schema when quiet.
    const abc::IObject missing(archive.getTop(), "no_such_child");
    EXPECT_FALSE(missing.valid());
    EXPECT_EQ(missing.getFullName(), "");
    EXPECT_EQ(missing.getNumChildren(), 0u);
    EXPECT_FALSE(missing.getProperties().valid());
    const abc::IObject plane = objectAt(archive, "/attr_xf/attr_plane");
    // The object exists but is a mesh. The quiet variant below must name the schema that was
    // expected.
    EXPECT_THROW(abc::IXform{plane}, abc::Exception);
    const abc::IXform quietXform(plane, abc::ErrorPolicy::Quiet);
    EXPECT_FALSE(quietXform.valid());
    EXPECT_NE(quietXform.getErrorText().find("AbcGeom_Xform_v3"), std::string::npos);
    // Unlike a missing name, an index out of range follows the archive's policy. Wrapping the same
    // archive as quiet turns the exception into an invalid object.
    EXPECT_THROW(archive.getTop().getChild(size_t(7)), abc::Exception);
    EXPECT_FALSE(abc::IArchive(archive, abc::ErrorPolicy::Quiet).getTop().getChild(size_t(7)).valid());
}

TEST(AlembicPolicies, TypedReadsCheckTypeAndSizeFirst) {
    const auto values = [](size_t bytes) {
        // The buffer is 16 bytes longer than the size given to ArraySample, the length of the
        // digest that precedes the values of a stored sample.
        auto data = std::make_unique<uint8_t[]>(16 + bytes);
        return data;
    };
    // Two float32[3] elements, but 20 bytes of values.
    const auto short3 = std::make_shared<const abc::ArraySample>(abc::DataType(abc::kFloat32POD, 3), abc::Dimensions{2},
                                                                 values(20), 20);
    // Two points need 2 * 12 = 24 bytes, so reading the second one would run 4 bytes past the
    // values.
    EXPECT_THROW(abc::TypedArraySample<abc::P3fTPTraits>{short3}, abc::Exception);
    // Here the size is consistent, 6 * 4 = 24 bytes, which would also hold two points. The element
    // type alone is the reason for the refusal.
    const auto ints = std::make_shared<const abc::ArraySample>(abc::DataType(abc::kInt32POD, 1), abc::Dimensions{6},
                                                               values(24), 24);
    EXPECT_THROW(abc::TypedArraySample<abc::P3fTPTraits>{ints}, abc::Exception);
    EXPECT_EQ(abc::TypedArraySample<abc::Int32TPTraits>(ints).size(), 6u);
}

struct SelectorRow {
    const char* name;
    abc::ISampleSelector selector;
    int64_t index;
};

TEST(AlembicSelectors, IndicesAndTimesClampedIntoTheSamples) {
    // Ten samples at 1/24 s steps from 1/24 s.
    const auto sampling = std::make_shared<const abc::TimeSampling>(abc::TimeSamplingType(1.0 / 24), std::vector<double>{1.0 / 24});
    // Sample i lies at (i + 1) * frame, so 3.4 frames is position 2.4: floor and near give 2, ceil
    // gives 3. At 3.6 frames the position is 2.6 and near gives 3.
    const double frame = 1.0 / 24;
    // Out-of-range requests end at 0 or 9. The row on a sample asks for ceil at exactly index 4,
    // where rounding in the division must not push the result to 5.
    const SelectorRow rows[] = {
        {"default", abc::ISampleSelector(), 0},
        {"index", abc::ISampleSelector(3), 3},
        {"index past the end", abc::ISampleSelector(int64_t(40)), 9},
        {"negative index", abc::ISampleSelector(-2), 0},
        {"floor between", abc::ISampleSelector(3.4 * frame, abc::kFloorIndex), 2},
        {"ceil between", abc::ISampleSelector(3.4 * frame, abc::kCeilIndex), 3},
        {"near between", abc::ISampleSelector(3.4 * frame, abc::kNearIndex), 2},
        {"near, later half", abc::ISampleSelector(3.6 * frame), 3},
        {"on a sample", abc::ISampleSelector(5.0 * frame, abc::kCeilIndex), 4},
        {"before the first", abc::ISampleSelector(-1.0, abc::kCeilIndex), 0},
        {"after the last", abc::ISampleSelector(100.0, abc::kFloorIndex), 9},
    };
    for (const SelectorRow& row : rows) EXPECT_EQ(row.selector.getIndex(sampling, 10), row.index) << row.name;
    // Halfway between samples 2 and 3, the nearest index is the later one.
    EXPECT_EQ(abc::ISampleSelector(2.5).getIndex(nullptr, 10), 3);  // the default sampling: a sample per second
    // With no samples the answer is still 0, so an index from a selector does not prove that a
    // sample exists.
    EXPECT_EQ(abc::ISampleSelector(5).getIndex(sampling, 0), 0);
}

TEST(AlembicFactory, OpensByNameAndFromStreamsUnderItsPolicy) {
    abc::IFactory factory;
    const abc::IArchive byName = factory.getArchive(fixturePath("cube_static.abc"));
    ASSERT_TRUE(byName.valid());
    EXPECT_EQ(byName.getTop().getNumChildren(), 1u);

    // The factory gets a plain pointer to this stream, which is declared first and so outlives the
    // archive that reads from it.
    std::ifstream stream(fixturePath("cube_static.abc"), std::ios::binary);
    const abc::IArchive fromStream = factory.getArchive(std::vector<std::istream*>{&stream});
    ASSERT_TRUE(fromStream.valid());
    const abc::IPolyMesh cube(objectAt(fromStream, "/cube_xf/cube"));
    EXPECT_EQ(cube.getSchema().getPositionsProperty().getValue().size(), 8u);

    // This file exists but is not an archive, so the refusal comes from its content and not from
    // opening it.
    const std::string notAnArchive = fixturePath("manifest.json");
    EXPECT_THROW(factory.getArchive(notAnArchive), abc::Exception);
    // The policy applies to the calls after it, so the throwing case has to come first.
    factory.setPolicy(abc::ErrorPolicy::Quiet);
    const abc::IArchive refused = factory.getArchive(notAnArchive);
    EXPECT_FALSE(refused.valid());
    EXPECT_NE(refused.getErrorText().find("manifest.json"), std::string::npos) << refused.getErrorText();
    EXPECT_FALSE(refused.getTop().valid());
    std::ifstream text(notAnArchive, std::ios::binary);
    EXPECT_FALSE(factory.getArchive(std::vector<std::istream*>{&text}).valid());
    // An empty list of streams is refused like bad content: an invalid archive, without an
    // exception.
    EXPECT_FALSE(factory.getArchive(std::vector<std::istream*>{}).valid());
    EXPECT_FALSE(abc::IArchive(fixturePath("no_such_file.abc"), abc::ErrorPolicy::Quiet).valid());
}

TEST(AlembicNames, Utf8UserPropertyNameAndValue) {
    const abc::IArchive archive = openFixture("names_utf8.abc");
    // The bytes are escaped so that the test does not depend on the source file's encoding. A hex
    // escape takes in every hex digit after it, so check the next character when editing these
    // names.
    const abc::IPolyMesh mesh(objectAt(archive, "/my group/W\xC3\xBCrfel \xC3\xBC \xE7\xAB\x8B\xE6\x96\xB9\xE4\xBD\x93/mesh with spaces"));
    ASSERT_TRUE(mesh.valid());
    const abc::IStringProperty named(mesh.getSchema().getUserProperties(), "veltrarender_\xE5\x90\x8D\xE5\x89\x8D");
    ASSERT_TRUE(named.valid());
    EXPECT_EQ(named.getValue(), "\xE5\x80\xA4 \xE2\x9C\x93");
    // Covers a four-byte sequence. The default policy applies, so a failed lookup or a wrong
    // schema would show up here.
    EXPECT_TRUE(abc::ICamera(objectAt(archive, "/emoji \xF0\x9F\x8E\xA5 cam")).valid());
}

}  // namespace
