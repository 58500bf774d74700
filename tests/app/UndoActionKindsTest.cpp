// Undo and redo of each kind of action on the real node model: deletion with its connections, graphs with
// their linkers, items owned by pins, creation, connection changes, grouping and time; and a long random
// run of edits, undos and redos that must end in the same scene as the edits alone.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "UndoFixture.h"
#include "files/VlsWriter.h"
#include "services/AppServices.h"
#include "nodetypes/nodes/TextureNodes.h"

using namespace apptest;

namespace {

class UndoKinds : public UndoSceneTest {
protected:
    // The recording comes first because the history needs the item while it still exists with its
    // connections. Going through owner() lets the same helper serve items in a graph and items
    // inside a pin.
    void deleteRecorded(NodeItem* item) {
        history.beginTransaction();
        history.recordItemDeletion(item);
        item->owner()->deleteItem(item, false);
        history.endTransaction();
    }
    void connectRecorded(NodePin* pin, Node* source) {
        history.beginTransaction();
        // Before connecting, since the new source replaces the former source or owned item that an
        // undo has to bring back.
        history.recordConnectionChange(pin);
        pin->connectTo(source, 3);
        history.endTransaction();
    }
};

TEST_F(UndoKinds, DeletedNodeComesBackWithItsIdAndConnections) {
    Node* a = texture("a");
    Node* b = texture("b");
    Node* c = texture("c");
    Node* d = texture("d");
    // The node gets two readers and one input of its own, so the undo has to restore connections
    // in both directions.
    first(b)->connectTo(a, 0);
    second(c)->connectTo(a, 0);
    first(a)->connectTo(d, 0);
    const uint32_t id = a->id();

    deleteRecorded(a);
    EXPECT_EQ(findNode("a"), nullptr);
    EXPECT_EQ(first(b)->source(), nullptr);

    ASSERT_TRUE(history.undo());
    // Looked up by name again, because the pointer from before the deletion must not be used any
    // more.
    Node* back = findNode("a");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id(), id);
    EXPECT_EQ(first(b)->source(), back);
    EXPECT_EQ(second(c)->source(), back);
    EXPECT_EQ(first(back)->source(), d);
    // Counts the copies the history keeps of deleted items. The undo hands its copy back to the
    // scene, leaving 0; the redo below takes the node out again and holds 1.
    EXPECT_EQ(heldCopies(), 0u);
    // Undoing leaves the opposite action in the other list: a deletion undone becomes a creation
    // to be reverted, and redoing that puts a deletion back into the undo list.
    EXPECT_EQ(kinds(history.redoList()), (std::vector<int32_t>{UNDO_CREATED_ITEM}));

    ASSERT_TRUE(history.redo());
    EXPECT_EQ(findNode("a"), nullptr);
    EXPECT_EQ(first(b)->source(), nullptr);
    EXPECT_EQ(kinds(history.undoList()), (std::vector<int32_t>{UNDO_DELETED_ITEM}));
    EXPECT_EQ(heldCopies(), 1u);
    // A second round shows that the copy made by the redo is as complete as the first one.
    ASSERT_TRUE(history.undo());
    ASSERT_NE(findNode("a"), nullptr);
    EXPECT_EQ(findNode("a")->id(), id);
    EXPECT_EQ(second(c)->source(), findNode("a"));
}

TEST_F(UndoKinds, DeletedGraphRestoresConnectionsThroughItsLinkers) {
    Node* a = texture("a");
    Node* b = texture("b");
    Node* c = texture("c");
    Node* d = texture("d");
    first(b)->connectTo(a, 0);
    first(c)->connectTo(a, 0);
    first(a)->connectTo(d, 0);
    NodeGraph* group = root.groupItems({a}, false);
    ASSERT_NE(group, nullptr);
    // One linker for each connection source crossing the border: d on the way in, and a on the way
    // out, although both b and c read it.
    ASSERT_EQ(group->inputLinkers().size(), 1u);
    ASSERT_EQ(group->outputLinkers().size(), 1u);
    const uint32_t id = group->id();

    deleteRecorded(group);
    EXPECT_EQ(first(b)->source(), nullptr);
    ASSERT_TRUE(history.undo());
    NodeItem* back = history.findItem(id);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(root.owns(back));
    NodeGraph& graph = back->asGraph();
    Node* output = graph.outputLinkers().at(0);
    // The readers end at the output linker of the restored graph and not at the node inside it, as
    // they did after the grouping.
    EXPECT_EQ(first(b)->source(), output);
    EXPECT_EQ(first(c)->source(), output);
    EXPECT_EQ(graph.inputLinkers().at(0)->pin(P_INPUT)->source(), d);
}

TEST_F(UndoKinds, ItemOfADynamicPinReturnsIntoThatPinByName) {
    Node* holder = texture("holder");
    // This pin was added to the one node at run time and has no fixed id to be found by, so the
    // history must find it by its name. The holder isn't deleted, which keeps the pointer usable
    // throughout.
    NodePin* extra = holder->addDynamicPin(first(holder)->info(), "extra", false, false);
    ASSERT_NE(extra, nullptr);
    NodeItem* owned = extra->createNode(NT_TEX_MULTIPLY, 0, "owned", false, false, {0, 0});
    ASSERT_NE(owned, nullptr);
    const uint32_t id = owned->id();

    deleteRecorded(owned);
    EXPECT_EQ(extra->ownedItem(), nullptr);
    ASSERT_TRUE(history.undo());
    ASSERT_NE(extra->ownedItem(), nullptr);
    EXPECT_EQ(extra->ownedItem()->id(), id);
    EXPECT_EQ(extra->ownedItem()->name(), "owned");
}

// Removing a gradient's middle point shifts the later points' inputs down and drops the last pins: one undo
// brings every point back with its own position and colour, one redo removes it again.
TEST_F(UndoKinds, RemovedGradientPointComesBackWithItsPositionAndColour) {
    auto* gradient =
        dynamic_cast<GradientTextureNode*>(root.createNode(NT_TEX_GRADIENT, 0, "ramp", false, true, {0, 0}));
    ASSERT_NE(gradient, nullptr);
    const float at[] = {0.2f, 0.5f, 0.8f};
    for (float position : at) {
        gradient->addControlPoint(false);
        // Each point takes two pins at the end, position and then colour. After the third call
        // there are 6, so last is 4 and the colour sits in 5.
        const uint32_t last = gradient->dynPinCount() - 2;
        gradient->dynamicPins()[last]->setFloat(position, 0, false);
        // The colour depends on the position, 0.2 giving (0.2, 0.8, 0.25), so a point restored
        // with its neighbour's colour is noticed.
        gradient->dynamicPins()[last + 1]->setFloat3({position, 1 - position, 0.25f}, 0, false);
    }
    auto points = [&] {
        std::vector<std::vector<float>> result;
        for (uint32_t i = 0; i < gradient->dynPinCount() / 2; ++i) {
            const ColorF c = gradient->pointValue(i);
            result.push_back({gradient->pointPosition(i), c.r, c.g, c.b});
        }
        return result;
    };
    const std::vector<std::vector<float>> before = points();
    ASSERT_EQ(before.size(), 3u);

    history.beginTransaction();
    // Points are numbered from 1 here but from 0 in the list read back: number 2 is before[1], at
    // 0.5, which leaves before[0] and before[2]. No record call is needed around it, since the
    // gradient's own pin changes reach the open transaction.
    gradient->removeControlPoint(2, false);
    history.endTransaction();
    const std::vector<std::vector<float>> removed = points();
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0], before[0]);
    EXPECT_EQ(removed[1], before[2]);

    ASSERT_TRUE(history.undo());
    EXPECT_EQ(points(), before);
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(points(), removed);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(points(), before);
}

TEST_F(UndoKinds, UndoneCreationIsRedoneWithTheSameIdAndContent) {
    history.beginTransaction();
    // Creation needs no record call of its own; the entry undone below comes from createNode. The
    // unusual position serves as content that must survive the redo.
    Node* made = root.createNode(NT_TEX_MULTIPLY, 0, "made", true, false, {7, 8});
    history.endTransaction();
    const uint32_t id = made->id();
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(findNode("made"), nullptr);
    ASSERT_TRUE(history.redo());
    Node* again = findNode("made");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->id(), id);
    EXPECT_EQ(again->position(), (Vec2<float>{7, 8}));
}

TEST_F(UndoKinds, ConnectionUndoRestoresTheOwnedItemOrTheLackOfInput) {
    Node* target = texture("target");
    Node* source = texture("source");
    NodeItem* owned = first(target)->createNode(NT_TEX_MULTIPLY, 0, "inner", false, false, {0, 0});
    ASSERT_NE(owned, nullptr);
    const uint32_t innerId = owned->id();

    // Two transactions for two cases: the first pin loses the item it owned, the second had no
    // input at all. They are undone in reverse, so the second pin is checked first.
    connectRecorded(first(target), source);
    connectRecorded(second(target), source);
    EXPECT_EQ(first(target)->source(), source);
    EXPECT_EQ(first(target)->ownedItem(), nullptr);

    ASSERT_TRUE(history.undo());
    EXPECT_EQ(second(target)->source(), nullptr);
    EXPECT_EQ(second(target)->ownedItem(), nullptr);
    ASSERT_TRUE(history.undo());
    ASSERT_NE(first(target)->ownedItem(), nullptr);
    EXPECT_EQ(first(target)->ownedItem()->id(), innerId);
    EXPECT_EQ(first(target)->ownedItem()->name(), "inner");

    ASSERT_TRUE(history.redo());
    EXPECT_EQ(first(target)->source(), source);
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(second(target)->source(), source);
}

TEST_F(UndoKinds, GroupingIsUngroupedAndGroupedAgain) {
    Node* a = texture("a");
    Node* b = texture("b");
    first(b)->connectTo(a, 0);
    history.beginTransaction();
    NodeGraph* group = root.groupItems({a}, false);
    // Recorded after the change, unlike deletions and connections, because the graph to be
    // recorded doesn't exist before.
    history.recordGrouping(group);
    history.endTransaction();

    ASSERT_TRUE(history.undo());
    Node* loose = findNode("a");
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(root.owns(loose));
    EXPECT_EQ(first(b)->source(), loose);
    std::vector<NodeGraph*> graphs;
    root.findGraphs(GT_STANDARD, graphs, false);
    EXPECT_TRUE(graphs.empty());

    ASSERT_TRUE(history.redo());
    root.findGraphs(GT_STANDARD, graphs, false);
    ASSERT_EQ(graphs.size(), 1u);
    // The node is still found by name, but inside the new graph, so the root no longer owns it
    // directly.
    EXPECT_FALSE(root.owns(findNode("a")));
    EXPECT_TRUE(changes.isItemSelected(graphs[0]));
}

TEST_F(UndoKinds, TimeChangeUndoRecordsNoSecondTimeEntry) {
    history.beginTransaction();
    root.updateTime(2.5f, false);
    history.endTransaction();
    EXPECT_EQ(kinds(history.undoList()), (std::vector<int32_t>{UNDO_TIME}));
    // Undoing sets the time through the same model that records time changes. An entry recorded on
    // the way would show up in the undo list, which must be empty.
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(root.attributes().time(), 0.0f);
    EXPECT_TRUE(history.undoList().empty());
    EXPECT_EQ(kinds(history.redoList()), (std::vector<int32_t>{UNDO_TIME}));
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(root.attributes().time(), 2.5f);
}

// ---- a random run against the same edits without undo

struct Edit {
    enum Kind { CREATE, REMOVE, CONNECT, MOVE } kind;
    // Edits name their nodes instead of pointing to them: undo and redo replace the node objects,
    // and the same edits are later applied to another graph.
    std::string node;
    std::string source;  // CONNECT
    bool secondPin = false;
    Vec2<float> position{0, 0};
};

// With a null history the edit is made without recording, which is how the reference scene is
// built. Edits other than CREATE dereference the nodes they name, so these must exist in the given
// graph.
void apply(RootNodeGraph& root, ApplicationUndoHistory* history, const Edit& edit) {
    auto find = [&](const std::string& name) -> Node* {
        std::vector<NodeItem*> items;
        root.findItemsByName(name, items, false);
        return items.empty() ? nullptr : &items[0]->asNode();
    };
    if (history != nullptr) history->beginTransaction();
    switch (edit.kind) {
    case Edit::CREATE:
        root.createNode(NT_TEX_MULTIPLY, 0, edit.node, true, false, edit.position);
        break;
    case Edit::REMOVE:
        if (history != nullptr) history->recordItemDeletion(find(edit.node));
        root.deleteItem(find(edit.node), false);
        break;
    case Edit::CONNECT: {
        NodePin* pin = find(edit.node)->pin(edit.secondPin ? P_TEXTURE2 : P_TEXTURE1);
        if (history != nullptr) history->recordConnectionChange(pin);
        pin->connectTo(find(edit.source), 3);
        break;
    }
    case Edit::MOVE:
        if (history != nullptr) history->recordPositionChange(find(edit.node));
        find(edit.node)->setPosition(edit.position);
        break;
    }
    if (history != nullptr) history->endTransaction();
}

std::string written(RootNodeGraph& root) {
    std::ostringstream out;
    { VlsWriter writer(root, out, FileName(), false, nullptr, nullptr); }
    // Read after the inner block, when the writer has been destroyed, so that output it makes at
    // its end is included.
    return out.str();
}

TEST_F(UndoKinds, RandomEditsUndosAndRedosEndInTheSceneOfTheEditsAlone) {
    // The fixed seed gives the same run each time. The raw numbers are reduced with % because the
    // results of the standard distributions may differ between library implementations.
    std::mt19937 random(53);
    // These two mirror the history's undo and redo lists. Each step must change them exactly as it
    // changes the history, or the reference below replays the wrong edits.
    std::vector<Edit> applied, undone;
    int created = 0;
    auto names = [&] {
        std::vector<std::string> result;
        for (const auto& [item, index] : root.items()) result.push_back(item->name());
        return result;
    };
    for (int step = 0; step < 500; ++step) {
        // 0 undoes, 1 redoes, 2 and 3 create, 4 and 5 remove, 6 and 7 move, 8 and 9 connect. With
        // nothing to undo or redo, or fewer than two nodes, the step creates a node instead.
        const int choice = static_cast<int>(random() % 10);
        if (choice == 0 && history.canUndo()) {
            ASSERT_TRUE(history.undo());
            undone.push_back(applied.back());
            applied.pop_back();
            continue;
        }
        if (choice == 1 && history.canRedo()) {
            history.redo();
            applied.push_back(undone.back());
            undone.pop_back();
            continue;
        }
        const std::vector<std::string> present = names();
        Edit edit{Edit::CREATE, "n" + std::to_string(created), "", false, {float(step), float(created)}};
        if (present.size() >= 2 && choice >= 4) {
            edit.node = present[random() % present.size()];
            if (choice <= 5) {
                edit.kind = Edit::REMOVE;
            } else if (choice <= 7) {
                edit.kind = Edit::MOVE;
            } else {
                edit.kind = Edit::CONNECT;
                edit.source = present[random() % present.size()];
                edit.secondPin = (random() & 1) != 0;
                Node* node = findNode(edit.node);
                // The source is drawn from the same names and can even be the node itself. A
                // refused connection skips the step before a transaction is opened, so the lists
                // stay as they are.
                if (!node->pin(edit.secondPin ? P_TEXTURE2 : P_TEXTURE1)->canConnectTo(findNode(edit.source), true))
                    continue;
            }
        } else {
            // Never lowered, not even when a creation is undone. Names thus stay unique, and
            // taking the first item found by name is unambiguous.
            ++created;
        }
        apply(root, &history, edit);
        applied.push_back(edit);
        // A new edit ends the chance to redo, so the mirror is emptied along with the history's
        // redo list.
        undone.clear();
    }

    testdoubles::ScopedServices none{&changes, &projects, nullptr, nullptr};
    RootNodeGraph reference{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    // Replays just the edits that are still in effect, in order: one undone and never redone has
    // left the list.
    for (const Edit& edit : applied) apply(reference, nullptr, edit);
    EXPECT_EQ(written(root), written(reference));
}

}  // namespace
