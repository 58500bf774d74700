// Array samples read straight into a caller's block: the values and dimensions of the ordinary read, no
// block asked for an empty sample, strings refused, and a damaged sample refused before the block is filled
// (thrown, or an empty answer under the quiet policy).
#include <cstring>

#include "SchemaTestSupport.h"
#include "alembictestsupport/AbcFixtureBuilder.h"

namespace {

using namespace abctest;

TEST(AlembicBlockRead, ValuesGoStraightIntoTheBlockAskedFor) {
    const abc::IArchive archive = openFixture("mesh_animated.abc");
    const abc::IPolyMeshSchema schema = abc::IPolyMesh(objectAt(archive, "/breathing_cube")).getSchema();
    // Several samples of an animated mesh, so that a read which ignored the selector and returned
    // one fixed sample would fail.
    for (const int64_t index : {0, 7, 11}) {
        const auto expected = schema.getPositionsProperty().getValue(abc::ISampleSelector(index));
        std::vector<Imath::V3f> block;
        const abc::Dimensions dimensions =
            schema.getPositionsProperty().readValues(abc::ISampleSelector(index), [&](uint64_t n) -> void* {
                // The count is in elements, not bytes, so it sizes the vector directly. The block
                // lives outside the callback because the values are written to it after the
                // callback has returned its address.
                block.resize(n);
                return block.data();
            });
        EXPECT_EQ(dimensions, expected.getDimensions());
        EXPECT_EQ(block, std::vector<Imath::V3f>(expected.begin(), expected.end())) << index;
    }
    // An invalid property reads nothing.
    bool asked = false;
    // The property is default-constructed and belongs to no archive. It must answer with empty
    // dimensions instead of throwing, and without calling back.
    EXPECT_TRUE(abc::IP3fArrayProperty().readValues({}, [&](uint64_t) -> void* {
        asked = true;
        return nullptr;
    }).empty());
    EXPECT_FALSE(asked);
}

TEST(AlembicBlockRead, EmptySamplesAskForNoBlockAndStringsAreRefused) {
    testsupport::AbcFixtureBuilder builder;
    const abc::OObject top = builder.top();
    // All four arrays of the mesh are empty, so its positions are a stored sample of no elements
    // and not a missing property.
    const testsupport::SchemaObject mesh = builder.polyMesh(top, "mesh", {{{}, {}, {}, {}}});
    const std::vector<std::string> names{"a", "b"};
    abc::OArrayProperty(mesh.schema, "names", abc::DataType(abc::kStringPOD, 1)).set(names.data(), names.size());
    const abc::IArchive archive(std::make_shared<abc::MemorySource>(builder.finish()), "block.abc");
    const abc::IPolyMeshSchema schema = abc::IPolyMesh(objectAt(archive, "/mesh")).getSchema();
    bool asked = false;
    // Returning null is harmless here only because the callback must not run at all; the flag
    // proves that it did not.
    const abc::Dimensions dimensions = schema.getPositionsProperty().readValues({}, [&](uint64_t) -> void* {
        asked = true;
        return nullptr;
    });
    // An empty sample still has one dimension, of extent 0.
    EXPECT_EQ(dimensions, abc::Dimensions{0});
    EXPECT_FALSE(asked);
    const abc::IStringArrayProperty strings(schema, "names");
    // The property holds two strings, so the refusal is due to the type and not to the
    // empty-sample path above. Strings vary in length and cannot be laid out as plain values in a
    // caller's block.
    EXPECT_THROW(strings.readValues({}, [](uint64_t) -> void* { return nullptr; }), abc::Exception);
}

TEST(AlembicBlockRead, ADamagedSampleIsRefusedBeforeTheBlockIsAskedFor) {
    // Face indices of a pattern no other sample holds, one byte short of whole ints.
    testsupport::AbcFixtureBuilder builder;
    builder.polyMesh(builder.top(), "mesh", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {4}, {3, 1, 0, 2}, {}}});
    std::vector<uint8_t> bytes = builder.finish();
    const int32_t pattern[] = {3, 1, 0, 2};
    const auto found = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(pattern),
                                   reinterpret_cast<const uint8_t*>(pattern) + sizeof(pattern));
    ASSERT_NE(found, bytes.end());
    // Steps back from the first value over the 16 bytes that precede the values, then over the
    // 8-byte size, to reach the start of the size field.
    const size_t sizeField = size_t(found - bytes.begin()) - 16 - 8;
    // The size counts those 16 bytes as well: 16 + 16 - 1 = 31 in place of 32. That leaves 15
    // bytes of values, which is three ints and a part of a fourth.
    const uint64_t shorter = 16 + sizeof(pattern) - 1;
    std::memcpy(bytes.data() + sizeField, &shorter, 8);

    for (const abc::ErrorPolicy policy : {abc::ErrorPolicy::Throw, abc::ErrorPolicy::Quiet}) {
        const abc::IArchive archive(std::make_shared<abc::MemorySource>(bytes), "damaged.abc");
        const abc::IPolyMeshSchema schema = abc::IPolyMesh(objectAt(archive, "/mesh")).getSchema();
        // The policy is given to this property by name, so the archive and the schema open in the
        // same way in both passes.
        const abc::IInt32ArrayProperty indices(schema, ".faceIndices", policy);
        bool asked = false;
        auto read = [&] {
            return indices.readValues({}, [&](uint64_t) -> void* {
                asked = true;
                return nullptr;
            });
        };
        if (policy == abc::ErrorPolicy::Throw) {
            EXPECT_THROW(read(), abc::Exception);
        } else {
            EXPECT_TRUE(read().empty());
            // Under the quiet policy the failure is kept as text on the property, and it carries
            // the name the archive was opened with.
            EXPECT_NE(indices.getErrorText().find("Damaged Alembic archive 'damaged.abc'"), std::string::npos)
                << indices.getErrorText();
        }
        // Holds for both policies: the size is checked before the caller is asked for memory, so a
        // refused read leaves no half-filled block.
        EXPECT_FALSE(asked);
    }
}

}  // namespace
