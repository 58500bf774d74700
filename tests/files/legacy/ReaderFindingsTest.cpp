// Inputs that broke the scene and older-scene readers (kept under tests/data/fuzz/), read into the built-in
// node types: each must now be read without touching a deleted item.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "SceneFixture.h"
#include "files/VlsReader.h"
#include "nodes/AssetLoadFailures.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"

namespace {

std::string finding(const char* name) {
    return testsupport::readFileBytes(testsupport::testDataPath(std::string("fuzz/") + name));
}

class ReaderFindingsTest : public nodetypes_test::SceneTest {
protected:
    int32_t read(const std::string& text) {
        uint32_t version = 0;
        Veltra::VlsReader reader(text.data(), text.size(), FileName(), root, version, nullptr, nullptr, nullptr);
        return reader.status();
    }

    Veltra::Node* onlyNode(Veltra::NodeGraph& graph) {
        EXPECT_EQ(graph.items().size(), 1u);
        Veltra::NodeItem* item = graph.items().empty() ? nullptr : graph.items().begin()->first;
        return item != nullptr && item->isNode() ? &item->asNode() : nullptr;
    }
};

TEST_F(ReaderFindingsTest, AnItemInsideANodeThatSitsInAPinDoesNotReplaceThatNode) {
    // A graph element inside a material node owned by a mesh node's dynamic pin: the pin's owner made the graph
    // in place of the material while the reader was still inside it.
    const std::string bytes = finding("vls_graph_replaces_pin_item.vls");
    ASSERT_EQ(bytes.size(), 124u);
    testsupport::LogCapture log;
    read(bytes);
    EXPECT_TRUE(log.contains("already holds an item, element graph is skipped"));
    Veltra::Node* mesh = onlyNode(root);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->dynPinCount(), 1u);
    const Veltra::NodeItem* material = mesh->pinIx(mesh->staticPinCount())->ownedItem();
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(material->isNode());

    // A pin named twice, and a pin whose later connection would replace its own item, keep what they got
    // first.
    const std::string twice =
        "<VLS2><graph id='1' type='1'><node id='2' type='1'><pin dynamicType='7' name='m'/>"
        "<pin name='m'><node id='3' type='17'/></pin><pin name='m'><node id='4' type='17'/></pin></node>"
        "<node id='5' type='1'><pin dynamicType='7' name='n' connect='8'><node id='6' type='17'/></pin></node>"
        "<node id='8' type='17'/><node id='9' type='1'><pin dynamicType='7' name='o' connect='6'/></node>"
        "</graph></VLS2>";
    log.clear();
    root.clear(false);
    read(twice);
    EXPECT_TRUE(log.contains("pin \"m\" appears twice, the second is skipped"));
    EXPECT_TRUE(log.contains("pin \"n\" already holds an item, its connection is skipped"));
}

TEST_F(ReaderFindingsTest, AMaterialDeletedWithItsGroupIsNotConvertedLater) {
    // An old glossy material whose pin owns a node group without an output, holding another glossy material:
    // the group gives the pin no input, so the pin's default replaces it, and the inner material went with it
    // while it was still listed for the roughness conversion.
    const std::string bytes = finding("legacy_group_in_glossy_pin.xml");
    EXPECT_EQ(read(bytes), Veltra::VlsReader::kSuccess);
    Veltra::Node* glossy = onlyNode(root);
    ASSERT_NE(glossy, nullptr);
    EXPECT_EQ(glossy->name(), "G");
    const Veltra::NodeItem* firstInput = glossy->pinIx(0)->ownedItem();
    ASSERT_NE(firstInput, nullptr);
    EXPECT_TRUE(firstInput->isNode());
}

// Mesh file names of bytes that are not UTF-8, in both scene formats: the toolkit copied a negative length for
// the first (heap corruption) and parsed the second for ever. Each is refused, named with its node.
TEST_F(ReaderFindingsTest, AMeshFileNameThatIsNotUtf8IsRefusedWithItsNode) {
    struct FailureRecorder : Veltra::AssetLoadObserver {
        std::vector<Veltra::AssetLoadFailure> failures;
        void assetLoadFailed(const Veltra::AssetLoadFailure& failure) override { failures.push_back(failure); }
    } recorder;
    Veltra::AssetLoadObserver* previous = Veltra::setAssetLoadObserver(&recorder);
    const std::pair<const char*, const char*> cases[] = {
        {"vls_mesh_name_continuation_byte.vls", "/.\\xAF/z"},
        {"legacy_mesh_name_continuation_byte.xml", "/.\\xAF/z"},
        {"vls_mesh_name_cut_sequences.vls", "/\\xE1/\\xAF/\\x98"},
        {"legacy_mesh_name_cut_sequences.xml", "/\\xE1/\\xAF/\\x98"},
    };
    for (const auto& [file, escaped] : cases) {
        SCOPED_TRACE(file);
        recorder.failures.clear();
        root.clear(false);
        testsupport::LogCapture log;
        EXPECT_EQ(read(finding(file)), Veltra::VlsReader::kSuccess);
        Veltra::Node* mesh = onlyNode(root);
        ASSERT_NE(mesh, nullptr);
        const char* name = mesh->attributes().attribute(Veltra::A_FILENAME).getString();
        EXPECT_EQ(std::string(name != nullptr ? name : ""), "");
        ASSERT_EQ(recorder.failures.size(), 1u);
        EXPECT_EQ(Veltra::assetLoadFailureLine(recorder.failures[0]),
                  std::string("Node 'm': cannot load '") + escaped + "' (the name is not valid UTF-8)");
        EXPECT_TRUE(log.contains(std::string("Node 'm': the file name \"") + escaped + "\" is not valid UTF-8"));
    }
    Veltra::setAssetLoadObserver(previous);
}

}  // namespace
