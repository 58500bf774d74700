// Dynamic pins: unique names, keeping pins and inputs across setDynamicPins, indexes and reordering.
#include "NodeFixtures.h"
#include "testsupport/LogCapture.h"

namespace Veltra::fixtures {
namespace {

class DynamicPinTest : public SceneTest {};

TEST_F(DynamicPinTest, NamesAreMadeUnique) {
    Node* node = add(NT_MAT_MIX);
    // The same name is asked for three times. The first pin keeps it and the later ones get a
    // suffix that starts at 2, so the names stay usable as lookup keys.
    for (int i = 0; i < 3; ++i) node->addDynamicPin(kMixPins[0], "Input", false, false);
    std::vector<std::string> names;
    for (const DynamicNodePin* pin : node->dynamicPins()) names.push_back(pin->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Input", "Input_2", "Input_3"}));
    EXPECT_EQ(node->pin("Input_2"), node->dynamicPins()[1]);
}

TEST_F(DynamicPinTest, IndexOfTheSecondDynamicPinFollowsTheFiveStaticPins) {
    Node* node = add(NT_MAT_MIX);
    ASSERT_EQ(node->staticPinCount(), 5u);
    node->addDynamicPins({{&kMixPins[0], "A", false}, {&kMixPins[1], "B", false}}, false);
    // Indexes run on from the static pins: those take 0 to 4, so "A" gets 5 and "B" gets 6.
    EXPECT_EQ(node->dynamicPins()[1]->index(), 6u);
    EXPECT_EQ(node->pinIx(6), node->dynamicPins()[1]);
    testsupport::LogCapture log;
    // With five static and two dynamic pins the count is 7, the first index past the end. It
    // yields null and one log line instead of a pin.
    EXPECT_EQ(node->pinIx(node->pinCount()), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Tried to access pin via an invalid index 7"});
}

TEST_F(DynamicPinTest, SetDynamicPinsKeepsWhatCanBeKept) {
    Node* node = add(NT_MAT_MIX);
    Node* source = add(NT_FLOAT);
    node->setDynamicPins({{&kMixPins[0], "Kept", false}, {&kMixPins[1], "Retyped", false}, {&kMixPins[2], "Owned", true}},
                         false);
    NodePin* kept = node->dynamicPins()[0];
    NodePin* retyped = node->dynamicPins()[1];
    NodePin* owned = node->dynamicPins()[2];
    kept->connectTo(source, 0);
    retyped->connectTo(source, 0);
    // The true in the third description gave this pin an item of its own, whose deletion is
    // watched further down.
    ASSERT_NE(owned->ownedItem(), nullptr);
    events.watch(node, PINS_CHANGED);

    // The same list: the same pins with their inputs.
    const std::vector<DynamicPinDescription> same = {
        {&kMixPins[0], "Kept", false}, {&kMixPins[1], "Retyped", false}, {&kMixPins[2], "Owned", true}};
    node->setDynamicPins(same, false);
    EXPECT_EQ(node->dynamicPins(), (std::vector<DynamicNodePin*>{static_cast<DynamicNodePin*>(kept),
                                                                  static_cast<DynamicNodePin*>(retyped),
                                                                  static_cast<DynamicNodePin*>(owned)}));
    EXPECT_EQ(kept->source(), source);
    events.watch(owned->ownedItem(), ITEM_DELETE);

    // Another description of the same pin type: a new pin with the old connection; an owning pin starts afresh.
    node->setDynamicPins({{&kMixPins[0], "Kept", false}, {&kMixPins[3], "Retyped", false}, {&kMixPins[4], "Owned", false}},
                         false);
    // The pins are read again through dynamicPins() from here on, because retyped and owned point
    // to pins that this call replaced. Only "Kept" has the same description and so the same
    // object.
    EXPECT_EQ(node->dynamicPins()[0], kept);
    EXPECT_EQ(&node->dynamicPins()[1]->info(), &kMixPins[3]);
    EXPECT_EQ(node->dynamicPins()[1]->source(), source);
    EXPECT_EQ(&node->dynamicPins()[2]->info(), &kMixPins[4]);
    EXPECT_EQ(node->dynamicPins()[2]->source(), nullptr);
    // "Kept" and the new "Retyped" pin. A count of 3 would mean that the replaced pin was still
    // listed at its source.
    EXPECT_EQ(source->destinations().size(), 2u);
    // One event for each of the two setDynamicPins calls, so the call that repeated the same list
    // reports a change as well.
    EXPECT_EQ(events.count(PINS_CHANGED), 2);
    EXPECT_EQ(events.count(ITEM_DELETE), 1);  // the old owning pin's item went with it
}

TEST_F(DynamicPinTest, RemovingMoreThanThereAreRemovesAllWithOneEvent) {
    Node* node = add(NT_MAT_MIX);
    node->addDynamicPins({{&kMixPins[0], "A", true}, {&kMixPins[1], "B", false}}, false);
    events.watch(node, PINS_CHANGED);
    node->removeDynamicPins(5, false);
    EXPECT_EQ(node->dynPinCount(), 0u);
    // The index has to be emptied together with the pins, or it would still lead to removed ones.
    EXPECT_TRUE(node->dynamicPinIndex().empty());
    EXPECT_EQ(events.count(PINS_CHANGED), 1);
}

TEST_F(DynamicPinTest, RearrangingKeepsTheSourcesDestinationsOrdered) {
    Node* node = add(NT_MAT_MIX);
    Node* source = add(NT_FLOAT);
    node->addDynamicPins({{&kMixPins[0], "A", false}, {&kMixPins[1], "B", false}, {&kMixPins[2], "C", false}}, false);
    for (NodePin* pin : node->dynamicPins()) pin->connectTo(source, 0);
    NodePin* a = node->dynamicPins()[0];
    NodePin* c = node->dynamicPins()[2];
    // The list gives old positions in their new order. Position 1 is not named, so B is removed
    // along with its connection.
    node->rearrangeDynamicPins({2, 0}, false);  // C, A; B goes
    ASSERT_EQ(node->dynPinCount(), 2u);
    EXPECT_EQ(node->dynamicPins()[0], c);
    // The first dynamic index is 5, after the five static pins, so C moves from 7 to 5 and A from
    // 5 to 6.
    EXPECT_EQ(c->index(), 5u);
    EXPECT_EQ(a->index(), 6u);
    // Destinations follow the pin order: C before A, and both are found.
    const std::vector<NodePin*> order(source->destinations().begin(), source->destinations().end());
    EXPECT_EQ(order, (std::vector<NodePin*>{c, a}));
    // Iterating would show a pin even in a badly ordered set. The lookup relies on the order, so
    // it fails if pin indexes change while the pins sit in the set under their old ones.
    EXPECT_EQ(source->destinations().count(a), 1u);
    // Names are handed out in pin order, so C gets the plain "X" and A, coming second, the suffix.
    node->setDynamicPinNames({"X", "X"});
    EXPECT_STREQ(c->name(), "X");
    EXPECT_STREQ(a->name(), "X_2");
}

}  // namespace
}  // namespace Veltra::fixtures
