// The mesh animator through scene time: interpolated positions, one read per object and time, hidden
// samples that empty the geometry but keep the names and pins, a closed archive, and the animator's span.
#include "GeometryReaderSupport.h"
#include "SceneImportSupport.h"
#include "importers/alembic/AlembicMeshAnimator.h"
#include "importers/alembic/archive/IPolyMesh.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

namespace {

using namespace sceneimporttest;
using geometrytest::fixtureObject;
using geometrytest::meshReader;
using geometrytest::vec3s;
using testsupport::AbcFixtureBuilder;

// Gives null when the attribute has no animator or one of another type. The pointer holds no
// reference, so it is good only while something else keeps the animator.
AlembicMeshAnimator* meshAnimatorOf(const Node* node, AttributeId id) {
    return dynamic_cast<AlembicMeshAnimator*>(node->attributes().attribute(id).animator().get());
}
// A missing array and an empty one both come back as an empty vector.
std::vector<Vec3<float>> positions(const Node* node) {
    const auto array = node->attributes().attribute(A_VERTICES).getFloat3Array();
    return array ? std::vector<Vec3<float>>(array->begin(), array->end()) : std::vector<Vec3<float>>();
}
std::vector<std::string> texts(const Node* node, AttributeId id) {
    std::vector<std::string> result;
    if (const auto array = node->attributes().attribute(id).getStringArray())
        for (char const* text : *array) result.emplace_back(text);
    return result;
}

using AlembicMeshAnimation = SceneImportTest;

// The expected positions come from a second reader that reads the same object and time directly,
// so the animator's path through the node is compared with a plain read.
TEST_F(AlembicMeshAnimation, PositionsFollowSceneTimeWithOneReadPerTime) {
    ASSERT_TRUE(importFixture("mesh_animated.abc"));
    Node* cube = node(NT_GEO_MESH, "breathing_cube");
    ASSERT_NE(cube, nullptr);
    AlembicMeshAnimator* animator = meshAnimatorOf(cube, A_VERTICES);
    ASSERT_NE(animator, nullptr);
    // Two and a half frames at 24 per second, about 0.104 s, to fall between whole frames.
    const float between = float(2.5 / 24.0);
    const auto own = meshReader();
    ASSERT_EQ(own->readSample(fixtureObject("mesh_animated.abc", "/breathing_cube"), between), kAlembicOk);

    // Taken after the import and just before the time change, since only the difference counts:
    // the import may already have requested samples.
    const uint64_t before = animator->reader()->sampleRequests.load();
    cube->attributes().setTime(between);
    EXPECT_EQ(animator->reader()->sampleRequests.load() - before, 1u);
    EXPECT_EQ(positions(cube), vec3s(*own, A_VERTICES));
    EXPECT_EQ(animator->changeCount(0.0f, 1.0f), 0u);
}

// Frame 2 is hidden and frame 3 visible again. The names and pins must survive the gap, or the
// inputs would lose their connections whenever the mesh disappears.
TEST_F(AlembicMeshAnimation, AHiddenSampleEmptiesTheGeometryButKeepsNamesAndPins) {
    ASSERT_TRUE(importFixture("attributes.abc"));
    Node* plane = node(NT_GEO_MESH, "attr_plane");
    ASSERT_NE(plane, nullptr);
    AlembicMeshAnimator* animator = meshAnimatorOf(plane, A_VERTICES);
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->visibilityAnimated());
    const AttributeInfoSet& infos = meshDataAttributeInfos().infoSetForVersion(kCurrentSceneVersion);
    // One animator object serves each of the mesh data attributes, so a single visibility result
    // reaches them together.
    for (uint32_t i = 0; i < infos.count(); ++i)
        EXPECT_EQ(meshAnimatorOf(plane, static_cast<AttributeId>(infos.info(i).id)), animator) << infos.info(i).id;

    const std::vector<std::string> materials = {"mat_red", "mat_blue"};
    // The count before hiding is the reference for the one after the evaluation.
    const size_t pins = plane->dynamicPins().size();
    plane->attributes().setTime(float(2.0 / 24.0));
    EXPECT_TRUE(positions(plane).empty());
    const auto faces = plane->attributes().attribute(A_VERTICES_PER_POLY).getIntArray();
    // Either form of "no faces" is accepted: no array, or an array of length zero.
    EXPECT_TRUE(faces == nullptr || faces->size() == 0);
    EXPECT_EQ(texts(plane, A_MATERIAL_NAMES), materials);
    EXPECT_FALSE(texts(plane, A_OBJECT_NAMES).empty());
    // Evaluated while the geometry is empty, to show that the pins and their sources outlast an
    // evaluation in that state.
    plane->evaluate(false, false);
    EXPECT_EQ(plane->dynamicPins().size(), pins);
    for (const DynamicNodePin* pin : plane->dynamicPins()) EXPECT_NE(pin->source(), nullptr);

    // The nine points return at the next visible frame, without a new import.
    plane->attributes().setTime(float(3.0 / 24.0));
    EXPECT_EQ(positions(plane).size(), 9u);
}

// Runs the animator without a node or scene: update reads the sample for a time, apply then hands
// the result to an attribute.
TEST(AlembicMeshAnimator, AClosedArchiveGives9AndLeavesTheAttribute) {
    const auto archive = makeRef<AlembicArchive>(importtest::fixtureName("mesh_animated.abc"));
    const abc::IPolyMesh mesh(archive->findObject("/breathing_cube"));
    const auto animator = makeRef<AlembicMeshAnimator>(archive, meshReader(), mesh.getSchema());
    // The first update must succeed while the archive is open, so that the attribute holds an
    // array that a later failure could disturb.
    ASSERT_EQ(animator->update(true, 0.1f), kAlembicOk);
    AttributeSet local(geometrytest::meshNodeInfoSet());
    Attribute& vertices = local.attribute(A_VERTICES);
    animator->apply(0.1f, false, vertices);
    // The address is compared, not the contents: replacing the array by an equal copy would fail
    // the test too.
    const void* before = vertices.arrayObject();
    ASSERT_NE(before, nullptr);
    archive->close();
    // Another time than the first update, so the result for 0.1 does not answer the request.
    EXPECT_EQ(animator->update(true, 0.2f), kAlembicClosed);
    animator->apply(0.2f, false, vertices);
    EXPECT_EQ(vertices.arrayObject(), before);
}

// The mesh samples end at 1/24 s, while the three visibility samples lie at 0, 1 and 2 s. The span
// therefore ends at 2, although the equal values leave the visibility unanimated.
TEST(AlembicMeshAnimator, AConstantVisibilityWidensTheSpanWithoutAnimatingIt) {
    AbcFixtureBuilder builder;
    const auto mesh = builder.polyMesh(builder.top(), "mesh", {sceneimporttest::triangle(), sceneimporttest::triangle()},
                                       {}, builder.uniformSampling(24.0));
    builder.visibility(mesh.object, {1, 1, 1}, builder.uniformSampling(1.0));
    const abc::IPolyMesh read(geometrytest::memoryTop(builder.finish()).getChild("mesh"));
    // No archive is passed: the two queries below are answered without an update.
    const auto animator = makeRef<AlembicMeshAnimator>(RefPtr<AlembicArchive>(), meshReader(), read.getSchema());
    EXPECT_FALSE(animator->visibilityAnimated());
    EXPECT_EQ(animator->timeSpan(), (std::pair<float, float>{0.0f, 2.0f}));
}

}  // namespace
