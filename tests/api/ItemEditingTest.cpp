// ApiItem members that name, move, select and describe items, and that copy and clear attributes.
#include "ApiFixtures.h"
#include "nodes/AttributeAnimator.h"
#include "testsupport/LogCapture.h"

namespace Veltra::apitest {
namespace {

using Lines = std::vector<std::string>;

// The tests act through the plug-in's API and check the result on the host's own objects and in
// the event log of the base fixture.
class ItemEditingTest : public ApiSceneTest {
protected:
    // Reduces the logged events to their types in order of arrival, so a test can compare the
    // whole sequence at once.
    std::vector<ChangeEventType> eventTypes() const {
        std::vector<ChangeEventType> types;
        for (const auto& entry : events.entries) types.push_back(entry.type);
        return types;
    }
};

// A graph's output linkers are ordered by their horizontal position, so a move can change the
// order of the graph's outputs.
TEST_F(ItemEditingTest, MovingAnOutputLinkerPastAnotherReordersTheGraphsOutputs) {
    NodeGraph* nested = graph("nested");
    Node* first = node(NT_OUT_FLOAT, "first", nested, 0);
    Node* second = node(NT_OUT_FLOAT, "second", nested, 100);
    Node* third = node(NT_OUT_FLOAT, "third", nested, 200);
    // Both the linker and its graph are watched, so the log shows the move and the change of order
    // in sequence.
    events.watch(first);
    events.watch(nested);

    // The linkers lie at 0, 100 and 200. Moving the first to 150 puts it between the other two,
    // which gives second, first, third.
    api.setPosition(handle(first), {150, 30});
    EXPECT_EQ(nested->outputLinkers(), (std::vector<Node*>{second, first, third}));
    EXPECT_EQ(eventTypes(), (std::vector<ChangeEventType>{ITEM_MOVED, LINKER_ORDER_CHANGED}));
    EXPECT_EQ(api.position(handle(first)), (Vec2<float>{150, 30}));

    events.entries.clear();
    // The position 120 is still between 100 and 200, so the move is announced but no change of
    // order follows.
    api.setPosition(handle(first), {120, 0});  // between the same two
    EXPECT_EQ(nested->outputLinkers(), (std::vector<Node*>{second, first, third}));
    EXPECT_EQ(eventTypes(), std::vector<ChangeEventType>{ITEM_MOVED});
}

TEST_F(ItemEditingTest, RenamingAlwaysAnnouncesTheNameAndALinkersOrderFirst) {
    NodeGraph* nested = graph("nested");
    Node* input = node(NT_IN_FLOAT, "input", nested);
    Node* plain = node(NT_FLOAT, "plain");
    events.watch(plain);
    // The name is the one the node already has, and the event is sent all the same.
    api.setName(handle(plain), "plain");
    EXPECT_EQ(eventTypes(), std::vector<ChangeEventType>{ITEM_NAME_CHANGED});

    events.entries.clear();
    events.watch(input);
    events.watch(nested);
    // An empty name is accepted, unlike the null name below. The linker is the only one in its
    // graph, so the order event comes with the rename and does not show that anything changed
    // places.
    api.setName(handle(input), "");
    EXPECT_STREQ(api.name(handle(input)), "");
    EXPECT_EQ(eventTypes(), (std::vector<ChangeEventType>{LINKER_ORDER_CHANGED, ITEM_NAME_CHANGED}));

    events.entries.clear();
    testsupport::LogCapture log;
    // A null name is refused as a whole: one line is logged, the old name stays and no event is
    // sent.
    api.setName(handle(plain), nullptr);
    EXPECT_EQ(log.lines(), Lines{"Tried to give " + describeItem(plain) + " a null name"});
    EXPECT_EQ(plain->name(), "plain");
    EXPECT_TRUE(events.entries.empty());
}

TEST_F(ItemEditingTest, ActionLinesNameTheItemAndFormatLargePositionsWhole) {
    Node* plain = node(NT_FLOAT, "plain");
    // The action line is written before the name changes, so it holds the old description, which
    // has to be taken before the rename. The position line further down uses the new one.
    const std::string before = describeItem(plain);
    ScopedApiNodeSystem flag(true);
    testsupport::LogCapture log;
    api.setName(handle(plain), "renamed");
    // The float nearest to 1e30 has 31 digits before the decimal point, so this shows that long
    // numbers are not cut short in the log line.
    api.setPosition(handle(plain), {1e30f, -0.5f});
    api.setName(nullptr, "x");
    EXPECT_EQ(log.lines(),
              (Lines{"changing name of " + before + " to 'renamed'",
                     "changing position of " + describeItem(plain) +
                         " to (1000000015047466219876688855040.000000, -0.500000)",
                     "changing name of NULL item to 'x'", "Tried to access null item"}));
    // The rename through the null handle went to the shared null node. Its name is emptied again
    // because other tests expect a null handle to have an empty name.
    NullNode::instance().setName("");
}

// Runs one set of ownership and type queries over five kinds of item and compares each answer with
// its row.
TEST_F(ItemEditingTest, OwnershipTypeAndDescriptionOfEachKindOfItem) {
    NodeGraph* nested = graph("nested");
    Node* input = node(NT_IN_FLOAT, "input", nested);
    Node* output = node(NT_OUT_FLOAT, "output", nested);
    Node* mix = node(NT_MAT_MIX, "mix", nested, 0, true);
    // The amount pin of the mix node owns this value, which makes it the one item in the table
    // that has an owner but no owning graph.
    NodeItem* value = mix->pin(P_AMOUNT)->ownedItem();
    struct Case {
        const char* what;
        // The expected answers for one item. The graphOwner is null both for the root graph, which
        // has no owner, and for the pin-owned value, whose owner is a node.
        NodeItem* item;
        bool graphOwned, pinOwned, isGraph, isLinker, isInputLinker, isOutputLinker;
        NodePinType outType;
        NodeGraph* graphOwner;
    };
    const Case cases[] = {
        {"root graph", &root, false, false, true, false, false, false, PT_UNKNOWN, nullptr},
        {"nested graph", nested, true, false, true, false, false, false, PT_UNKNOWN, &root},
        {"input linker", input, true, false, false, true, true, false, PT_FLOAT, nested},
        {"output linker", output, true, false, false, true, false, true, PT_FLOAT, nested},
        {"pin-owned value", value, false, true, false, false, false, false, PT_FLOAT, nullptr},
    };
    for (const Case& c : cases) {
        ApiItem* const h = handle(c.item);
        EXPECT_EQ(api.hasOwner(h), c.graphOwned || c.pinOwned) << c.what;
        EXPECT_EQ(api.graphOwned(h), c.graphOwned) << c.what;
        EXPECT_EQ(api.pinOwned(h), c.pinOwned) << c.what;
        // A handle stands for the address of the NodeItem part, so the graph is converted to that
        // base before the addresses are compared.
        EXPECT_EQ(static_cast<void*>(api.graphOwner(h)), static_cast<NodeItem*>(c.graphOwner)) << c.what;
        EXPECT_EQ(api.isGraph(h), c.isGraph) << c.what;
        // Each item here is either a graph or a node, so one flag gives both answers.
        EXPECT_EQ(api.isNode(h), !c.isGraph) << c.what;
        EXPECT_EQ(api.isLinker(h), c.isLinker) << c.what;
        EXPECT_EQ(api.isInputLinker(h), c.isInputLinker) << c.what;
        EXPECT_EQ(api.isOutputLinker(h), c.isOutputLinker) << c.what;
        EXPECT_EQ(api.outType(h), c.outType) << c.what;
        // The root graph is its own root, and the pin-owned value finds the root although it has
        // no graph owner.
        EXPECT_EQ(static_cast<void*>(api.rootGraph(h)), static_cast<NodeItem*>(&root)) << c.what;
        EXPECT_EQ(static_cast<const void*>(api.rootGraphConst(h)), static_cast<NodeItem*>(&root)) << c.what;
        EXPECT_EQ(api.version(h), kCurrentSceneVersion) << c.what;
        EXPECT_STREQ(api.name(h), c.item->name().c_str()) << c.what;
        // Conversion to the wrong kind gives a null pointer, so for each item exactly one of these
        // two expectations is not null.
        const void* asNode = c.isGraph ? nullptr : c.item;
        const void* asGraph = c.isGraph ? c.item : nullptr;
        EXPECT_EQ(static_cast<void*>(api.toNode(h)), asNode) << c.what;
        EXPECT_EQ(static_cast<const void*>(api.toNodeConst(h)), asNode) << c.what;
        EXPECT_EQ(static_cast<void*>(api.toGraph(h)), asGraph) << c.what;
        EXPECT_EQ(static_cast<const void*>(api.toGraphConst(h)), asGraph) << c.what;
    }

    // A graph without owner that is no root graph has no root.
    NodeGraph loose(standardGraphInfo(), "loose", kCurrentSceneVersion);
    EXPECT_EQ(api.rootGraph(handle(&loose)), nullptr);
}

TEST_F(ItemEditingTest, PinOwnerNamesTheNodeAndTheIndexOfTheOwningPin) {
    Node* mix = node(NT_MAT_MIX, "mix", nullptr, 0, true);
    // The node has five static pins with the indices 0 to 4, so the first dynamic pin gets index 5
    // and the next one 6.
    mix->addDynamicPin(fixtures::kMixPins[0], "extra", true, false);
    // A dynamic pin named like a static pin's plain name is still numbered after the static pins.
    mix->addDynamicPin(fixtures::kMixPins[0], "amount", true, false);
    ASSERT_EQ(mix->dynPinCount(), 2u);
    struct Case {
        const char* what;
        uint32_t pin;
        uint32_t expected;
    };
    // The pin named "amount" is the one at 6. A search by name would find the static pin of that
    // name instead and give a lower index.
    const Case cases[] = {
        {"first static pin", 0, 0}, {"third static pin", 2, 2}, {"first dynamic pin", 5, 5}, {"second dynamic pin", 6, 6}};
    for (const Case& c : cases) {
        NodeItem* owned = mix->pinIx(c.pin)->ownedItem();
        ASSERT_NE(owned, nullptr) << c.what;
        // No pin here has index 99, so a call that fails to write the index is noticed.
        uint32_t index = 99;
        EXPECT_EQ(static_cast<void*>(api.pinOwner(handle(owned), index)), static_cast<NodeItem*>(mix)) << c.what;
        EXPECT_EQ(index, c.expected) << c.what;
    }
    uint32_t index = 99;
    // The mix node belongs to a graph and not to a pin, so there is no pin owner and the index
    // keeps its 99.
    EXPECT_EQ(api.pinOwner(handle(mix), index), nullptr);
    EXPECT_EQ(index, 99u);
}

TEST_F(ItemEditingTest, SelectMakesTheItemWithThePinsItFeedsTheWholeSelection) {
    Node* source = node(NT_FLOAT, "source");
    Node* user = node(NT_MAT_MIX, "user");
    Node* other = node(NT_FLOAT, "other");
    connect(user, P_BUMP, source);
    // These two selections are there to be replaced: neither node may remain once the source is
    // selected.
    changes.selectItem(other, false, false);
    changes.selectItem(user, false, false);
    api.select(handle(source));
    std::vector<NodeItem*> items;
    changes.selectedItems(items);
    EXPECT_EQ(items, std::vector<NodeItem*>{source});
    // The source feeds this pin, so the pin is selected with it, although the node that has the
    // pin is not.
    EXPECT_TRUE(changes.isPinSelected(user->pin(P_BUMP)));
    EXPECT_EQ(changes.selectedPinCount(), 1u);

    // A null handle is handed on as it is; the change manager reports it and the selection ends up empty.
    {
        testsupport::LogCapture nullLog;
        api.select(nullptr);
        EXPECT_EQ(nullLog.lines(), Lines{"Tried to access null item"});
    }
    EXPECT_EQ(changes.selectedItemCount(), 0u);
    EXPECT_EQ(changes.selectedPinCount(), 0u);

    // Takes the change manager away for the rest of the test. Selecting then logs a line that
    // names the item instead of reaching a missing manager.
    testdoubles::ScopedServices noServices(nullptr, &projects);
    testsupport::LogCapture log;
    api.select(handle(other));
    EXPECT_EQ(log.lines(), Lines{"no change manager to select " + describeItem(other)});
}

// Uses two nodes of one type that have a float attribute A_SCALE at index 0, with the default 1.0,
// and an int attribute A_PIN_COUNT at index 1. Copies can thus be tried between equal and between
// different types.
class AttributeEditingTest : public ItemEditingTest {
protected:
    Node* source = node(NT_TEX_FLOAT, "source");
    Node* target = node(NT_TEX_FLOAT, "target");

    Attribute& attribute(Node* item, AttributeId id) { return item->attributes().attribute(id); }
    // Clears the changed flags left by the preparation, so that a dirty attribute afterwards comes
    // from the call under test.
    void settle(Node* item) { item->attributes().clearChangedFlags(); }
};

// A copy has two parts: the value is taken over only if both attributes have the same type, while
// the animator, or the lack of one, is taken over in any case.
TEST_F(AttributeEditingTest, CopyingBetweenTypesKeepsTheValueButTakesTheAnimator) {
    auto intAnimator = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    // An animation with the single value 4 gives the int attribute the value 4, which is what has
    // to remain after the first copy.
    intAnimator->setData(makeRef<ConstRefArray<int>>(std::initializer_list<int>{4}), ANIMATION_ONCE);
    target->setAnimator(A_PIN_COUNT, intAnimator, 0);
    attribute(source, A_SCALE).setFloat(7.5f);
    settle(target);

    // The source has no animator: the value stays and the destination's animation goes.
    api.copyAttrFrom(handle(target), A_PIN_COUNT, *handle(source), A_SCALE, false);
    EXPECT_EQ(attribute(target, A_PIN_COUNT).getInt(), 4);
    EXPECT_EQ(attribute(target, A_PIN_COUNT).animator().get(), nullptr);
    // The value was left alone, so losing the animator does not by itself make the attribute
    // dirty.
    EXPECT_FALSE(api.isDirtyAttr(handle(target), A_PIN_COUNT));

    // An animated source hands its animator over, which from then on drives the destination.
    auto floatAnimator = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    floatAnimator->setData(makeRef<ConstRefArray<float>>(std::initializer_list<float>{7.5f}), ANIMATION_ONCE);
    source->setAnimator(A_SCALE, floatAnimator, 0);
    api.copyAttrFrom(handle(target), A_PIN_COUNT, *handle(source), A_SCALE, false);
    // The same animator object is now set on both nodes; it is shared and not duplicated.
    EXPECT_EQ(attribute(target, A_PIN_COUNT).animator().get(), floatAnimator.get());
    EXPECT_TRUE(attribute(target, A_PIN_COUNT).animated());

    // Between attributes of one type the value comes along, by name and by index alike.
    api.copyAttrFromByName(handle(target), A_SCALE, *handle(source), "scale", false);
    EXPECT_EQ(attribute(target, A_SCALE).getFloat(), 7.5f);
    EXPECT_TRUE(api.isDirtyAttr(handle(target), A_SCALE));
    source->setAnimator(A_SCALE, nullptr, 0);
    attribute(source, A_PIN_COUNT).setInt(9);
    // Index 1 refers to the source's attributes, where it is A_PIN_COUNT, so both ends are ints
    // and the 9 comes across. The last argument asks for evaluation, which also settles A_SCALE,
    // still dirty from the copy before.
    api.copyAttrFromIx(handle(target), A_PIN_COUNT, *handle(source), 1, true);
    EXPECT_EQ(attribute(target, A_PIN_COUNT).getInt(), 9);
    EXPECT_EQ(attribute(target, A_PIN_COUNT).animator().get(), nullptr);
    EXPECT_FALSE(api.attrAreDirty(handle(target)));  // evaluated

    // From a missing source attribute the destination keeps its value and loses its animation.
    {
        testsupport::LogCapture log;
        // The source has no A_VALUE, so the lookup is reported and the copy acts as one between
        // different types without an animator: 7.5 stays and the animator goes.
        api.copyAttrFrom(handle(target), A_SCALE, *handle(source), A_VALUE, false);
        EXPECT_EQ(log.lines(), Lines{"Tried to access attribute via invalid ID A_VALUE (185)"});
    }
    EXPECT_EQ(attribute(target, A_SCALE).getFloat(), 7.5f);
    EXPECT_EQ(attribute(target, A_SCALE).animator().get(), nullptr);
}

// Attributes without a counterpart in the source are left untouched, and that is no error.
TEST_F(AttributeEditingTest, CopyingAllMatchingAttributesLeavesTheOthers) {
    Node* value = node(NT_FLOAT, "value");
    attribute(source, A_SCALE).setFloat(2.5f);
    attribute(source, A_PIN_COUNT).setInt(6);
    ScopedApiNodeSystem flag(true);
    testsupport::LogCapture log;
    api.copyAllAttrFrom(handle(target), *handle(source), false);
    // This node has A_VALUE alone, which the source lacks, so nothing is copied and its value
    // stays at zero.
    api.copyAllAttrFrom(handle(value), *handle(source), false);
    EXPECT_EQ(attribute(target, A_SCALE).getFloat(), 2.5f);
    EXPECT_EQ(attribute(target, A_PIN_COUNT).getInt(), 6);
    EXPECT_EQ(attribute(value, A_VALUE).getFloat3(), (Vec3<float>{0, 0, 0}));
    // The line names the source only and is written once per call, even when no attribute matched.
    EXPECT_EQ(log.lines(), (Lines{"copying all matching attributes from " + describeItem(source),
                                  "copying all matching attributes from " + describeItem(source)}));
}

// The four ways to clear must agree: the value returns to its default, and the attribute stays
// dirty unless evaluation was asked for.
TEST_F(AttributeEditingTest, ClearingPutsTheDefaultBackAndEvaluatesOnlyWhenAsked) {
    struct Case {
        const char* what;
        std::function<void(bool evaluate)> clear;
    };
    const Case cases[] = {
        {"by id", [&](bool evaluate) { api.clearAttr(handle(target), A_SCALE, evaluate); }},
        {"by name", [&](bool evaluate) { api.clearAttrByName(handle(target), "scale", evaluate); }},
        {"by index", [&](bool evaluate) { api.clearAttrIx(handle(target), 0, evaluate); }},
        {"all", [&](bool evaluate) { api.clearAllAttr(handle(target), evaluate); }},
    };
    for (const Case& c : cases) {
        for (bool evaluate : {false, true}) {
            // Each of the eight passes starts from 4.0 and a clean state, since the pass before
            // has already put the default back.
            attribute(target, A_SCALE).setFloat(4.0f);
            settle(target);
            c.clear(evaluate);
            EXPECT_EQ(attribute(target, A_SCALE).getFloat(), 1.0f) << c.what;
            // Without evaluation the changed value stays marked, and with it the mark is gone when
            // the call returns.
            EXPECT_EQ(api.isDirtyAttr(handle(target), A_SCALE), !evaluate) << c.what << ", evaluate " << evaluate;
            EXPECT_EQ(api.isDirtyAttrByName(handle(target), "scale"), !evaluate) << c.what;
            EXPECT_EQ(api.attrAreDirty(handle(target)), !evaluate) << c.what << ", evaluate " << evaluate;
        }
    }
    // The attribute at its default stays clean.
    settle(target);
    // The last pass left the scale at 1.0, so this clear has nothing to change and sets no flag,
    // even though no evaluation follows it.
    api.clearAttr(handle(target), A_SCALE, false);
    EXPECT_FALSE(api.attrAreDirty(handle(target)));
}

}  // namespace
}  // namespace Veltra::apitest
