// The node graph facade: listings and searches, the three copy forms and item trees with their ownership
// refusals, grouping and ungrouping, and the null graph.
#include <functional>
#include <string>
#include <vector>

#include "NodeApiFixture.h"

namespace Veltra::nodeapitest {
namespace {

// Drives the graph handle that plug-ins hold and checks each call from two sides: the handles it
// returns and what the model graphs contain afterwards. Tests mostly build items in one graph and
// copy them into its sibling, both members of the fixture's root. Result arrays are often reused
// from one call to the next, so a call that appended, or left old entries where it should replace
// them, would show. Refusals are compared as log lines with the trace flag off, traces with it on;
// after a refusal the item counts must be unchanged.
class GraphFacadeTest : public NodeApiTest {
protected:
    // Initialisers of a derived class run after the base part is built, so the fixture's root
    // already exists when these two graphs are created in it.
    NodeGraph* source = addGraph("source");
    NodeGraph* target = addGraph("target");

    // The result keeps the order of the names, so a test can address a node by its position in the
    // list it passed.
    std::vector<Node*> textures(NodeGraph* graph, const std::vector<std::string>& names) {
        std::vector<Node*> nodes;
        for (const std::string& name : names) nodes.push_back(add(NT_TEX_FLOAT, name, graph));
        return nodes;
    }
    // A null handle becomes the text "(null)", so a failed lookup shows up as a readable mismatch
    // and does not crash the test.
    static std::string nameOf(const ApiItem* handle) {
        return handle != nullptr ? modelItem(handle)->name() : std::string("(null)");
    }
};

// Each search has a near miss in the scene: a node whose name differs only in case, a graph that
// shares a node's name, a texture one level down and a texture owned by a pin.
TEST_F(GraphFacadeTest, ListingsAndSearches) {
    Node* input = add(NT_IN_FLOAT, "in", source);
    Node* output = add(NT_OUT_FLOAT, "out", source);
    std::vector<Node*> direct = textures(source, {"grey", "Grey"});
    NodeGraph* nested = addGraph("grey", source);
    Node* deep = add(NT_TEX_FLOAT, "deep", nested);
    Node* multiply = add(NT_TEX_MULTIPLY, "multiply", source);
    // This float texture belongs to the multiply node's pin and not to the graph. Four float
    // textures exist from here on, but the searches below may find at most three.
    ASSERT_NE(api(multiply)->createInternal(P_TEXTURE2, NT_TEX_FLOAT, false, false), nullptr);
    ApiNodeGraph* g = api(source);

    ApiItemArray items;
    g->getOwnedItems(items);
    EXPECT_EQ(items.size(), source->items().size());
    ApiNodeArray nodes;
    g->getInputNodes(nodes);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes.get(0), api(input));
    // The array still holds the input node from the call before. A size of one therefore proves
    // that the call replaces the content and does not append.
    g->getOutputNodes(nodes);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes.get(0), api(output));
    EXPECT_EQ(g->findFirstOutputNode(PT_FLOAT), api(output));
    EXPECT_EQ(g->findFirstOutputNode(PT_MATERIAL), nullptr);
    // Three float textures could match; the first one created in the graph is expected.
    EXPECT_EQ(g->findFirstNode(NT_TEX_FLOAT), api(direct[0]));

    g->findNodes(NT_TEX_FLOAT, nodes, false);
    EXPECT_EQ(nodes.size(), 2u) << "direct members only";
    g->findNodes(NT_TEX_FLOAT, nodes, true);
    ASSERT_EQ(nodes.size(), 3u) << "with the nested graph's, never the one a pin owns";
    EXPECT_EQ(nodes.get(2), api(deep));

    // A name search covers nodes and graphs alike, and the results come in the order the items
    // were created.
    g->findItemsByName("grey", items, false);
    ASSERT_EQ(items.size(), 2u) << "the node and the graph, not the other letter case";
    EXPECT_EQ(items.get(0), item(direct[0]));
    EXPECT_EQ(items.get(1), item(nested));
    EXPECT_EQ(g->type(), GT_STANDARD);
    // Comparing the addresses shows that the handle gives out the model's own type description and
    // not a copy of it.
    EXPECT_EQ(static_cast<const void*>(g->info()), &source->info());
    EXPECT_EQ(g->info()->type, GT_STANDARD);
}

// The list does not limit what is copied. All five nodes go across, and the list only selects
// which copies are handed back.
TEST_F(GraphFacadeTest, CopyingASourceGraphCopiesAllAndHandsBackTheListedCopies) {
    std::vector<Node*> five = textures(source, {"a", "b", "c", "d", "e"});
    // Listed against the order of creation, d before b, so the checks below show that the results
    // follow the list and not the graph.
    const ApiItem* listed[] = {item(five[3]), item(five[1])};
    ApiItemArray copies;
    api(target)->copyFrom(*api(source), listed, 2, &copies);
    EXPECT_EQ(target->items().size(), 5u);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(nameOf(copies.get(0)), "d");
    EXPECT_EQ(nameOf(copies.get(1)), "b");
    EXPECT_TRUE(target->owns(modelItem(copies.get(0))));

    // A second copy of the whole graph adds to the first, 5 + 5 = 10. The array enters with two
    // handles, so a size of zero means the call emptied it.
    api(target)->copyFrom(*api(source), nullptr, 0, &copies);
    EXPECT_EQ(target->items().size(), 10u);
    EXPECT_EQ(copies.size(), 0u) << "no list: the array is emptied";
}

// One bad entry refuses the whole call: the valid item listed before it is not copied either, and
// the caller's array stays as it was.
TEST_F(GraphFacadeTest, AnItemOfAThirdGraphCopiesNothing) {
    std::vector<Node*> own = textures(source, {"a"});
    NodeGraph* third = addGraph("third");
    Node* stranger = add(NT_TEX_FLOAT, "stranger", third);
    ApiItemArray copies;
    ApiItem* sentinel = item(own[0]);
    // The array gets a known handle, and its block address is remembered. That way both a new
    // allocation and an overwritten slot would be noticed after the refusal.
    copies.init(1)[0] = sentinel;
    ApiItem** block = copies.items();
    const ApiItem* listed[] = {item(own[0]), item(stranger)};
    EXPECT_EQ(linesOf(false, [&] { api(target)->copyFrom(*api(source), listed, 2, &copies); }),
              Lines{"item " + describeItem(stranger) + " doesn't have source graph as owner, but " +
                    describeOwner(third->asOwner())});
    EXPECT_TRUE(target->items().empty());
    EXPECT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.items(), block);
    EXPECT_EQ(copies.get(0), sentinel);
}

// The three extras cover the three outcomes: inside a copied graph, owned by a pin of a copied
// node, and a member of the source that is not in the list.
TEST_F(GraphFacadeTest, ListCopiesHandBackExtrasInsideCopiedGraphsButNotThoseOfPins) {
    NodeGraph* nested = addGraph("nested", source);
    Node* member = add(NT_TEX_FLOAT, "member", nested);
    Node* multiply = add(NT_TEX_MULTIPLY, "multiply", source);
    ApiNode* owned = api(multiply)->createInternal(P_TEXTURE2, NT_TEX_FLOAT, false, false);
    ASSERT_NE(owned, nullptr);
    Node* outsider = add(NT_TEX_FLOAT, "outsider", source);

    const ApiItem* listed[] = {item(nested), item(multiply)};
    const ApiItem* extras[] = {item(member), owned, item(outsider)};
    ApiItemArray copies;
    ApiItemArray extraCopies;
    api(target)->copyFrom(listed, 2, &copies, extras, 3, &extraCopies);
    // Only the two listed items become direct members. The copies of member and of the pin's
    // texture sit inside their copied owners and do not count here.
    EXPECT_EQ(target->items().size(), 2u);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(nameOf(copies.get(0)), "nested");
    EXPECT_EQ(nameOf(copies.get(1)), "multiply");
    // The result has one slot for each extra, with null where no copy is handed back, so positions
    // still match the list passed in.
    ASSERT_EQ(extraCopies.size(), 3u);
    ASSERT_NE(extraCopies.get(0), nullptr);
    EXPECT_EQ(nameOf(extraCopies.get(0)), "member");
    // The copy of the member must belong to the copied graph, not to target and not to the
    // original graph.
    EXPECT_TRUE(modelGraph(copies.get(0)->toGraph())->owns(modelItem(extraCopies.get(0))));
    EXPECT_EQ(extraCopies.get(1), nullptr) << "an item a pin owns is copied but not handed back";
    EXPECT_EQ(extraCopies.get(2), nullptr) << "not inside a copied item";

    Node* elsewhere = add(NT_TEX_FLOAT, "elsewhere");
    const ApiItem* mixed[] = {item(outsider), item(elsewhere)};
    // This form gets no source graph, so the owner of the first item sets the rule for the rest.
    // Here outsider belongs to source and elsewhere to the root, which refuses the list before
    // anything is copied.
    EXPECT_EQ(linesOf(false, [&] { api(target)->copyFrom(mixed, 2, &copies, nullptr, 0, nullptr); }),
              Lines{"source item " + describeItem(elsewhere) + " has different owner (" +
                    describeOwner(root.asOwner()) + ") than the first item (" + describeOwner(source->asOwner()) +
                    ")"});
    EXPECT_EQ(target->items().size(), 2u);
}

// The tree form brings along what feeds the item, while the plain form copies the one item. An
// item without an owner is refused by both, each with its own wording.
TEST_F(GraphFacadeTest, ItemCopiesAndItemTrees) {
    Node* material = add(NT_MAT_DIFFUSE, "material", source);
    std::vector<Node*> two = textures(source, {"colour", "rough"});
    connect(material, P_DIFFUSE, two[0]);
    connect(material, P_ROUGHNESS, two[1]);

    ApiItem* copy = api(target)->copyItemTree(*item(material));
    ASSERT_NE(copy, nullptr);
    // The material and the two textures connected to it make three copies from a single call.
    EXPECT_EQ(target->items().size(), 3u);
    ApiNode* copiedMaterial = copy->toNode();
    ASSERT_NE(copiedMaterial, nullptr);
    EXPECT_EQ(nameOf(copiedMaterial->connectedNode(P_DIFFUSE)), "colour");
    EXPECT_EQ(nameOf(copiedMaterial->connectedNode(P_ROUGHNESS)), "rough");
    // Copies keep their names, so the name checks alone could not tell a copy from its original.
    // Ownership by target proves that the connection leads to the new texture.
    EXPECT_TRUE(target->owns(modelNode(copiedMaterial->connectedNode(P_DIFFUSE))));

    ApiItem* single = api(target)->copyFrom(*item(two[0]));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(target->items().size(), 4u);

    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(api(target)->copyFrom(*item(&root)), nullptr); }),
              Lines{"item doesn't have an owner"});
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(api(target)->copyItemTree(*item(&root)), nullptr); }),
              Lines{"root item doesn't have an owner"});
}

// Grouping moves items into a new graph and ungrouping moves them back, so the member count of
// source tells at each step whether a call took effect.
TEST_F(GraphFacadeTest, GroupingAndUngrouping) {
    std::vector<Node*> nodes = textures(source, {"a", "b"});
    const size_t before = source->items().size();
    EXPECT_EQ(api(source)->groupItems(nullptr, 0, false), nullptr);
    EXPECT_EQ(source->items().size(), before) << "an empty list makes no graph";

    Node* stranger = add(NT_TEX_FLOAT, "stranger");
    // The first item is a valid member and only the second is foreign. The unchanged count
    // afterwards shows that the valid one was not moved ahead of the refusal.
    const ApiItem* foreign[] = {item(nodes[0]), item(stranger)};
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(api(source)->groupItems(foreign, 2, false), nullptr); }),
              Lines{"item " + describeItem(stranger) + " doesn't have this node graph as owner, but " +
                    describeOwner(root.asOwner())});
    EXPECT_EQ(source->items().size(), before);

    const ApiItem* both[] = {item(nodes[0]), item(nodes[1])};
    ApiNodeGraph* group = api(source)->groupItems(both, 2, false);
    ASSERT_NE(group, nullptr);
    // Two nodes leave and the new graph enters: 2 - 2 + 1 = 1.
    EXPECT_EQ(source->items().size(), 1u);
    EXPECT_EQ(modelGraph(group)->items().size(), 2u);

    ApiItemArray ungrouped;
    // Afterwards source holds two items again, so the group itself is no longer among them. Its
    // handle is not used past this call.
    group->ungroup(false, &ungrouped);
    EXPECT_EQ(ungrouped.size(), 2u);
    EXPECT_EQ(source->items().size(), 2u);

    // The root has no owner to take its members, so the call is refused. The array keeps the two
    // handles from the previous call.
    EXPECT_EQ(linesOf(false, [&] { api(&root)->ungroup(false, &ungrouped); }),
              Lines{"graph is not owned by a node graph, but NULL owner"});
    EXPECT_EQ(ungrouped.size(), 2u);
}

TEST_F(GraphFacadeTest, ClearRecenterAndTheNullGraph) {
    std::vector<Node*> nodes = textures(source, {"a", "b"});
    nodes[0]->setPosition({0, 0});
    // The centre of (0, 0) and (10, 20) is (5, 10). Moving it to (100, 100) shifts every node by
    // (95, 90), which puts this one at (105, 110).
    nodes[1]->setPosition({10, 20});
    Lines traced = linesOf(true, [&] { api(source)->recenter({100, 100}); });
    EXPECT_EQ(traced, Lines{"recentering " + describeItem(source) + " to (100.000000, 100.000000)"});
    EXPECT_FLOAT_EQ(nodes[1]->position().x, 105);
    EXPECT_FLOAT_EQ(nodes[1]->position().y, 110);
    // A centre far out gives a text longer than its 50 bytes: cut.
    traced = linesOf(true, [&] { api(source)->recenter({-3e30f, 1}); });
    ASSERT_EQ(traced.size(), 1u);
    // The full position text would take 51 characters: 39 for the first number, 8 for the second
    // and 4 for brackets, comma and space. Of the 50 bytes one goes to the terminator, which
    // leaves 49.
    EXPECT_EQ(traced[0].size(), ("recentering " + describeItem(source) + " to ").size() + 49);

    watch(nodes[0]);
    api(source)->clear();
    EXPECT_TRUE(source->items().empty());
    // The recorder compares addresses only, so the pointer can still serve as a key after the node
    // is deleted.
    EXPECT_EQ(recorder.count(ITEM_DELETE, nodes[0]), 1);

    ApiNodeGraph* none = nullHandle<ApiNodeGraph>();
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(none->findFirstNode(NT_TEX_FLOAT), nullptr); }),
              Lines{"Tried to access null node graph"});
    const ApiItem* list[] = {item(add(NT_TEX_FLOAT, "x", target))};
    none->copyFrom(list, 1, nullptr, nullptr, 0, nullptr);
    // Target holds the node x by now, so a copy that did go through would leave a visible item in
    // the null graph.
    none->copyFrom(*api(target), nullptr, 0, nullptr);
    EXPECT_TRUE(NullNodeGraph::instance().items().empty()) << "the null graph never owns a copy";
}

// Cases share the scene and run in table order, so a case may start from what an earlier one left:
// the node created in the pin takes the place of the copy put there just before.
TEST_F(GraphFacadeTest, EveryChangeIsTracedWithTheFlagOn) {
    Node* grey = add(NT_TEX_FLOAT, "grey", source);
    Node* multiply = add(NT_TEX_MULTIPLY, "multiply", source);
    const std::string g = describeItem(target);
    const std::string s = describeItem(source);
    const std::string pin = describePin(multiply->pin(P_TEXTURE1));
    // Set by a call and read by the expectation of that same case. Later cases may remove the item
    // it points to, so it must not be read before it is set again.
    ApiItem* copy = nullptr;
    struct Case {
        const char* what;
        std::function<void()> call;
        std::function<Lines()> expected;  // formed after the call, which names what it made
    };
    // The graph case reports 0 items although source holds two, because the trace counts the
    // listed items and not the copied ones. Clearing comes last since it removes the copies that
    // the other cases put into target.
    const Case cases[] = {
        {"configure", [&] { api(multiply)->configureEmptyPins(); },
         [&] { return Lines{"configuring empty pins of " + describeItem(multiply)}; }},
        {"copy into a pin", [&] { copy = api(multiply)->copyFrom(P_TEXTURE1, item(grey), false); },
         [&] {
             return Lines{"copied " + describeItem(grey) + " into " + pin, "copy is " + describeItem(modelItem(copy))};
         }},
        {"create in a pin", [&] { copy = api(multiply)->createInternal(P_TEXTURE1, NT_TEX_FLOAT, false, false); },
         [&] { return Lines{"created " + describeItem(modelItem(copy)) + " in " + pin}; }},
        {"copy an item", [&] { copy = api(target)->copyFrom(*item(grey)); },
         [&] {
             return Lines{"copying " + describeItem(grey) + " into " + g, "copy is " + describeItem(modelItem(copy))};
         }},
        {"copy a tree", [&] { copy = api(target)->copyItemTree(*item(grey)); },
         [&] {
             return Lines{"copying source tree of " + describeItem(grey) + " into " + g,
                          "copy of root item is " + describeItem(modelItem(copy))};
         }},
        {"copy a list", [&] { api(target)->copyFrom(nullptr, 0, nullptr, nullptr, 0, nullptr); },
         [&] { return Lines{"copying 0 items into " + g}; }},
        {"copy a graph", [&] { api(target)->copyFrom(*api(source), nullptr, 0, nullptr); },
         [&] { return Lines{"copying 0 items from " + s + " into " + g}; }},
        {"clear", [&] { api(target)->clear(); }, [&] { return Lines{"clearing " + g}; }},
    };
    for (const Case& c : cases) {
        const Lines lines = linesOf(true, c.call);
        EXPECT_EQ(lines, c.expected()) << c.what;
    }

    const ApiItem* one[] = {item(grey)};
    ApiNodeGraph* group = nullptr;
    Lines lines = linesOf(true, [&] { group = api(source)->groupItems(one, 1, false); });
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(lines.empty());
    // Only the first and the last line are fixed here, so lines logged in between do not matter.
    // The table above compares complete outputs.
    EXPECT_EQ(lines.front(), "grouping 1 items into new node graph inside " + s);
    EXPECT_EQ(lines.back(), "grouped the items in " + describeItem(modelGraph(group)));
    // The description is taken while the group still exists; after ungrouping there is no group
    // left to describe.
    const std::string groupText = describeItem(modelGraph(group));
    lines = linesOf(true, [&] { group->ungroup(false, nullptr); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "ungrouping " + groupText);
}

TEST_F(GraphFacadeTest, UnfoldLaysOutTheGraphAndWithRecursiveItsNestedGraphs) {
    Node* multiply = add(NT_TEX_MULTIPLY, "multiply", source);
    Node* grey = add(NT_TEX_FLOAT, "grey", source);
    connect(multiply, P_TEXTURE1, grey);
    NodeGraph* nested = addGraph("nested", source);
    Node* deepMultiply = add(NT_TEX_MULTIPLY, "deep multiply", nested);
    Node* deepGrey = add(NT_TEX_FLOAT, "deep grey", nested);
    connect(deepMultiply, P_TEXTURE1, deepGrey);
    // Exact comparison is enough, as nodes that were never laid out share the very same
    // coordinates. A difference on one axis counts as apart.
    auto apart = [](const Node* a, const Node* b) {
        return a->position().x != b->position().x || a->position().y != b->position().y;
    };
    // The fixture creates every node at (0, 0). Without this starting point, the later checks
    // would not prove that unfolding moved anything.
    ASSERT_FALSE(apart(multiply, grey));

    api(source)->unfold(false);
    EXPECT_TRUE(apart(multiply, grey));
    EXPECT_FALSE(apart(deepMultiply, deepGrey)) << "the nested graph waits for the recursive form";
    // The same graph is unfolded again, so the nested pair moving now is due to the recursive
    // argument alone.
    api(source)->unfold(true);
    EXPECT_TRUE(apart(deepMultiply, deepGrey));
}

}  // namespace
}  // namespace Veltra::nodeapitest
