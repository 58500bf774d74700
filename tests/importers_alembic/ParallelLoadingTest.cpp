// The geometry loading on workers gives what the loading thread alone gives: the same node values, ids,
// shared readers, linkers and positions, whether one worker or several read ahead.
#include <map>
#include <sstream>

#include "SceneImportSupport.h"
#include "foundation/WorkerThreadPool.h"
#include "importers/alembic/AlembicSceneImporter.h"

namespace {

using namespace sceneimporttest;
using testsupport::AbcFixtureBuilder;

// Sixteen meshes below transforms: distinct strips, pairs tagged with one instance id, equal copies for the
// detection, a hidden one and one that fails its first read.
void sixteenMeshes(AbcFixtureBuilder& b, const abc::OObject& top) {
    // One sampling index for the animated meshes, so they share their sample times.
    const uint32_t animated = b.uniformSampling(24.0);
    for (int i = 0; i < 16; ++i) {
        const auto xf = b.transform(top, "xf" + std::to_string(i), {translation(i, 0, 0)});
        testsupport::MeshSample sample;
        // Strips have 1 to 5 quads, and the y below is 0, 1 or 2. Two strips have equal points
        // only where both i % 5 and i % 3 agree, which needs indices 15 apart: meshes 0 and 15 are
        // the equal pair for the detection, and both are static.
        const int quads = 1 + i % 5;
        for (int k = 0; k <= quads; ++k) {
            sample.positions.emplace_back(float(k), float(i % 3), 0.0f);
            sample.positions.emplace_back(float(k), float(i % 3), 1.0f);
        }
        for (int k = 0; k < quads; ++k) {
            sample.faceCounts.push_back(4);
            // Quad k joins the point pairs k and k + 1 around its border: quad 0 uses 0, 1, 3, 2.
            // The last two are swapped because 0, 1, 2, 3 would cross itself.
            for (int v : {2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2}) sample.faceIndices.push_back(v);
        }
        // Mesh 13 has 4 quads and so 10 points, which makes 99 out of range. It must happen before
        // the copy below: 13 is an animated mesh, and this way both of its samples are broken.
        if (i == 13) sample.faceIndices.back() = 99;  // fails validation
        testsupport::MeshSample moved = sample;
        for (auto& p : moved.positions) p.z += 0.5f;
        // Meshes 1, 5, 9 and 13 get a second sample shifted by 0.5 in z; the others stay static.
        const auto mesh = i % 4 == 1 ? b.polyMesh(xf.object, "mesh" + std::to_string(i), {sample, moved}, {}, animated)
                                     : b.polyMesh(xf.object, "mesh" + std::to_string(i), {sample});
        if (i % 3 == 0) b.faceSet(mesh.object, i % 2 == 0 ? "wood" : "metal", {{0}});
        if (i == 6) b.visibility(mesh.object, {0});
        if (i >= 10 && i <= 13) {
            // Integer division makes the pairs: 10 / 12 and 11 / 12 are 0, giving id 40, while 12
            // and 13 give 41. The members of a pair differ in shape (mesh 10 has one quad, mesh 11
            // has two), so the comparison notices if another member's data gets used. In the
            // second pair mesh 13 is the broken one.
            const uint32_t id = 40 + uint32_t(i) / 12;
            abc::OScalarProperty(b.userProperties(mesh), "veltrarender_instanceid", abc::DataType(abc::kUint32POD, 1))
                .set(&id);
        }
    }
}

// Everything the import leaves that a test can compare, by item name.
struct Snapshot {
    // Per mesh the printed value of every attribute.
    std::map<std::string, std::vector<std::string>> attributes;
    // Per mesh, the source names of its input pins.
    std::map<std::string, std::vector<std::string>> inputs;
    // Per mesh, one flag for each attribute in index order, telling whether it has an animator.
    // The printed values alone wouldn't show that.
    std::map<std::string, std::vector<bool>> animated;
    std::vector<uint32_t> sharedIds;
    std::map<std::string, Vec2<float>> linkerPositions;
};

// Non-fatal checks, so one run shows every part that differs, labelled with the worker setup.
void expectSame(const Snapshot& a, const Snapshot& b, const char* what) {
    EXPECT_EQ(a.sharedIds, b.sharedIds) << what;
    EXPECT_EQ(a.inputs, b.inputs) << what;
    EXPECT_EQ(a.animated, b.animated) << what;
    EXPECT_EQ(a.linkerPositions, b.linkerPositions) << what;
    EXPECT_EQ(a.attributes, b.attributes) << what;
}

class AlembicParallelLoading : public SceneImportTest {
protected:
    Snapshot importOnce(const std::string& path, WorkerThreadPool* workers) {
        // The items are gathered first because deleteItem changes the collection that the loop
        // would be walking. The graph is emptied since a second import into it would mix its nodes
        // with those of the run before.
        std::vector<NodeItem*> old;
        for (const auto& [item, index] : graph->items()) old.push_back(item);
        for (NodeItem* item : old) graph->deleteItem(item, false);
        auto archive = makeRef<AlembicArchive>(PackagedFileName(FileName(path), FileName()));
        AlembicSceneImporter importer("sixteen.abc", archive);
        // A null pool means that the loading thread does all the work itself.
        importer.workers = workers;
        importer.import(*graph);
        EXPECT_EQ(importer.aborted, 0);
        Snapshot snapshot;
        for (const auto& [id, reader] : importer.sharedReaders) snapshot.sharedIds.push_back(id);
        for (Node* mesh : nodes(NT_GEO_MESH)) {
            for (uint32_t a = 0; a < mesh->attributes().count(); ++a) {
                const Attribute& attribute = mesh->attributes().attributeIx(a);
                std::ostringstream text;
                // Printing through the attribute's own operations turns values of every type into
                // text, so they compare without a case for each type.
                attribute.info().ops.print(attribute, text);
                snapshot.attributes[mesh->name()].push_back(text.str());
            }
            snapshot.inputs[mesh->name()] = pinSources(mesh);
            for (uint32_t a = 0; a < mesh->attributes().count(); ++a)
                snapshot.animated[mesh->name()].push_back(mesh->attributes().attributeIx(a).animator() != nullptr);
        }
        for (Node* linker : nodes(NT_IN_MATERIAL)) snapshot.linkerPositions[linker->name()] = linker->position();
        return snapshot;
    }
};

TEST_F(AlembicParallelLoading, WorkersGiveTheResultOfTheLoadingThreadAlone) {
    setBool(A_ABCIMP_DETECT_INSTANCES, true);
    const std::string path = writeBuilt("sixteen.abc", sixteenMeshes);
    const Snapshot alone = importOnce(path, nullptr);
    // Every mesh must be there by name, the hidden and the failing one included; a run that lost
    // nodes would be no measure for the others.
    ASSERT_EQ(alone.attributes.size(), 16u);
    // Guards against an empty comparison: without shared readers in this run, equal id lists would
    // prove nothing about sharing.
    EXPECT_FALSE(alone.sharedIds.empty());
    WorkerThreadPool one(1), several(4);
    expectSame(alone, importOnce(path, &one), "one worker");
    expectSame(alone, importOnce(path, &several), "four workers");
}

}  // namespace
