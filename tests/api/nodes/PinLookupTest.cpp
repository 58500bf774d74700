// The node facade's pin lookup by id, name and index: counts, the index space of static and dynamic pins, the
// queries' answers and what a miss logs with apiNodeSystem off and on; node and graph creation refusals.
#include <functional>

#include "NodeApiFixture.h"
#include "nodes/ItemRegistry.h"

namespace Veltra::nodeapitest {
namespace {

// Queries pins through the node handle by id, name and index, then covers the refusals when nodes
// and graphs are created. Static and dynamic pins share one index space, with the dynamic ones
// following the static ones. A value query that misses ends at the null pin, which answers with a
// neutral value and logs the line below, while existence queries miss silently. With the trace
// flag on, a line naming the node and the wanted pin comes first. Line lists are compared whole,
// so order and repetition count.
const std::string kNullPin = "Tried to access null node pin";

class PinLookupTest : public NodeApiTest {};

TEST_F(PinLookupTest, GeometryGroupWithTwoDynamicPins) {
    Node* group = add(NT_GEO_GROUP, "group");
    ApiNode* g = api(group);
    ASSERT_TRUE(g->addDynamicPinForLoading(PT_GEOMETRY, "ignored"));
    ASSERT_TRUE(g->addDynamicPinForLoading(PT_GEOMETRY, "ignored"));
    EXPECT_FALSE(g->addDynamicPinForLoading(PT_MATERIAL, "material")) << "a group takes geometry inputs only";
    // This count is also the index of the first dynamic pin. With s = 1, for example, the dynamic
    // pins would be at 1 and 2, and 3 would be the first invalid index.
    const uint32_t s = group->staticPinCount();
    // Names are read from the model, so the test does not depend on the text passed when the pins
    // were added.
    const std::string first = group->dynamicPins()[0]->name();
    const std::string second = group->dynamicPins()[1]->name();
    const std::string text = describeItem(group);
    const std::string invalid = "Tried to access pin via an invalid index " + std::to_string(s + 2);

    // Each call runs twice, once for each state of the flag, so it must be a pure query that
    // leaves the node unchanged. An empty list means that nothing may be logged.
    struct Case {
        const char* what;
        std::function<void()> call;
        Lines off;  // lines with apiNodeSystem off
        Lines on;
    };
    const Case cases[] = {
        {"counts",
         [&] {
             EXPECT_EQ(g->staticPinCount(), s);
             EXPECT_EQ(g->dynPinCount(), 2u);
             EXPECT_EQ(g->pinCount(), s + 2);
         },
         {},
         {}},
        {"name at the first dynamic index", [&] { EXPECT_EQ(g->pinNameIx(s), first); }, {}, {}},
        {"id of a dynamic pin", [&] { EXPECT_EQ(g->pinIdIx(s), P_UNKNOWN); }, {}, {}},
        {"label of a dynamic pin is its name", [&] { EXPECT_EQ(g->pinLabelIx(s + 1), second); }, {}, {}},
        {"type by name of a dynamic pin", [&] { EXPECT_EQ(g->pinType(second.c_str()), PT_GEOMETRY); }, {}, {}},
        {"id past the last index",
         [&] { EXPECT_EQ(g->pinIdIx(s + 2), P_UNKNOWN); },
         {invalid, kNullPin},
         {text + " doesn't have a pin [" + std::to_string(s + 2) + "]", invalid, kNullPin}},
        {"index of the second dynamic name",
         [&] {
             // The start value is no index of this node, so the check shows that a hit really
             // writes the result.
             uint32_t index = 99;
             EXPECT_TRUE(g->findPin(second.c_str(), index));
             EXPECT_EQ(index, s + 1);
         },
         {},
         {}},
        {"index of a name no pin has",
         [&] {
             // On a miss the caller's variable must keep its value, so 99 has to survive the call.
             uint32_t index = 99;
             EXPECT_FALSE(g->findPin("nothing", index));
             EXPECT_EQ(index, 99u);
         },
         {},
         {}},
        {"index of an id the node lacks",
         [&] {
             uint32_t index = 99;
             EXPECT_FALSE(g->findPin(P_DIFFUSE, index));
             EXPECT_EQ(index, 99u);
         },
         {},
         {}},
        {"P_UNKNOWN is no pin", [&] { EXPECT_FALSE(g->hasPin(P_UNKNOWN)); }, {}, {}},
        {"existence by index", [&] { EXPECT_TRUE(g->hasPinIx(s + 1) && !g->hasPinIx(s + 2)); }, {}, {}},
        {"a name in other letter case misses",
         [&] {
             // The name is picked to differ from the real one in case only. This query adds no log
             // line; the lines expected for this case come from the label query after it.
             EXPECT_FALSE(g->hasPin(first == "Input 1" ? "input 1" : "INPUT 1"));
             EXPECT_STREQ(g->pinLabel("input 1"), "");
         },
         {kNullPin},
         {text + " doesn't have a pin 'input 1'", kNullPin}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesOf(false, c.call), c.off) << c.what;
        EXPECT_EQ(linesOf(true, c.call), c.on) << c.what;
    }
}

TEST_F(PinLookupTest, StaticPinsByIdNameAndIndex) {
    Node* material = add(NT_MAT_DIFFUSE, "material");
    Node* texture = add(NT_TEX_FLOAT, "grey");
    // Connected but not owned: the queries for the connected and the input node find the texture,
    // while the one for an owned item gives null.
    connect(material, P_ROUGHNESS, texture);
    ApiNode* m = api(material);
    const NodePin& roughness = *material->pin(P_ROUGHNESS);
    // The index is taken from the model and not written down, so the test holds even if the order
    // of the material's pins changes.
    const uint32_t index = roughness.index();
    const std::string text = describeItem(material);

    EXPECT_STREQ(m->pinName(P_ROUGHNESS), "roughness");
    EXPECT_EQ(m->pinId("roughness"), P_ROUGHNESS);
    EXPECT_EQ(m->pinIdIx(index), P_ROUGHNESS);
    EXPECT_STREQ(m->pinLabel(P_ROUGHNESS), "Roughness");
    // The handle exposes the base part of the model's pin description. The cast to that base comes
    // first, so that the addresses of the same part are compared.
    EXPECT_EQ(static_cast<const void*>(m->pinInfo("roughness")),
              static_cast<const NodePinInfoFields*>(&roughness.info()));
    EXPECT_STREQ(m->pinInfo(P_ROUGHNESS)->label, "Roughness");
    EXPECT_EQ(m->pinTypeIx(index), PT_TEXTURE);
    EXPECT_EQ(m->connectedNode(P_ROUGHNESS), api(texture));
    EXPECT_EQ(m->inputNodeIx(index), api(texture));
    EXPECT_EQ(m->ownedItem("roughness"), nullptr);
    EXPECT_EQ(m->type(), NT_MAT_DIFFUSE);
    EXPECT_EQ(static_cast<const void*>(m->info()), &material->info());
    EXPECT_EQ(m->info()->type, NT_MAT_DIFFUSE);

    // A valid pin id, but one that a diffuse material does not have.
    const std::string invalidId = "Tried to access pin via an invalid ID P_MATERIAL1 (100)";
    // The miss logs twice, first the failed lookup and then the access to the null pin. The
    // parentheses around the list keep its comma from splitting the macro's arguments.
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(m->pinType(P_MATERIAL1), PT_UNKNOWN); }), (Lines{invalidId, kNullPin}));
    EXPECT_EQ(linesOf(true, [&] { EXPECT_STREQ(m->pinLabel(P_MATERIAL1), ""); }),
              (Lines{text + " doesn't have a pin P_MATERIAL1 (100)", invalidId, kNullPin}));
}

TEST_F(PinLookupTest, NullNodeHandleLogsTheNullNodeAndAnswersTheNullPin) {
    ApiNode* none = nullHandle<ApiNode>();
    const std::string null = "Tried to access null node";
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(none->pinCount(), 0u); }), Lines{null});
    // Two lines, because the null node has no pins: the lookup goes on to the null pin, which
    // supplies the unknown type.
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(none->pinType("diffuse"), PT_UNKNOWN); }), (Lines{null, kNullPin}));
    // The null node is reached twice with the flag on, once for the trace line and once for the
    // lookup itself, so its line appears twice.
    EXPECT_EQ(linesOf(true, [&] { EXPECT_EQ(none->pinIdIx(0), P_UNKNOWN); }),
              (Lines{null, "NULL item doesn't have a pin [0]", null, "Tried to access pin via an invalid index 0",
                     kNullPin}));
}

TEST_F(PinLookupTest, CreationRefusesInternalTypesAndTheNullGraph) {
    // The linker types and the null graph's are not for plug-ins to create.
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(ApiNode::create(NT_UNKNOWN, *api(&root), false), nullptr); }),
              Lines{"Cannot create node of type NT_UNKNOWN (0), because it's internal to Veltra"});
    ApiNodeGraph* none = nullHandle<ApiNodeGraph>();
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(ApiNode::create(NT_TEX_FLOAT, *none, false), nullptr); }),
              Lines{"Tried to access null node graph"});
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(ApiNodeGraph::create(GT_STANDARD, *none), nullptr); }),
              Lines{"Tried to access null node graph"});
    // The null graph is one shared instance, so a node left in it by a refused creation would
    // carry over into other tests.
    EXPECT_TRUE(NullNodeGraph::instance().items().empty());

    Lines traced = linesOf(true, [&] {
        ApiNode* node = ApiNode::create(NT_MAT_DIFFUSE, *api(&root), true);
        // A failure here leaves only the lambda and not the test. The lambda still returns its
        // lines, and the checks after it run.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(modelNode(node)->owner(), root.asOwner());
        // Configured: the float pins got their default value nodes.
        EXPECT_NE(node->inputNode(P_OPACITY), nullptr);
    });
    // Configuring the pins adds default nodes, yet only the creation that was asked for is traced.
    ASSERT_EQ(traced.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the line is left open.
    EXPECT_EQ(traced[0].rfind("created node 'Diffuse material' (NT_MAT_DIFFUSE", 0), 0u) << traced[0];

    ApiNodeGraph* nested = ApiNodeGraph::create(GT_STANDARD, *api(&root));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->type(), GT_STANDARD);
    // The new graph must belong to the root that was passed in, like the node created above.
    EXPECT_EQ(modelGraph(nested)->owner(), root.asOwner());
}

}  // namespace
}  // namespace Veltra::nodeapitest
