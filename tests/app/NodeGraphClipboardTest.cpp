// The node-graph clipboard on the real node model with the in-process pasteboard: the connections to items
// outside the copied set, forgotten when their source goes, the pasteboard marker that decides whether the
// clipboard can be pasted, and pastes at one point.
#include <gtest/gtest.h>

#include "UndoFixture.h"
#include "app/NodeGraphClipboard.h"
#include "app/ProjectActions.h"
#include "app/VeltraApp.h"
#include "clipboard/SystemPasteboard.h"

using namespace apptest;

namespace {

// Each test starts with three nodes in the root graph: b feeds the first pin of a, and c feeds the
// second. Copying a and b therefore leaves one inside connection and one outside connection to
// tell apart. The application and the system pasteboard both point at members of this fixture
// while a test runs, so pasteClipboardItems() works on the clipboard the test filled.
class NodeGraphClipboardTest : public UndoSceneTest {
protected:
    InProcessPasteboard pasteboard;
    // The pasteboard is declared first, so it is already constructed when it is installed here;
    // the one it replaces is kept for the destructor.
    SystemPasteboard* previousPasteboard = setSystemPasteboard(&pasteboard);
    NodeGraphClipboard clipboard;
    // a is fed by b (copied with it) and by c (left behind).
    Node* a = texture("a");
    Node* b = texture("b");
    Node* c = texture("c");

    NodeGraphClipboardTest() {
        veltraApp.clipboard = &clipboard;
        first(a)->connectTo(b, 0);
        second(a)->connectTo(c, 0);
    }
    ~NodeGraphClipboardTest() override {
        // Both global pointers are reset in the destructor's body, which runs before the members
        // are destroyed, so neither is left pointing at a dead object.
        veltraApp.clipboard = nullptr;
        setSystemPasteboard(previousPasteboard);
    }
    // The pasted copy of a: the item named "a" other than a itself.
    static Node* copyOfA(NodeGraph& graph, Node* original) {
        // Only the first match is returned, or null when there is none. Passing null as the
        // original accepts any node named "a", which suits a graph that never held a itself.
        std::vector<NodeItem*> found;
        graph.findItemsByName("a", found, false);
        for (NodeItem* item : found)
            if (item != original && item->isNode()) return &item->asNode();
        return nullptr;
    }
};

TEST_F(NodeGraphClipboardTest, AnOutsideConnectionComesBackOnlyInTheSourceGraph) {
    clipboard.copyItems({a, b});
    ASSERT_TRUE(clipboard.canPaste());
    EXPECT_EQ(clipboard.sourceGraph(), &root);
    ASSERT_EQ(clipboard.externalConnections().size(), 1u);
    // The record is keyed by the outside source node, here c; the connection from b is not in it
    // because b was copied too.
    EXPECT_EQ(clipboard.externalConnections().begin()->first, c);

    pasteClipboardItems(&root, Vec2<float>{0, 500});
    Node* pasted = copyOfA(root, a);
    ASSERT_NE(pasted, nullptr);
    // The pasted a must be fed by the pasted b, which is a different node with the same name, so
    // the pointer has to differ while the name matches.
    EXPECT_NE(first(pasted)->source(), b) << "the copies keep their connection among themselves";
    EXPECT_EQ(first(pasted)->source()->name(), "b");
    EXPECT_EQ(second(pasted)->source(), c);

    // The same clipboard is pasted into a graph other than its source: the inside connection is
    // rebuilt there, but the pin that c fed stays empty.
    NodeGraph* other = root.createGraph(GT_STANDARD, 0, "other", false, {0, 0});
    pasteClipboardItems(other, Vec2<float>{0, 0});
    Node* elsewhere = copyOfA(*other, nullptr);
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(first(elsewhere)->source()->name(), "b");
    EXPECT_EQ(second(elsewhere)->source(), nullptr);
}

TEST_F(NodeGraphClipboardTest, ADeletedOutsideSourceLeavesThePinUnconnected) {
    clipboard.copyItems({a, b});
    // Deleting c after the copy and before the paste must drop its record at once; otherwise the
    // paste would look for a node that no longer exists.
    root.deleteItem(c, false);
    EXPECT_TRUE(clipboard.externalConnections().empty());
    pasteClipboardItems(&root, Vec2<float>{0, 500});
    Node* pasted = copyOfA(root, a);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(second(pasted)->source(), nullptr);
}

TEST_F(NodeGraphClipboardTest, TheClipboardIsPasteableOnlyWhileThePasteboardHoldsItsMarker) {
    EXPECT_FALSE(clipboard.canPaste()) << "nothing copied yet";
    clipboard.copyItems({b});
    EXPECT_EQ(pasteboard.readMarker(), NodeGraphClipboard::pasteboardMarker());
    // A result of 0 from rfind with start position 0 means that the marker begins with this
    // prefix.
    EXPECT_EQ(NodeGraphClipboard::pasteboardMarker().rfind("xuma.veltra.nodegraphID:", 0), 0u);
    EXPECT_TRUE(clipboard.holdsSingleItem());
    EXPECT_EQ(clipboard.graphToPaste(), &clipboard.graph());

    struct Case {
        const char* what;
        std::string text;
    };
    const std::string marker = NodeGraphClipboard::pasteboardMarker();
    // The whole text has to match. The second case has the right prefix with a different ending,
    // and the third begins with the full marker but is one character too long.
    for (const Case& foreign : {Case{"text of another program", "hello"},
                                Case{"another process's marker", "xuma.veltra.nodegraphID:0000000000000001"},
                                Case{"this marker with more after it", marker + "0"}}) {
        pasteboard.putForeignText(foreign.text);
        EXPECT_FALSE(clipboard.canPaste()) << foreign.what;
        EXPECT_FALSE(clipboard.holdsSingleItem()) << foreign.what;
        EXPECT_EQ(clipboard.graphToPaste(), nullptr) << foreign.what;
    }
    pasteClipboardItems(&root, std::nullopt);
    // The three items are still a, b and c.
    EXPECT_EQ(root.items().size(), 3u) << "nothing pasted";

    // A new copy writes the marker again, which makes the clipboard pasteable after the foreign
    // text; with two items it no longer counts as holding a single one.
    clipboard.copyItems({a, b});
    EXPECT_TRUE(clipboard.canPaste());
    EXPECT_FALSE(clipboard.holdsSingleItem());
}

TEST_F(NodeGraphClipboardTest, AnEmptyCopyEmptiesTheClipboardAndLeavesThePasteboard) {
    clipboard.copyItems({a, b});
    pasteboard.putForeignText("kept");
    // An empty copy clears the graph, the connections and the source graph but writes no marker,
    // so the foreign text survives.
    clipboard.copyItems({});
    EXPECT_TRUE(clipboard.graph().items().empty());
    EXPECT_TRUE(clipboard.externalConnections().empty());
    EXPECT_EQ(clipboard.sourceGraph(), nullptr);
    EXPECT_EQ(pasteboard.readMarker(), "kept");
    EXPECT_FALSE(clipboard.canPaste());

    // This time the marker comes from the clipboard's own copy and stays in place, so canPaste()
    // has to check the contents as well as the marker.
    clipboard.copyItems({a});
    clipboard.copyItems({});
    EXPECT_FALSE(clipboard.canPaste()) << "the marker is still there, but the clipboard is empty";
    // Copying a alone had made the clipboard watch outside sources; emptying it has to end that
    // observation too.
    EXPECT_FALSE(changes.isObserving(&clipboard));
}

TEST_F(NodeGraphClipboardTest, TwoPastesAtOnePointLandAtTheSamePlace) {
    a->setPosition({0, 0});
    b->setPosition({100, 40});
    clipboard.copyItems({a, b});
    pasteClipboardItems(&root, Vec2<float>{300, 300});
    pasteClipboardItems(&root, Vec2<float>{300, 300});
    std::vector<NodeItem*> named;
    root.findItemsByName("b", named, false);
    // The original b and one copy from each paste.
    ASSERT_EQ(named.size(), 3u);
    std::vector<Vec2<float>> places;
    for (NodeItem* item : named)
        if (item != b) places.push_back(item->position());
    ASSERT_EQ(places.size(), 2u);
    EXPECT_FLOAT_EQ(places[0].x, places[1].x);
    EXPECT_FLOAT_EQ(places[0].y, places[1].y);
    // The copied positions span 0 to 100 in x, with the middle at 50. Placing that middle at 300
    // puts b at 300 + (100 - 50) = 350, and the second paste adds no further offset.
    EXPECT_FLOAT_EQ(places[0].x, 350);
}

TEST_F(NodeGraphClipboardTest, CopiesStayAsTheyWereWhenTheOriginalsChange) {
    clipboard.copyItems({a, b});
    // The clipboard's graph holds copies of its own, so neither the renaming nor the deletion may
    // show in it.
    a->setName("renamed");
    root.deleteItem(b, false);
    std::vector<NodeItem*> found;
    clipboard.graph().findItemsByName("b", found, false);
    EXPECT_EQ(found.size(), 1u);
    clipboard.graph().findItemsByName("a", found, false);
    // findItemsByName() appends to the vector: the b found before is still in it, and the a makes
    // two.
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(NodeGraphClipboardTest, AnItemOwnedByAPinRecordsNoOutsideConnections) {
    // This node is created on a pin of b and not directly in the graph. Copying it gives no source
    // graph, so its connection to c is not recorded, yet the copy itself can still be pasted.
    Node* owned = first(b)->createNode(NT_TEX_MULTIPLY, 0, "owned", false, false, {0, 0});
    ASSERT_NE(owned, nullptr);
    first(owned)->connectTo(c, 0);
    clipboard.copyItems({owned});
    EXPECT_EQ(clipboard.sourceGraph(), nullptr);
    EXPECT_TRUE(clipboard.externalConnections().empty());
    EXPECT_TRUE(clipboard.canPaste());
}

TEST_F(NodeGraphClipboardTest, AClipboardGoneStopsObservingItsSources) {
    // A separate clipboard on the heap lets the test choose the moment of its destruction, while
    // the fixture's own lives until the end.
    auto other = std::make_unique<NodeGraphClipboard>();
    other->copyItems({a});
    // The address is kept only to be looked up among the observers after the object is gone; it is
    // never dereferenced.
    NodeItemObserver* gone = other.get();
    ASSERT_TRUE(changes.isObserving(gone));
    other.reset();
    EXPECT_FALSE(changes.isObserving(gone));
    root.deleteItem(c, false);  // would reach the deleted clipboard otherwise
}

}  // namespace
