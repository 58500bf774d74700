// The scene import through a geometry archive graph: markers, transform hierarchies, groups, instances and
// instance cycles, re-imports that keep the linkers, failed opens, and the import settings.
#include <algorithm>
#include <set>

#include "ImportTestSupport.h"
#include "SceneImportSupport.h"
#include "importers/alembic/AlembicConversions.h"
#include "importers/alembic/AlembicTransformReader.h"
#include "nodes/AttributeAnimator.h"
#include "nodetypes/nodes/MeshAttributes.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace sceneimporttest;
using testsupport::AbcFixtureBuilder;
using testsupport::LogCapture;

// The manifest's matrix of a transform sample (row-vector convention) converted at scale.
Matrix<float> manifestMatrix(const std::string& file, const std::string& path, size_t fact, float scale) {
    const abctest::ptree* object = abctest::manifestObject(file, path);
    EXPECT_NE(object, nullptr) << path;
    // The EXPECT above does not stop the function, so a missing object has to return here before
    // it is dereferenced; the caller then compares against a default matrix.
    if (object == nullptr) return {};
    const auto facts = abctest::listOf(object->get_child("facts.sample_facts"));
    Imath::M44d m;
    size_t i = 0;
    for (const auto* value : abctest::listOf(facts.at(fact)->get_child("matrix"))) {
        // The manifest lists the 16 numbers row by row. Number 13 lands in m[3][1], the y
        // translation of a row-vector matrix, which the tests read as m[1][3] after
        // fromImathMatrix.
        m[i / 4][i % 4] = abctest::number(*value);
        ++i;
    }
    return fromImathMatrix(m, scale);
}

void expectMatrixNear(const Matrix<float>& a, const Matrix<float>& b, const std::string& where) {
    // Compares three rows of four columns; column 3 is the translation, so the tolerance there
    // applies to values already converted to scene units.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << where << " [" << r << "][" << c << "]";
}

std::vector<Matrix<float>> transforms(const Node* node) {
    std::vector<Matrix<float>> result;
    // A null node or an attribute without an array gives an empty vector, so callers check the
    // size before they index into the result.
    if (node == nullptr) return result;
    if (const auto array = node->attributes().attribute(A_TRANSFORMS).getMatrixArray())
        result.assign(array->begin(), array->end());
    return result;
}

class AlembicSceneImport : public SceneImportTest {
protected:
    // Read from the graph's own unit attribute, so expected translations follow whatever unit the
    // graph is set to instead of a fixed factor.
    float scale() const { return geometryImportScaleFactor(graph->attributes().attribute(A_GEOIMP_SCALE_UNIT).getInt()); }
    // Ids of the graph's items that are no linkers.
    std::set<uint32_t> generatedIds() const {
        // Ids can still be compared after an import has deleted the items they belonged to, which
        // pointers can't: a new node may be given the address of an old one.
        std::set<uint32_t> ids;
        for (const auto& [item, index] : graph->items())
            if (index == NodeGraph::kNoLinkerIndex) ids.insert(item->id());
        return ids;
    }
};

TEST_F(AlembicSceneImport, MarkersBecomeAScatterOfThePrototypeAndAGeometryInput) {
    ASSERT_TRUE(importFixture("markers.abc"));
    Node* scatter = node(NT_GEO_SCATTER, "scatter_group");
    Node* prototype = node(NT_GEO_MESH, "prototype");
    Node* ground = node(NT_IN_GEOMETRY, "Ground");
    ASSERT_NE(scatter, nullptr);
    EXPECT_EQ(source(scatter, P_GEOMETRY), prototype);
    // The first child's own transform is the scatter's first matrix: no scatter node of its own.
    EXPECT_EQ(nodes(NT_GEO_SCATTER).size(), 1u);
    const std::vector<Matrix<float>> matrices = transforms(scatter);
    ASSERT_EQ(matrices.size(), 3u);
    // Matrix i belongs to child copy_i, so this checks the order of the instances as well as their
    // values. Each expected matrix comes from the manifest's first sample, not from the importer.
    for (size_t i = 0; i < 3; ++i) {
        const std::string path = "/scatter_group/copy_" + std::to_string(i);
        expectMatrixNear(matrices[i], manifestMatrix("markers.abc", path, 0, scale()), path);
    }
    // None of the copies moves, so the matrices are stored in the attribute itself and no reader
    // is attached.
    EXPECT_EQ(scatter->attributes().attribute(A_TRANSFORMS).animator(), nullptr);

    // The top object groups the two markers, in child order; the group feeds "Geometry".
    const std::vector<Node*> groups = nodes(NT_GEO_GROUP);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groupInputs(groups[0]), (std::vector<NodeItem*>{scatter, ground}));
    EXPECT_EQ(root(), groups[0]);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->position(), (Vec2<float>{0, 0}));
    ASSERT_EQ(graph->outputLinkers().size(), 1u);
    EXPECT_EQ(graph->outputLinkers()[0]->name(), "Geometry");
    EXPECT_EQ(graph->outputLinkers()[0]->position(), (Vec2<float>{0, 150}));
}

TEST_F(AlembicSceneImport, TransformsBecomeScatterNodesAboveTheirObjectsItems) {
    ASSERT_TRUE(importFixture("xform_hierarchy.abc"));
    // identity_xf and static_xf hold nothing: they give no node, and root_xf has one item below it.
    EXPECT_EQ(names(nodes(NT_GEO_SCATTER)), (std::vector<std::string>{"leaf_xf", "noinherit_xf", "mid_xf", "root_xf"}));
    // A node and a group may carry the same name: mid_xf is both a scatter and the group below it.
    // node() looks for type and name together, so each call still finds exactly one. The list
    // above is in creation order, which shows that children are made before the transform over
    // them.
    Node* rootXf = node(NT_GEO_SCATTER, "root_xf");
    Node* midXf = node(NT_GEO_SCATTER, "mid_xf");
    Node* group = node(NT_GEO_GROUP, "mid_xf");
    EXPECT_EQ(root(), rootXf);
    EXPECT_EQ(source(rootXf, P_GEOMETRY), midXf);
    EXPECT_EQ(source(midXf, P_GEOMETRY), group);
    // mid_xf has two items below it and so needs a group to join them, while leaf_xf and root_xf
    // have one each and take it directly.
    EXPECT_EQ(groupInputs(group), (std::vector<NodeItem*>{node(NT_GEO_SCATTER, "leaf_xf"),
                                                            node(NT_GEO_SCATTER, "noinherit_xf")}));
    EXPECT_EQ(source(node(NT_GEO_SCATTER, "leaf_xf"), P_GEOMETRY), node(NT_GEO_MESH, "leaf_cube"));
    EXPECT_FALSE(node(NT_GEO_SCATTER, "noinherit_xf")->attributes().attribute(A_INHERIT).getBool());
    EXPECT_TRUE(rootXf->attributes().attribute(A_INHERIT).getBool());
    // Animated transforms are read by a transform reader; at time 0 they show their first sample.
    for (const char* path : {"/root_xf", "/root_xf/mid_xf", "/root_xf/mid_xf/leaf_xf", "/root_xf/mid_xf/noinherit_xf"}) {
        // Nodes are named after the last part of the object's path: "/root_xf/mid_xf" gives
        // "mid_xf". The full path is still needed to find the object in the manifest.
        const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
        const Node* scatter = node(NT_GEO_SCATTER, name);
        EXPECT_NE(dynamic_cast<AlembicTransformReader*>(scatter->attributes().attribute(A_TRANSFORMS).animator().get()),
                  nullptr)
            << path;
        const std::vector<Matrix<float>> matrices = transforms(scatter);
        ASSERT_EQ(matrices.size(), 1u) << path;
        expectMatrixNear(matrices[0], manifestMatrix("xform_hierarchy.abc", path, 0, scale()), path);
    }
}

TEST_F(AlembicSceneImport, ConstantIdentityTransformsGiveNoNodeUnlessTheirVisibilityCanHide) {
    ASSERT_TRUE(importBuilt("identity.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        // A sample without operations is the identity, so this transform is constant and changes
        // nothing.
        const auto identity = b.transform(top, "identity_xf", {abc::XformSample()});
        b.polyMesh(identity.object, "mesh", {triangle()});
        const auto still = b.transform(top, "still_xf", {translation(1, 2, 3)});
        b.polyMesh(still.object, "moved", {triangle()});
    }));
    // No scatter over "mesh"; "moved" gets its one matrix.
    const std::vector<Node*> groups = nodes(NT_GEO_GROUP);
    ASSERT_EQ(groups.size(), 1u);
    Node* still = node(NT_GEO_SCATTER, "still_xf");
    EXPECT_EQ(groupInputs(groups[0]), (std::vector<NodeItem*>{node(NT_GEO_MESH, "mesh"), still}));
    ASSERT_EQ(transforms(still).size(), 1u);
    // Row 1 of column 3 is the y translation, the 2 of translation(1, 2, 3), multiplied by the
    // import scale.
    EXPECT_EQ(transforms(still)[0].m[1][3], 2.0f * scale());
    EXPECT_EQ(still->attributes().attribute(A_TRANSFORMS).animator(), nullptr);

    // attributes.abc's /attr_xf is a constant identity with an animated visibility: it is read by a reader.
    ASSERT_TRUE(importFixture("attributes.abc"));
    Node* attrXf = node(NT_GEO_SCATTER, "attr_xf");
    ASSERT_NE(attrXf, nullptr);
    EXPECT_NE(dynamic_cast<AlembicTransformReader*>(attrXf->attributes().attribute(A_TRANSFORMS).animator().get()),
              nullptr);
    EXPECT_EQ(source(attrXf, P_GEOMETRY), node(NT_GEO_MESH, "attr_plane"));
}

TEST_F(AlembicSceneImport, AReImportKeepsTheLinkersWithTheirOutsideConnections) {
    ASSERT_TRUE(importFixture("markers.abc"));
    Node* geometry = graph->outputLinkers().at(0);
    Node* ground = node(NT_IN_GEOMETRY, "Ground");
    // This node lives outside the archive graph and stands for the user's scene. Its connection
    // survives only if the import reuses the linker node itself; a new linker of the same name
    // would not be enough.
    NodePin* outside = add(NT_RENDERTARGET)->pin(P_MESH);
    ASSERT_NE(outside, nullptr);
    outside->connectTo(geometry, 0);
    // A position other than the (0, 0) that a new input linker gets; otherwise a linker that was
    // made again would look the same as one that was kept.
    ground->setPosition({40, 40});
    const std::set<uint32_t> before = generatedIds();

    // Changing a setting makes the graph import the same file again without its name being
    // touched.
    setInt(A_SUBD_LEVEL, 2);
    ASSERT_TRUE(graph->onEvaluate());
    EXPECT_EQ(graph->outputLinkers(), std::vector<Node*>{geometry});
    EXPECT_EQ(node(NT_IN_GEOMETRY, "Ground"), ground);
    EXPECT_EQ(ground->position(), (Vec2<float>{40, 40}));
    EXPECT_EQ(outside->source(), geometry);
    std::set<uint32_t> common;
    const std::set<uint32_t> after = generatedIds();
    // set_intersection needs both ranges sorted, which std::set guarantees. An empty result with
    // equal sizes means that each generated node was replaced and none was left over or added.
    std::set_intersection(before.begin(), before.end(), after.begin(), after.end(), std::inserter(common, common.end()));
    EXPECT_TRUE(common.empty());
    EXPECT_EQ(after.size(), before.size());

    // An archive without geometry asks for neither linker: both go, with the outside connection.
    ASSERT_TRUE(importFixture("empty.abc"));
    EXPECT_TRUE(graph->items().empty());
    EXPECT_EQ(outside->source(), nullptr);
}

TEST_F(AlembicSceneImport, AFileThatCannotBeOpenedRestoresTheNameAndKeepsTheContent) {
    ASSERT_TRUE(importFixture("markers.abc"));
    const size_t items = graph->items().size();
    const std::set<uint32_t> before = generatedIds();
    // importPath writes the new name into the attribute before it evaluates, so after the failure
    // the graph has to put the earlier name back. The ids show that the old content was not merely
    // rebuilt to look alike.
    EXPECT_FALSE(importPath((dir / "missing.abc").string()));
    EXPECT_EQ(std::string(graph->attributes().attribute(A_FILENAME).getString()), abctest::fixturePath("markers.abc"));
    EXPECT_EQ(std::string(graph->attributes().attribute(A_PACKAGE).getString()), "");
    EXPECT_EQ(graph->items().size(), items);
    EXPECT_EQ(generatedIds(), before);
}

TEST_F(AlembicSceneImport, AClosedArchiveIsReportedAndIsNoSuccessfulImport) {
    const auto fileArchive = AlembicFileArchive::create(importtest::fixtureName("markers.abc"));
    // The archive is opened first and closed below, so the importer gets an archive object that
    // exists but is no longer open. importScene is called directly because the graph's evaluation
    // would open the file by itself.
    ASSERT_TRUE(fileArchive->openArchive());
    AlembicSceneArchive scene(fileArchive);
    fileArchive->archive()->close();
    // Starts after the archive is closed, so the exact comparison of the lines below covers just
    // what importScene logs.
    LogCapture log;
    EXPECT_FALSE(importer.importScene(scene, "markers.abc", *graph));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Can't load from a closed archive."});
    EXPECT_TRUE(graph->items().empty());
}

TEST_F(AlembicSceneImport, TheDefaultHairInterpolationImportsAgain) {
    ASSERT_TRUE(importFixture("markers.abc"));
    // Taken before the setting changes: ids that differ afterwards show that the evaluation made
    // new nodes and did not keep the old ones.
    const std::set<uint32_t> before = generatedIds();
    setInt(A_GEOIMP_DEFAULT_HAIR_INTERPOLATION, 1);
    ASSERT_TRUE(graph->onEvaluate());
    EXPECT_NE(generatedIds(), before);
}

TEST_F(AlembicSceneImport, InstancesShareTheItemOfTheirSource) {
    ASSERT_TRUE(importFixture("instance.abc"));
    // source_cube once, and the two tagged cubes (separate meshes).
    EXPECT_EQ(names(nodes(NT_GEO_MESH)), (std::vector<std::string>{"source_cube", "tagged_cube_0", "tagged_cube_1"}));
    // node() also fails the test when a second source_cube exists, so the loop below compares
    // against the one shared mesh node and not against a copy made for an instance.
    Node* cube = node(NT_GEO_MESH, "source_cube");
    // /source_xf is a constant identity, so its item is the cube's mesh node; source_copy instances it.
    for (const char* name : {"instance_xf_0", "instance_xf_1", "subtree_instance_xf"})
        EXPECT_EQ(source(node(NT_GEO_SCATTER, name), P_GEOMETRY), cube) << name;
}

TEST_F(AlembicSceneImport, AnInstanceOfItsOwnAncestorIsSkippedOnce) {
    LogCapture log;
    ASSERT_TRUE(importBuilt("cycle.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        const auto loop = b.transform(top, "loop_xf", {translation(1, 0, 0)});
        b.polyMesh(loop.object, "mesh", {triangle()});
        // Following this instance would lead from loop_xf to back and to loop_xf again without
        // end, so the walk has to notice that the target is an object it is still inside.
        b.instance(loop.object, "back", "/loop_xf");
    }));
    EXPECT_EQ(log.count("Alembic instance '/loop_xf/back' refers to its own ancestor; skipped"), 1);
    Node* loop = node(NT_GEO_SCATTER, "loop_xf");
    EXPECT_EQ(root(), loop);
    // With the instance skipped, the mesh is the only item left below loop_xf, so it feeds the
    // scatter without a group in between.
    EXPECT_EQ(source(loop, P_GEOMETRY), node(NT_GEO_MESH, "mesh"));
}

// A top object whose group lacks its headers: the import says so in one line and makes nothing.
TEST_F(AlembicSceneImport, ADamagedTopObjectIsRefusedInOneLine) {
    abctest::OgawaBuilder out;
    std::vector<uint8_t> samplings;
    abctest::OgawaBuilder::push(samplings, uint32_t(1));
    abctest::OgawaBuilder::push(samplings, 1.0);
    abctest::OgawaBuilder::push(samplings, uint32_t(1));
    abctest::OgawaBuilder::push(samplings, 0.0);
    const uint64_t top = out.group({0});  // an empty properties group and nothing else
    // The root refers to the top group by the position that group() returned, so the top group has
    // to be written first and finish() comes last.
    const std::vector<uint8_t> bytes = out.finish(out.archiveRoot(top, "", samplings, {}));
    const std::filesystem::path path = dir / "damaged_top.abc";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before importPath opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    LogCapture log;
    // The answer is deliberately not checked; the test fixes what is logged and that no mesh node
    // appears.
    importPath(path.string());
    int refusals = 0;
    // Counts matching lines instead of comparing the whole log, so other messages are allowed but
    // a second refusal of the same object is not.
    for (const std::string& line : log.lines()) refusals += line.find("fewer than 2") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refusals, 1) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(nodes(NT_GEO_MESH).empty());
}

// The top object's property claims four billion samples on the default sampling: the import refuses the
// object's properties in one line and makes nothing.
TEST_F(AlembicSceneImport, AHugeRepeatCountOnTheDefaultSamplingIsRefusedInOneLine) {
    const std::filesystem::path path = dir / "repeats.abc";
    importtest::writeBytes(path, importtest::hugeRepeatCountArchive());
    LogCapture log;
    importPath(path.string());
    int refusals = 0;
    // The count must appear unwrapped: 4000000000 fits in an unsigned 32-bit number but is above
    // 2147483647, the largest signed one.
    for (const std::string& line : log.lines())
        refusals += line.find("a property of 4000000000 samples on time sampling 0") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refusals, 1) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(nodes(NT_GEO_MESH).empty());
}

TEST_F(AlembicSceneImport, MarkersThatCannotBeImportedAreWalkedAsPlainObjects) {
    LogCapture log;
    ASSERT_TRUE(importBuilt("markers.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        // No children: nothing.
        b.stringProperty(b.plainObject(top, "empty_scatter").getProperties(), "veltrarender_nodetype", "scatter");
        // The first child is no transform: its children are walked one by one.
        const abc::OObject meshFirst = b.plainObject(top, "mesh_first");
        b.stringProperty(meshFirst.getProperties(), "veltrarender_nodetype", "scatter");
        b.polyMesh(meshFirst, "loose", {triangle()});
        // A child that is no transform is left out of the scatter.
        const auto marked = b.transform(top, "marked_xf", {translation(0, 0, 5)});
        b.stringProperty(marked.object.getProperties(), "veltrarender_nodetype", "scatter");
        const auto first = b.transform(marked.object, "first", {translation(1, 0, 0)});
        b.polyMesh(first.object, "prototype", {triangle()});
        b.polyMesh(marked.object, "stray", {triangle()});
        // Has no geometry below it and still counts as an instance: the scatter takes its geometry
        // from the first child and one matrix from each child that is a transform.
        b.transform(marked.object, "second", {translation(2, 0, 0)});
        // A geometry input without its name.
        const abc::OObject stub = b.plainObject(top, "stub");
        // Marked as an input, but without the "veltrarender_geometry_input" string that would name
        // it; this is what the message below reports.
        b.stringProperty(stub.getProperties(), "veltrarender_nodetype", "geometry_input");
    }));
    EXPECT_EQ(log.count("couldn't find geometry input name property on special geometry input stub"), 1);
    EXPECT_TRUE(nodes(NT_IN_GEOMETRY).empty());
    // "stray" is missing because it sits under a scatter without being a transform, while "loose"
    // is found by the plain walk.
    EXPECT_EQ(names(nodes(NT_GEO_MESH)), (std::vector<std::string>{"loose", "prototype"}));

    // The marker that is itself a transform gets its transform node (of the same name) above its scatter
    // node, which is made first.
    const std::vector<Node*> scatters = nodes(NT_GEO_SCATTER);
    EXPECT_EQ(names(scatters), (std::vector<std::string>{"marked_xf", "marked_xf"}));
    ASSERT_EQ(scatters.size(), 2u);
    // nodes() returns the order of creation, the only way to tell these two apart, since they
    // share type and name.
    Node* scatter = scatters[0];
    Node* transform = scatters[1];
    EXPECT_EQ(source(transform, P_GEOMETRY), scatter);
    // The marker's own z translation of 5 stays on the upper node and is not multiplied into the
    // scatter's matrices, which hold just the x offsets 1 and 2 of the children.
    EXPECT_EQ(transforms(transform).at(0).m[2][3], 5.0f * scale());
    const std::vector<Matrix<float>> matrices = transforms(scatter);
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_EQ(matrices[0].m[0][3], 1.0f * scale());
    EXPECT_EQ(matrices[1].m[0][3], 2.0f * scale());
    EXPECT_EQ(source(scatter, P_GEOMETRY), node(NT_GEO_MESH, "prototype"));
    // Of the four top children two give an item: empty_scatter and stub leave no gap in the
    // group's pins.
    EXPECT_EQ(groupInputs(nodes(NT_GEO_GROUP).at(0)), (std::vector<NodeItem*>{node(NT_GEO_MESH, "loose"), transform}));
}

class AlembicSceneImportSettings : public AlembicSceneImport {
protected:
    // /cube (a polygon mesh holding a camera) and /subd_grid (a subdivision surface).
    bool importMeshes() {
        // The import settings have to be set before this call, since it writes the archive and
        // evaluates the graph at once.
        return importBuilt("meshes.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
            const auto cube = b.polyMesh(top, "cube", {triangle()});
            b.camera(cube.object, "cam", {abc::CameraSample()});
            testsupport::SubDSample grid;
            // Assigns only the MeshSample part of the subdivision sample; the members SubDSample
            // adds keep their defaults.
            static_cast<testsupport::MeshSample&>(grid) = triangle();
            b.subD(top, "subd_grid", {grid});
        });
    }
};

TEST_F(AlembicSceneImportSettings, WithoutGeometryTheChildrenOfGeometryAreStillWalked) {
    setBool(A_ABCIMP_IMPORT_GEOMETRY, false);
    ASSERT_TRUE(importMeshes());
    EXPECT_TRUE(nodes(NT_GEO_MESH).empty());
    // Without geometry there is nothing to feed an output, so no linker is made. The camera below
    // hangs under the skipped mesh, so finding it proves that the walk went on past it.
    EXPECT_TRUE(nodes(NT_OUT_GEOMETRY).empty());
    EXPECT_NE(node(NT_CAM_THINLENS, "cam"), nullptr);
}

TEST_F(AlembicSceneImportSettings, ObjectLayerMapsStandAboveTheMeshNodes) {
    setBool(A_ABCIMP_LOAD_OBJECTS, true);
    ASSERT_TRUE(importMeshes());
    const std::vector<Node*> maps = nodes(NT_OBJECTLAYER_MAP);
    EXPECT_EQ(names(maps), (std::vector<std::string>{"cube", "subd_grid"}));
    // A map takes the name of the mesh node it stands on, so the name leads from one to the other.
    for (Node* map : maps) EXPECT_EQ(source(map, P_GEOMETRY), node(NT_GEO_MESH, map->name()));
    EXPECT_EQ(groupInputs(nodes(NT_GEO_GROUP).at(0)), (std::vector<NodeItem*>{maps[0], maps[1]}));
}

TEST_F(AlembicSceneImportSettings, MeshNodesTakeTheGraphsSettingsAndSubdivideOnlySurfacesUnlessAllAreAsked) {
    struct Case {
        bool subdivideAll;
        int cubeLevel;
        int gridLevel;
    };
    // With a graph level of 3, the plain mesh gets 0 and the subdivision surface 3; once all
    // meshes are asked for, both get 3.
    for (const Case& c : {Case{false, 0, 3}, Case{true, 3, 3}}) {
        setInt(A_SUBD_LEVEL, 3);
        setBool(A_ABCIMP_SUBDIV_ALL_MESHES, c.subdivideAll);
        graph->attributes().attribute(A_GEOIMP_MAX_SMOOTH_ANGLE).setFloat(12.5f);
        graph->attributes().markDirty(true);
        ASSERT_TRUE(importMeshes());
        const Node* cube = node(NT_GEO_MESH, "cube");
        const Node* grid = node(NT_GEO_MESH, "subd_grid");
        ASSERT_TRUE(cube != nullptr && grid != nullptr);
        EXPECT_EQ(cube->attributes().attribute(A_SUBD_LEVEL).getInt(), c.cubeLevel) << c.subdivideAll;
        EXPECT_EQ(grid->attributes().attribute(A_SUBD_LEVEL).getInt(), c.gridLevel) << c.subdivideAll;
        for (const Node* mesh : {cube, grid}) {
            EXPECT_EQ(mesh->attributes().attribute(A_GEOIMP_OBJECT_LAYER_IMPORT).getInt(), 1);
            // 12.5 has an exact float representation, so the value can be compared without a
            // tolerance.
            EXPECT_EQ(mesh->attributes().attribute(A_GEOIMP_MAX_SMOOTH_ANGLE).getFloat(), 12.5f);
            // The file name belongs to the graph; the mesh nodes it generates leave their own
            // empty.
            EXPECT_STREQ(mesh->attributes().attribute(A_FILENAME).getString(), "");
        }
        // Both rounds write meshes.abc to the same path. Clearing the name and evaluating in
        // between means the second round sets a name that differs from the current one; an empty
        // name must also evaluate successfully.
        setString(A_FILENAME, "");
        ASSERT_TRUE(graph->onEvaluate());
    }
}

}  // namespace
