// The node and graph facades across the real boundary: the test plug-in builds a material in a graph of the
// host's and sets its values, the host finds them through the node model; null handles passed to the plug-in's
// optimised code reach the null objects.
#include "NodeApiFixture.h"
#include "PluginLibrary.h"

namespace Veltra::nodeapitest {
namespace {

class NodePluginTest : public NodeApiTest {
protected:
    const testsupport::PluginLibrary& library = testsupport::testPlugin();
};

TEST_F(NodePluginTest, PluginBuildsAMaterialWhoseValuesTheHostFinds) {
    ASSERT_TRUE(library.isOpen()) << library.error();
    auto* build = library.function<int(ApiNodeGraph*, char*, size_t)>("veltraTestBuildMaterial");
    ASSERT_NE(build, nullptr);
    NodeGraph* graph = addGraph("plug-in");
    char report[4096] = {};
    EXPECT_EQ(build(api(graph), report, sizeof report), 0) << report;

    Node* material = graph->findFirstNode(NT_MAT_DIFFUSE);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name(), "plug-in material");
    Node* texture = material->pin(P_ROUGHNESS)->inputNode();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name(), "plug-in grey");
    EXPECT_FLOAT_EQ(texture->attributes().attribute(A_VALUE).getFloat(), 0.75f);
    EXPECT_FALSE(material->pin(P_SMOOTH)->getBool());
    const Vec3<float> colour = material->pin(P_DIFFUSE)->inputNode()->attributes().attribute(A_VALUE).getFloat3();
    EXPECT_FLOAT_EQ(colour.y, 0.2f);
    EXPECT_TRUE(undoHistory.calls.empty());
}

TEST_F(NodePluginTest, NullHandlesFromOptimisedCode) {
    ASSERT_TRUE(library.isOpen()) << library.error();
    auto* pinFloat = library.function<float(const ApiNode*, PinId)>("veltraTestPinFloat");
    auto* firstNode = library.function<ApiNode*(const ApiNodeGraph*, NodeType)>("veltraTestFirstNode");
    auto* createNode = library.function<ApiNode*(ApiNodeGraph*, NodeType)>("veltraTestCreateNode");
    ASSERT_TRUE(pinFloat != nullptr && firstNode != nullptr && createNode != nullptr);
    for (bool flag : {false, true}) {
        ScopedFlag scoped(apiNodeSystem, flag);
        testsupport::LogCapture log;
        EXPECT_EQ(pinFloat(nullptr, P_ROUGHNESS), 0.0f);
        EXPECT_EQ(log.count("Tried to access null node"), flag ? 2 : 1);
    }
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(firstNode(nullptr, NT_TEX_FLOAT), nullptr); }),
              Lines{"Tried to access null node graph"});
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(createNode(nullptr, NT_TEX_FLOAT), nullptr); }),
              Lines{"Tried to access null node graph"});
    EXPECT_TRUE(NullNodeGraph::instance().items().empty());
}

}  // namespace
}  // namespace Veltra::nodeapitest
