// The node system visitor's walk over a small tree.
#include "NodeFixtures.h"
#include "nodes/NodeSystemVisitor.h"

namespace Veltra::fixtures {
namespace {

// Records every visit; refuses to enter the items named in `stopAt`.
class RecordingVisitor : public NodeSystemVisitor {
public:
    std::vector<std::string> visits;
    std::string stopAt;

    bool visitRoot(RootNodeGraph* root) override { return record("root ", root->name()); }
    bool visitGraph(NodeGraph* graph) override { return record("graph ", graph->name()); }
    bool visitItem(NodeItem* item) override { return record("item ", item->name()); }
    bool visitNode(Node* node) override { return record("node ", node->name()); }
    bool visitPin(NodePin* pin) override { return record("pin ", pin->node().name() + "." + pin->label()); }

private:
    bool record(const char* kind, const std::string& name) {
        visits.push_back(kind + name);
        return name != stopAt;
    }
};

class VisitorTest : public SceneTest {};

TEST_F(VisitorTest, VisitsRootGraphsItemsNodesAndPinsInOrderWithoutEnteringConnectedItems) {
    Node* source = add(NT_FLOAT, "source");
    Node* mix = add(NT_MAT_MIX, "mix");
    mix->pin(P_AMOUNT)->connectTo(source, 0);
    mix->pin(P_BUMP)->createNode(NT_FLOAT, 0, "owned", false, false, {0, 0});
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "nested", false, {0, 0});
    add(NT_FLOAT, "inner", false, nested);

    RecordingVisitor visitor;
    visitor.traverseRoot(&root, true);
    const std::vector<std::string> expected{
        "root Scene",      "graph Scene",      "item source",      "node source",
        "item mix",        "node mix",         "pin mix.Amount",   "pin mix.Bump",
        "item owned",      "node owned",       "pin mix.Diffuse",  "pin mix.Opacity",
        "pin mix.Roughness", "item nested",    "graph nested",     "item inner",
        "node inner",
    };
    EXPECT_EQ(visitor.visits, expected);

    // A visit that answers false keeps the walk out of what it was shown; without recursion nothing is entered.
    RecordingVisitor stopping;
    stopping.stopAt = "mix";
    stopping.traverseGraph(&root, true);
    EXPECT_EQ(stopping.visits, (std::vector<std::string>{"graph Scene", "item source", "node source", "item mix",
                                                         "item nested", "graph nested", "item inner",
                                                         "node inner"}));
    RecordingVisitor flat;
    flat.traverseRoot(&root, false);
    EXPECT_EQ(flat.visits, std::vector<std::string>{"root Scene"});
}

}  // namespace
}  // namespace Veltra::fixtures
