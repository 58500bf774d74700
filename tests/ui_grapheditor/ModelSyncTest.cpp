// The canvas kept in step with the node model alone: items and their connections appear and disappear, pins
// rebuilt after PINS_CHANGED, linker pins of a nested graph, a repeated ITEM_ADDED, and pins deleted while the
// delivery that deletes them runs.
#include "CanvasFixture.h"
#include "grapheditor/ConnectorComponent.h"
#include "testsupport/LogCapture.h"

namespace canvastest {
namespace {

using ModelSyncTest = CanvasTest;

TEST_F(ModelSyncTest, ItemsAndConnectionsFollowTheModel) {
    makePanel();
    EXPECT_TRUE(panel->getItems().empty());
    Node* a = add(NT_TEX_FLOAT, "a", 0, 0);
    Node* b = add(NT_TEX_FLOAT, "b", 100, 0);
    Node* mix = add(NT_TEX_MIX, "mix", 50, 100);
    mix->pinIx(1)->connectTo(a, 0);
    mix->pinIx(2)->connectTo(b, 0);
    EXPECT_EQ(panel->getItems().size(), 3u);
    ASSERT_EQ(panel->getConnections().size(), 2u);
    const auto* record = panel->connectionTo(mix->pinIx(1));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->source, box(a).getOutputPins()[0].get());
    EXPECT_EQ(record->connector->getStart(), box(a).getOutputPins()[0]->getPosition());
    EXPECT_EQ(record->connector->getEnd(), box(mix).getInputPins()[1]->getPosition());

    // A node added with its inputs already connected shows them at once.
    Node* later = root.createNode(NT_TEX_MIX, 0, "later", false, false, {300, 300});
    EXPECT_EQ(panel->getItems().size(), 4u);
    later->pinIx(0)->connectTo(mix, 0);
    EXPECT_EQ(panel->getConnections().size(), 3u);

    root.deleteItem(mix, true);
    EXPECT_EQ(panel->getItems().size(), 3u);
    EXPECT_TRUE(panel->getConnections().empty());
    EXPECT_EQ(panel->componentOf(mix), nullptr);

    later->pinIx(0)->connectTo(a, 0);
    EXPECT_EQ(panel->getConnections().size(), 1u);
    later->pinIx(0)->connectTo(nullptr, 0);
    EXPECT_TRUE(panel->getConnections().empty());
}

TEST_F(ModelSyncTest, ConnectionsFollowRebuiltPins) {
    Node* a = add(NT_TEX_FLOAT, "a", 0, 0);
    Node* mix = add(NT_TEX_MIX, "mix", 50, 100);
    mix->pinIx(2)->connectTo(a, 0);
    Node* after = add(NT_TEX_MIX, "after", 50, 300);
    after->pinIx(0)->connectTo(mix, 0);
    makePanel();
    ASSERT_EQ(panel->getConnections().size(), 2u);
    changes.sendPinsChanged(mix);
    NodeItemComponent& component = box(mix);
    ASSERT_EQ(component.getInputPins().size(), mix->pinCount());
    for (uint32_t i = 0; i < mix->pinCount(); ++i) EXPECT_EQ(component.getInputPins()[i]->getPin(), mix->pinIx(i));
    ASSERT_EQ(panel->getConnections().size(), 2u);
    EXPECT_EQ(panel->connectionTo(mix->pinIx(2))->destination, component.getInputPins()[2].get());
    EXPECT_EQ(panel->connectionTo(after->pinIx(0))->source, component.getOutputPins()[0].get());
}

TEST_F(ModelSyncTest, InputLinkerAddsAPinAtItsIndexAndWidensTheBox) {
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "nested", false, {0, 0});
    add(NT_IN_TEXTURE, "first", 0, 0, nested);
    add(NT_IN_TEXTURE, "third", 200, 0, nested);
    Node* feeder = add(NT_TEX_FLOAT, "feeder", 0, -100);
    makePanel();
    NodeItemComponent& component = box(nested);
    ASSERT_EQ(component.getInputPins().size(), 2u);
    const float width = component.getSize().x;
    for (int i = 0; i < 3; ++i) add(NT_IN_TEXTURE, "more", 300.0f + static_cast<float>(i), 0, nested);
    Node* second = add(NT_IN_TEXTURE, "second", 100, 0, nested);  // between the first two by position
    ASSERT_EQ(component.getInputPins().size(), 6u);
    EXPECT_EQ(component.getInputPins()[1]->getPin(), second->pinIx(0));
    EXPECT_EQ(component.getInputPins()[1]->getKind(), PinComponent::INPUT_LINKER);
    EXPECT_GT(component.getSize().x, width);
    // A connection into the nested graph's linker is drawn to the graph's pin; deleting the linker removes it.
    second->pinIx(0)->connectTo(feeder, 0);
    ASSERT_NE(panel->connectionTo(second->pinIx(0)), nullptr);
    NodePin* linkerPin = second->pinIx(0);
    nested->deleteItem(second, true);
    EXPECT_EQ(component.getInputPins().size(), 5u);
    EXPECT_EQ(panel->connectionTo(linkerPin), nullptr);
    EXPECT_TRUE(panel->getConnections().empty());
}

TEST_F(ModelSyncTest, LinkerPinsFollowTheLinkerOrder) {
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "nested", false, {0, 0});
    Node* first = add(NT_IN_TEXTURE, "first", 0, 0, nested);
    Node* second = add(NT_IN_TEXTURE, "second", 100, 0, nested);
    Node* third = add(NT_IN_TEXTURE, "third", 200, 0, nested);
    Node* out = add(NT_OUT_TEXTURE, "out", 0, 100, nested);
    makePanel();
    NodeItemComponent& component = box(nested);
    first->setPosition({300, 0});
    ASSERT_EQ(nested->inputLinkers(), (std::vector<Node*>{second, third, first}));
    ASSERT_EQ(component.getInputPins().size(), 3u);
    EXPECT_EQ(component.getInputPins()[0]->getPin(), second->pinIx(0));
    EXPECT_EQ(component.getInputPins()[2]->getPin(), first->pinIx(0));
    EXPECT_LT(component.getInputPins()[0]->getPosition().x, component.getInputPins()[2]->getPosition().x);
    ASSERT_EQ(component.getOutputPins().size(), 1u);
    EXPECT_EQ(component.getOutputPins()[0]->getKind(), PinComponent::OUTPUT_LINKER);
    nested->deleteItem(out, true);
    EXPECT_TRUE(component.getOutputPins().empty());
}

TEST_F(ModelSyncTest, RepeatedItemAddedKeepsOneComponent) {
    Node* a = add(NT_TEX_FLOAT, "dup", 0, 0);
    makePanel();
    testsupport::LogCapture log;
    changes.sendItemAdded(a);
    EXPECT_EQ(panel->getItems().size(), 1u);
    EXPECT_TRUE(log.contains("Adding duplicate item dup"));
    // Still observed once: a move reaches the one box.
    a->setPosition({40, 40});
    EXPECT_EQ(box(a).getCentre(), (juce::Point<float>{40, 40}));
}

// Rebuilds the node's boxes on the first ITEM_ADDED it sees, before the pin components hear of it.
class PinsChangingObserver : public NodeItemObserver {
public:
    explicit PinsChangingObserver(ChangeManager& changes) : changes(changes) {}
    void onNodeItemChange(const ChangeEvent& event, void*) override {
        if (event.type == ITEM_ADDED && event.item != nullptr) changes.sendPinsChanged(&event.owner->asPin()->node());
    }
    ChangeManager& changes;
};

TEST_F(ModelSyncTest, PinsDeletedDuringTheDeliveryAreNotCalled) {
    Node* mix = add(NT_TEX_MIX, "mix", 0, 0);
    PinsChangingObserver first(changes);
    changes.observeItem(mix, &first, ITEM_ADDED, nullptr);
    makePanel();
    const PinComponent* before = box(mix).getInputPins()[0].get();
    // A default input made inside a pin: the delivery to the node's observers rebuilds the pins (ASan reports a
    // call to a deleted pin component).
    mix->pinIx(0)->createDefaultInput(0);
    ASSERT_NE(mix->pinIx(0)->ownedItem(), nullptr);
    EXPECT_EQ(box(mix).getInputPins().size(), 3u);
    EXPECT_NE(box(mix).getInputPins()[0].get(), before);
    changes.stopObserving(&first);
}

}  // namespace
}  // namespace canvastest
