// Failed mesh reads: data the polygon check refuses and a damaged sample both end as "Parsing of mesh
// failed: <full name>" with the mesh data reset and result 5; the mesh stays reset until its nearest sample
// changes.
#include "GeometryReaderSupport.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace geometrytest;

TEST(AlembicMeshFailure, AFaceIndexBeyondTheVerticesFailsTheReadUntilTheSampleChanges) {
    // Sample 0 addresses point 40 of 6; sample 1 is sound.
    testsupport::MeshSample bad = quadStrip(2), good = quadStrip(2, 1.0f);
    bad.faceIndices[5] = 40;
    good.faceCounts = {4, 4};
    good.faceIndices = quadStrip(2).faceIndices;
    good.faceIndices[0] = 5;  // another topology, so the mesh is heterogeneous
    testsupport::AbcFixtureBuilder builder;
    const testsupport::SchemaObject group{builder.plainObject(builder.top(), "group"), {}};
    builder.polyMesh(group.object, "strip", {bad, good}, {}, builder.uniformSampling(24.0));
    const abc::IObject object = memoryTop(builder.finish()).getChild("group").getChild("strip");
    const auto reader = meshReader();

    testsupport::LogCapture log;
    EXPECT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicInvalidMesh);
    EXPECT_EQ(log.count("Parsing of mesh failed: /group/strip"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    for (AttributeId id : {A_VERTICES, A_VERTICES_PER_POLY, A_POLY_VERTEX_INDICES})
        EXPECT_FALSE(holds(*reader, id)) << id;
    EXPECT_EQ(reader->lastTopologyIndex, 0);

    // Another time nearest to the same sample: nothing is read.
    log.clear();
    reader->attributes.clearChangedFlags();
    EXPECT_EQ(reader->readSample(object, 0.01f), Veltra::kAlembicOk);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(holds(*reader, A_VERTICES));
    EXPECT_FALSE(reader->attributes.attribute(A_VERTICES).changed());

    // The next sample reads again.
    EXPECT_EQ(reader->readSample(object, frameTime(1)), Veltra::kAlembicOk);
    EXPECT_EQ(ints(*reader, A_POLY_VERTEX_INDICES), good.faceIndices);
    EXPECT_TRUE(log.lines().empty());
}

TEST(AlembicMeshFailure, ADamagedSampleGivesItsErrorLineAndTheSameFailure) {
    // Face indices of a pattern no other sample holds, damaged.
    testsupport::MeshSample sample = quadStrip(1);
    sample.faceIndices = {3, 1, 0, 2};
    testsupport::AbcFixtureBuilder builder;
    builder.polyMesh(builder.top(), "mesh", {sample});
    std::vector<uint8_t> bytes = builder.finish();
    const int32_t pattern[] = {3, 1, 0, 2};
    ASSERT_TRUE(shortenSample(bytes, pattern));

    const auto reader = meshReader();
    testsupport::LogCapture log;
    EXPECT_EQ(reader->readSample(memoryTop(bytes).getChild("mesh"), 0.0f), Veltra::kAlembicInvalidMesh);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Damaged Alembic archive 'test.abc'"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Parsing of mesh failed: /mesh");
    EXPECT_FALSE(holds(*reader, A_VERTICES));
    EXPECT_FALSE(holds(*reader, A_VERTICES_PER_POLY));
}

}  // namespace
