// The root graph facade: creation for a scene version, reinitialising, converting, the trace lines, the
// export's text and its round trip through an import, and the null handle.
#include <functional>
#include <string>

#include "NodeApiFixture.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra::nodeapitest {
namespace {

class RootGraphTest : public NodeApiTest {};

TEST_F(RootGraphTest, CreateKeepsVersionsUpToTheCurrentOne) {
    struct Case {
        uint32_t asked;
        uint32_t version;
    };
    // A version above the current one is lowered to it, so 4000000 becomes 3040000, while the
    // older 1210000 is kept as asked.
    for (const Case& c : {Case{4000000, 3040000}, Case{1210000, 1210000}, Case{3040000, 3040000}}) {
        ApiRootNodeGraph* scene = ApiRootNodeGraph::create(c.asked);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->version(), c.version) << c.asked;
        // A graph created on its own belongs to no project.
        EXPECT_EQ(modelRootGraph(scene)->project(), nullptr);
        scene->destroy();
    }

    ApiRootNodeGraph* scene = nullptr;
    const Lines created = linesOf(true, [&] { scene = ApiRootNodeGraph::create(2000000); });
    RootNodeGraph* root = modelRootGraph(scene);
    EXPECT_EQ(created, Lines{"created new " + describeRootGraph(root) + " with version 2000000"});
    ApiNode::create(NT_TEX_FLOAT, *scene, false);
    // The trace names the version that was asked for, not the one that is kept: it says 5000000,
    // while version() gives 3040000 afterwards.
    EXPECT_EQ(linesOf(true, [&] { scene->init(5000000); }),
              Lines{"initializing " + describeRootGraph(root) + " with new version 5000000"});
    // The float texture created above is gone, so init() empties the graph and does not only
    // change its version.
    EXPECT_TRUE(root->items().empty());
    EXPECT_EQ(scene->version(), 3040000u);
    EXPECT_EQ(linesOf(true, [&] { scene->convertAndEvaluate(); }),
              Lines{"converting " + describeRootGraph(root) + " to current version"});
    EXPECT_EQ(linesOf(true, [&] { scene->updateTime(0.5f, false); }),
              Lines{"setting time of " + describeRootGraph(root) + " to 0.500000"});
    EXPECT_EQ(root->attributes().time(), 0.5f);
    scene->destroy();
}

TEST_F(RootGraphTest, ExportStartsWithTheDocumentHeaderAndRoundTrips) {
    ApiRootNodeGraph* scene = ApiRootNodeGraph::create(3040000);
    ApiNode* material = ApiNode::create(NT_MAT_DIFFUSE, *scene, false);
    ApiNode* texture = ApiNode::create(NT_TEX_FLOAT, *scene, false);
    // A connected pin gives the round trip a link between two nodes to carry, not just separate
    // nodes.
    material->connectTo(P_ROUGHNESS, texture, true, true);
    material->setPinValue(P_ROUGHNESS, 0.5f, true);

    // Kept as a copy, since the text is compared again after other graphs have been exported.
    const std::string first = scene->exportToString(nullptr, false);
    EXPECT_EQ(first.rfind("<?xml version='1.0' encoding='utf-8'?>\n<VLS2 version='3040000'>", 0), 0u) << first;

    ApiRootNodeGraph* copy = ApiRootNodeGraph::create(3040000);
    uint32_t version = 0;
    ASSERT_TRUE(copy->import(first.c_str(), first.size(), nullptr, version, nullptr, nullptr));
    EXPECT_EQ(version, 3040000u);
    // Here the raw pointer is kept on purpose, to show below what a later export does to it.
    const char* again = copy->exportToString(nullptr, false);
    EXPECT_EQ(std::string(again), first);
    // One buffer: the pointer of an export shows the next export's text.
    const char* emptied = (copy->init(3040000), copy->exportToString(nullptr, false));
    // Both are char pointers, so this compares addresses and not texts: after the second export,
    // the earlier pointer reads the emptied graph's text.
    EXPECT_EQ(again, emptied);
    EXPECT_NE(std::string(emptied), first);
    copy->destroy();
    scene->destroy();
}

TEST_F(RootGraphTest, ANullHandleChangesNothing) {
    ApiRootNodeGraph* none = nullHandle<ApiRootNodeGraph>();
    EXPECT_EQ(linesOf(true, [&] { EXPECT_EQ(none->animationTimeSpan(), (Vec2<float>{0, 0})); }),
              Lines{"Tried to access null node graph"});
    // A start value that the refused import must leave alone; it is compared again below.
    uint32_t version = 7;
    const char text[] = "<VLS2 version='3040000'/>";
    const Lines imported =
        linesOf(false, [&] { EXPECT_FALSE(none->import(text, sizeof text, nullptr, version, nullptr, nullptr)); });
    EXPECT_EQ(imported, Lines{"Tried to access null node graph"});
    EXPECT_EQ(version, 7u);
    // Each call must log the one line about the null graph and nothing else, even with the same
    // flag under which a real graph logs its own trace line.
    const std::function<void()> calls[] = {[&] { none->init(1); }, [&] { none->updateTime(3, true); },
                                           [&] { none->convertAndEvaluate(); }};
    for (const auto& call : calls) EXPECT_EQ(linesOf(true, call), Lines{"Tried to access null node graph"});
    // The export still returns a complete document of the current version, only without nodes, so
    // a caller gets a readable text and not a null pointer.
    const std::string empty = none->exportToString(nullptr, false);
    EXPECT_EQ(empty.rfind("<?xml version='1.0' encoding='utf-8'?>\n<VLS2 version='3040000'>", 0), 0u);
    EXPECT_EQ(empty.find("<node"), std::string::npos);
    // The null graph is one shared instance, so anything these calls had added would show up
    // through every other null handle.
    EXPECT_TRUE(NullNodeGraph::instance().items().empty());
}

}  // namespace
}  // namespace Veltra::nodeapitest
