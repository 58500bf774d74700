// Helpers of the scene import's tests: a scene with a geometry archive graph and the Alembic scene archive
// importer registered, imports of fixtures and of archives the tests build, look-ups of the graph's items,
// and the small pieces of archives the tests write (meshes, transforms).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AlembicTestSupport.h"
#include "SceneFixture.h"
#include "alembictestsupport/AbcFixtureBuilder.h"
#include "importers/alembic/AlembicSceneArchive.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/graphs/GeometryArchive.h"
#include "testsupport/TempDir.h"

namespace sceneimporttest {

using namespace Veltra;
namespace abc = Veltra::abc;

// A triangle: enough for any geometry object of a test archive.
inline testsupport::MeshSample triangle() {
    testsupport::MeshSample sample;
    sample.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    sample.faceCounts = {3};
    sample.faceIndices = {0, 1, 2};
    return sample;
}

// One transform sample translating by (x, y, z); inherits unless told otherwise.
inline abc::XformSample translation(double x, double y, double z, bool inherits = true) {
    abc::XformSample sample;
    abc::XformOp op(abc::kTranslateOperation);
    op.setChannelValue(0, x);
    op.setChannelValue(1, y);
    op.setChannelValue(2, z);
    sample.addOp(op);
    sample.setInheritsXforms(inherits);
    return sample;
}

// The names of what feeds the node's dynamic pins (material or object-layer pins), in pin order.
inline std::vector<std::string> pinSources(const Node* node) {
    std::vector<std::string> result;
    if (node == nullptr) return result;
    for (const DynamicNodePin* pin : node->dynamicPins())
        result.push_back(pin->source() != nullptr ? pin->source()->name() : "");
    return result;
}

class SceneImportTest : public nodetypes_test::SceneTest {
protected:
    AlembicSceneArchiveImporter importer;
    SceneArchiveImporter* before = SceneArchiveImport::setImporter(&importer);
    GeometryArchive* graph = static_cast<GeometryArchive*>(addGraph(GT_GEOMETRYARCHIVE, "archive"));
    testsupport::TempDir dir;

    ~SceneImportTest() override { SceneArchiveImport::setImporter(before); }

    void setString(AttributeId id, const std::string& text) {
        Attribute& attribute = graph->attributes().attribute(id);
        attribute.setString(text.c_str());
        graph->attributes().markDirty(attribute.changed());
    }
    void setBool(AttributeId id, bool value) {
        Attribute& attribute = graph->attributes().attribute(id);
        attribute.setBool(value);
        graph->attributes().markDirty(attribute.changed());
    }
    void setInt(AttributeId id, int value) {
        Attribute& attribute = graph->attributes().attribute(id);
        attribute.setInt(value);
        graph->attributes().markDirty(attribute.changed());
    }

    // Imports the file through the graph's evaluation; the graph's answer.
    bool importPath(const std::string& path) {
        setString(A_FILENAME, path);
        return graph->onEvaluate();
    }
    bool importFixture(const std::string& file) { return importPath(abctest::fixturePath(file)); }
    // Writes an archive built by build (with the builder's top object) as name and imports it.
    bool importBuilt(const std::string& name,
                     const std::function<void(testsupport::AbcFixtureBuilder&, const abc::OObject&)>& build) {
        return importPath(writeBuilt(name, build));
    }
    std::string writeBuilt(const std::string& name,
                           const std::function<void(testsupport::AbcFixtureBuilder&, const abc::OObject&)>& build) {
        const std::filesystem::path path = dir / name;
        {
            std::ofstream file(path, std::ios::binary);
            testsupport::AbcFixtureBuilder builder(file);
            build(builder, builder.top());
            builder.finish();
        }
        return path.string();
    }

    // The graph's nodes of type, in id order (the order of creation).
    std::vector<Node*> nodes(NodeType type) const {
        std::vector<Node*> found;
        graph->findNodes(type, found, false);
        return found;
    }
    // The only node of type and name; fails the test when there is none or more than one.
    Node* node(NodeType type, const std::string& name) const {
        Node* match = nullptr;
        int count = 0;
        for (Node* candidate : nodes(type))
            if (candidate->name() == name) {
                match = candidate;
                ++count;
            }
        EXPECT_EQ(count, 1) << "nodes of type " << type << " named " << name;
        return match;
    }
    // What feeds pin id of node (null when nothing does).
    static NodeItem* source(const Node* node, PinId id) {
        NodePin* pin = node != nullptr ? node->pin(id) : nullptr;
        return pin != nullptr ? pin->source() : nullptr;
    }
    static std::vector<std::string> names(const std::vector<Node*>& items) {
        std::vector<std::string> result;
        for (const Node* item : items) result.push_back(item->name());
        return result;
    }
    // What feeds the group's pins, in pin order.
    static std::vector<NodeItem*> groupInputs(const Node* group) {
        std::vector<NodeItem*> inputs;
        for (uint32_t i = 0; group != nullptr && i < group->pinCount(); ++i) inputs.push_back(group->pinIx(i)->source());
        return inputs;
    }
    // The "Geometry" output linker's input.
    NodeItem* root() const {
        const std::vector<Node*> outputs = nodes(NT_OUT_GEOMETRY);
        return outputs.size() == 1 ? source(outputs.front(), P_INPUT) : nullptr;
    }
};

}  // namespace sceneimporttest
