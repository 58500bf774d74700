// Subdivision surfaces: subd_creases.abc's creases, corners, boundary rules, level and face-set materials
// without normals, the scheme names, boundary values stored plus one, and a level property of another type.
#include "GeometryReaderSupport.h"

namespace {

using namespace geometrytest;

// Runs once with normal loading on and once with it off and expects the same answers from both
// passes, so the flag must not make a subdivision surface yield normals or normal indices.
TEST(AlembicSubDReader, TheCreasedGridOfSubdCreasesAbc) {
    for (const bool loadNormals : {true, false}) {
        SCOPED_TRACE(loadNormals);
        const auto reader = meshReader();
        reader->attributes.attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).setBool(loadNormals);
        ASSERT_EQ(reader->readSample(fixtureObject("subd_creases.abc", "/subd_xf/subd_grid"), 0.0f),
                  Veltra::kAlembicOk);
        // Creases lie end to end in one index list that the lengths cut up: lengths 4 and 2 split
        // the six indices into 0, 1, 2, 3 with sharpness 2 and 14, 15 with sharpness 10.
        EXPECT_EQ(ints(*reader, A_SUBD_CREASE_INDICES), (std::vector<int>{0, 1, 2, 3, 14, 15}));
        EXPECT_EQ(ints(*reader, A_SUBD_CREASE_LENGTH), (std::vector<int>{4, 2}));
        EXPECT_EQ(floats(*reader, A_SUBD_CREASE_SHARPNESS), (std::vector<float>{2, 10}));
        // Corners pair with their sharpness by position: vertex 0 has 3, vertex 3 has 5.
        EXPECT_EQ(ints(*reader, A_SUBD_CORNER_INDICES), (std::vector<int>{0, 3}));
        EXPECT_EQ(floats(*reader, A_SUBD_CORNER_SHARPNESS), (std::vector<float>{3, 5}));
        EXPECT_EQ(reader->attributes.attribute(A_SUBD_BOUND_INTERP).getInt(), 2);
        EXPECT_EQ(reader->attributes.attribute(A_SUBD_FVR_BOUND_INTERP).getInt(), 2);
        EXPECT_EQ(reader->attributes.attribute(A_SUBD_FVR_PROPAGATE_CORNERS).getInt(), 0);
        EXPECT_EQ(reader->attributes.attribute(A_SUBD_LEVEL).getInt(), 2);
        EXPECT_EQ(reader->attributes.attribute(A_SUBD_SCHEME).getInt(), 1);
        EXPECT_EQ(ints(*reader, A_VERTICES_PER_POLY), std::vector<int>(9, 4));
        EXPECT_EQ(vec3s(*reader, A_VERTICES).size(), 16u);
        EXPECT_FALSE(holds(*reader, A_NORMALS));
        EXPECT_FALSE(holds(*reader, A_POLY_NORMAL_INDICES));
        // Faces 0 to 2 point at first_row and the other six at index 1, whose name is empty, so
        // even a face without a named material has an index into the names.
        EXPECT_EQ(strings(*reader, A_MATERIAL_NAMES), (std::vector<std::string>{"first_row", ""}));
        EXPECT_EQ(ints(*reader, A_POLY_MATERIAL_INDICES), (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1}));
    }
}

TEST(AlembicSubDReader, SchemeNamesAndBoundaryValuesAreTranslated) {
    struct Row {
        std::string scheme;  // empty: none stored
        // Stored as it is for the vertices and one higher for the face-varying rule. The loop row
        // stores 1 and 2 and must read back 2 and 3.
        int32_t boundary;
        // The attribute's value after the read: catmull-clark moves it from 2 to 1 and subdiv from
        // 2 to 3, while bilinear and a missing name leave the 2.
        int expectedScheme;
    };
    // The reader's scheme starts at 2 so that an unknown name shows that it changed nothing.
    const Row rows[] = {{"catmull-clark", 0, 1}, {"loop", 1, 2}, {"subdiv", 2, 3}, {"bilinear", 3, 2}, {"", 0, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scheme);
        testsupport::SubDSample sample;
        // Assigning through the base reference replaces the mesh part alone, so the subdivision
        // fields keep their own values.
        static_cast<testsupport::MeshSample&>(sample) = quadStrip(2);
        sample.scheme = row.scheme;
        sample.interpolateBoundary = row.boundary;
        // Differs from the vertex rule so that a reader mixing up the two properties fails the
        // checks below.
        sample.faceVaryingInterpolateBoundary = row.boundary + 1;
        sample.faceVaryingPropagateCorners = 1;
        testsupport::AbcFixtureBuilder builder;
        builder.subD(builder.top(), "surface", {sample});
        const auto reader = meshReader();
        reader->attributes.attribute(A_SUBD_SCHEME).setInt(2);
        ASSERT_EQ(reader->readSample(memoryTop(builder.finish()).getChild("surface"), 0.0f), Veltra::kAlembicOk);
        EXPECT_EQ(reader->attributes.attribute(A_SUBD_SCHEME).getInt(), row.expectedScheme);
        EXPECT_EQ(reader->attributes.attribute(A_SUBD_BOUND_INTERP).getInt(), row.boundary + 1);
        EXPECT_EQ(reader->attributes.attribute(A_SUBD_FVR_BOUND_INTERP).getInt(), row.boundary + 2);
        EXPECT_EQ(reader->attributes.attribute(A_SUBD_FVR_PROPAGATE_CORNERS).getInt(), 1);
        EXPECT_FALSE(holds(*reader, A_SUBD_CREASE_INDICES));
    }
}

// The usual plus one would overflow a signed 32-bit integer here, which is undefined behaviour in
// C++, so the largest value must come back unchanged.
TEST(AlembicSubDReader, TheLargestBoundaryValueIsKeptRatherThanOverflow) {
    testsupport::SubDSample sample;
    static_cast<testsupport::MeshSample&>(sample) = quadStrip(1);
    sample.interpolateBoundary = std::numeric_limits<int32_t>::max();
    testsupport::AbcFixtureBuilder builder;
    builder.subD(builder.top(), "surface", {sample});
    const auto reader = meshReader();
    ASSERT_EQ(reader->readSample(memoryTop(builder.finish()).getChild("surface"), 0.0f), Veltra::kAlembicOk);
    EXPECT_EQ(reader->attributes.attribute(A_SUBD_BOUND_INTERP).getInt(), std::numeric_limits<int32_t>::max());
    // The face-varying rule, which this sample does not set, still comes out as 1 in the same
    // read.
    EXPECT_EQ(reader->attributes.attribute(A_SUBD_FVR_BOUND_INTERP).getInt(), 1);
}

TEST(AlembicSubDReader, ALevelOfAnotherTypeIsIgnored) {
    testsupport::SubDSample sample;
    static_cast<testsupport::MeshSample&>(sample) = quadStrip(2);
    testsupport::AbcFixtureBuilder builder;
    const testsupport::SchemaObject surface = builder.subD(builder.top(), "surface", {sample});
    // Unlike the 1 preset on the reader below, so a float converted to an integer level would show
    // up as 3.
    const float level = 3.0f;
    abc::OScalarProperty(builder.userProperties(surface), "veltrarender_subdiv_level",
                         abc::DataType(abc::kFloat32POD, 1))
        .set(&level);
    const auto reader = meshReader();
    reader->attributes.attribute(A_SUBD_LEVEL).setInt(1);
    ASSERT_EQ(reader->readSample(memoryTop(builder.finish()).getChild("surface"), 0.0f), Veltra::kAlembicOk);
    EXPECT_EQ(reader->attributes.attribute(A_SUBD_LEVEL).getInt(), 1);
    // The mismatched property costs nothing but the level: both quads are still read.
    EXPECT_EQ(ints(*reader, A_VERTICES_PER_POLY), (std::vector<int>{4, 4}));
}

}  // namespace
