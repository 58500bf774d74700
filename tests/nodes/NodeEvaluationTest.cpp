// Evaluation of node items in passes, dependents through linkers, names, animators and replacement.
#include "NodeFixtures.h"
#include "nodes/AttributeAnimator.h"
#include "testsupport/LogCapture.h"

namespace Veltra::fixtures {
namespace {

// Builds small scenes with add(), changes a node's value attribute with touch(), calls evaluate()
// and then reads two records: the pass counter in each ValueNode and the events kept by the
// EventLog. The connections and watches are set up before the evaluate() call under test, so that
// the counts can be tied to it. The later tests use the same root graph for ids, names, animator
// registration and replacement of nodes. gtest constructs the fixture anew for each test, so no
// counts or events carry over.
class EvaluationTest : public SceneTest {};

TEST_F(EvaluationTest, ObserverRewriteCausesExactlyOneMorePass) {
    Node* node = add(NT_FLOAT);
    UpdateCounter updates;
    changes.addUpdateObserver(&updates);
    events.watch(node, ITEM_VALUE_CHANGED);
    bool rewritten = false;
    events.onEvent = [&](const ChangeEvent&) {
        // Rewriting on every event would make the attribute dirty again after each pass, so the
        // flag limits it to the first one.
        if (!rewritten) touch(node, 7.0f);
        rewritten = true;
    };
    touch(node, 1.0f);
    node->evaluate(true, true);
    // Pass 1 takes the 1.0 and sends an event, whose handler stores 7.0; pass 2 takes that and
    // sends the second event, which changes nothing more.
    EXPECT_EQ(value(node).passes, 2);
    EXPECT_EQ(events.count(ITEM_VALUE_CHANGED, node), 2);
    EXPECT_EQ(updates.count, 1);  // once, after the last pass
    EXPECT_FALSE(node->attributes().dirty());

    // Nothing pending: no pass, no event, no update.
    node->evaluate(true, true);
    EXPECT_EQ(value(node).passes, 2);
    EXPECT_EQ(updates.count, 1);
    changes.removeUpdateObserver(&updates);
}

TEST_F(EvaluationTest, FalseFromOnEvaluateSendsNothingAndTouchesNoDependent) {
    Node* source = add(NT_FLOAT);
    Node* mix = add(NT_MAT_MIX);
    mix->pin(P_AMOUNT)->connectTo(source, 0);
    mix->evaluate(false, false);  // takes up the new connection
    // This pass is the base line: mix still being at 1 further down shows that evaluating the
    // source did not reach it.
    ASSERT_EQ(value(mix).passes, 1);
    events.watch(source);
    events.watch(mix);
    value(source).answer = false;
    touch(source, 3.0f);
    source->evaluate(false, true);
    // The false answer doesn't undo the pass: it is counted and the dirty flag is cleared, but the
    // events and the dependents are left out.
    EXPECT_EQ(value(source).passes, 1);
    EXPECT_TRUE(events.entries.empty());
    EXPECT_FALSE(source->attributes().dirty());
    EXPECT_EQ(value(mix).passes, 1);
    EXPECT_FALSE(mix->pinsChanged());
}

TEST_F(EvaluationTest, LinkerIsPassedThroughWithoutAnEventOfItsOwn) {
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "", false, {0, 0});
    Node* input = add(NT_IN_FLOAT, "", false, graph);
    Node* inner = add(NT_MAT_MIX, "", false, graph);
    inner->pin(P_AMOUNT)->connectTo(input, 0);
    Node* source = add(NT_FLOAT);
    // The linker lives inside the graph while its pin takes from the root, which gives the chain
    // source, input, inner.
    input->pin(P_INPUT)->connectTo(source, 0);
    ASSERT_EQ(input->pin(P_INPUT)->source(), source);
    events.watch(input);
    events.watch(inner);
    touch(source, 2.0f);
    // Only the source is evaluated directly, so the pass of inner must have come through the
    // linker.
    source->evaluate(false, true);
    EXPECT_EQ(value(inner).passes, 1);
    EXPECT_EQ(events.count(ITEM_VALUE_CHANGED, inner), 1);
    EXPECT_EQ(events.count(ITEM_VALUE_CHANGED, input), 0);
}

TEST_F(EvaluationTest, NodeFedTwiceBySourceIsEvaluatedOncePerPass) {
    Node* source = add(NT_FLOAT);
    Node* mix = add(NT_MAT_MIX);
    mix->pin(P_AMOUNT)->connectTo(source, 0);
    mix->pin(P_BUMP)->connectTo(source, 0);
    // Each connected pin is a destination of its own, though both belong to one node. Evaluating
    // once per destination would give mix two passes.
    ASSERT_EQ(source->destinations().size(), 2u);
    events.watch(mix, ITEM_VALUE_CHANGED);
    touch(source, 1.0f);
    source->evaluate(false, true);
    EXPECT_EQ(value(mix).passes, 1);
    EXPECT_EQ(events.count(ITEM_VALUE_CHANGED, mix), 1);
    EXPECT_FALSE(mix->pin(P_AMOUNT)->changed());  // cleared by the mix's evaluation
}

TEST_F(EvaluationTest, ChangePropagatesThroughPlainNodesToAnUnsettledOne) {
    Node* source = add(NT_FLOAT);
    Node* plain = add(NT_STRING);  // neither evaluates pins nor is unsettled
    Node* unsettled = add(NT_MAT_DIFFUSE);
    plain->pin(P_AMOUNT)->connectTo(source, 0);
    unsettled->pin(P_AMOUNT)->connectTo(plain, 0);
    // Drops the flag left by connecting, so that the pass counted below can only stem from the
    // source's change.
    unsettled->clearPinChangedFlags();
    touch(source, 1.0f);
    source->evaluate(false, true);
    // The plain node gets no pass of its own, yet the change still travels past it to the node it
    // feeds.
    EXPECT_EQ(value(plain).passes, 0);
    EXPECT_EQ(value(unsettled).passes, 1);
}

TEST_F(EvaluationTest, ItemOfAnotherVersionLogsAndSendsNothing) {
    RootNodeGraph old(standardGraphInfo(), "Old", 3030000);
    Node* node = old.createNode(NT_FLOAT, 0, "", false, false, {0, 0});
    ASSERT_EQ(node->version(), 3030000u);
    events.watch(node);
    touch(node, 1.0f);
    // Capturing starts after the set-up so that the comparison covers just what evaluate() logs.
    testsupport::LogCapture log;
    node->evaluate(true, true);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"We can't evaluate items of a different version (version 3030000)!"});
    EXPECT_EQ(value(node).passes, 0);
    EXPECT_EQ(events.count(ITEM_VALUE_CHANGED), 0);
}

TEST_F(EvaluationTest, IdsAndTimeComeFromTheCounterAndTheOwner) {
    // Drawing an id uses it up, so the next item gets the one after: if 40 is drawn, a gets 41 and
    // the second node 42.
    const uint32_t next = drawItemId() + 1;
    Node* a = add(NT_FLOAT);
    EXPECT_EQ(a->id(), next);
    EXPECT_EQ(add(NT_FLOAT)->id(), next + 1);
    root.attributes().setTime(2.5f);
    // A node added after the root's time was set reports that time without a call of its own.
    EXPECT_EQ(add(NT_FLOAT)->attributes().time(), 2.5f);
    // Default names and collapse state.
    EXPECT_EQ(a->name(), "Float");
    EXPECT_TRUE(a->hasDefaultName());
    // The comparison with the type's default name ignores case.
    a->setName("fLoAt");
    EXPECT_TRUE(a->hasDefaultName());
    // A state of 9 is not kept as given; it reads back as 1.
    a->setCollapseState(9);
    EXPECT_EQ(a->collapseState(), 1);
}

TEST_F(EvaluationTest, MakeUniqueName) {
    // In the first row the number goes above both taken ones, 2 and 3, even though plain "Mesh" is
    // free. In the third nothing stands before the number, so the type's default name serves as
    // the base.
    const struct {
        std::vector<std::string> others;
        std::string name;
        bool changed;
        std::string result;
    } cases[] = {
        {{"Mesh (3)", "Mesh (2)"}, "Mesh (3)", true, "Mesh (4)"},
        {{"Mesh (2) (5)"}, "Mesh (2) (5)", true, "Mesh (2)"},
        {{" (7)"}, " (7)", true, "Float (2)"},
        {{"Other"}, "Mesh", false, "Mesh"},
    };
    for (const auto& c : cases) {
        RootNodeGraph scene(standardGraphInfo(), "Scene", kCurrentSceneVersion);
        for (const std::string& other : c.others) scene.createNode(NT_FLOAT, 0, other, false, false, {0, 0});
        scene.createNode(NT_INT, 0, c.name, false, false, {0, 0});  // other types do not count
        NodeGraph* nested = scene.createGraph(GT_STANDARD, 0, "", false, {0, 0});
        nested->createNode(NT_FLOAT, 0, c.name, false, false, {0, 0});  // nor nested items
        Node* item = scene.createNode(NT_FLOAT, 0, c.name, false, false, {0, 0});
        // Creating the item keeps a duplicate name; only makeUniqueName() changes it. In the last
        // row the integer and the nested node are also called "Mesh", yet the item counts as
        // unique.
        EXPECT_EQ(item->hasUniqueName(), !c.changed) << c.name;
        EXPECT_EQ(item->makeUniqueName(), c.changed) << c.name;
        EXPECT_EQ(item->name(), c.result) << c.name;
    }
    Node loose(kFloatInfo);  // no root graph
    testsupport::LogCapture log;
    // Without an owner there are no siblings to compare with, so the call logs and answers false.
    EXPECT_FALSE(loose.makeUniqueName());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Tried to access null item owner"});
}

TEST_F(EvaluationTest, AnimatorsAreRegisteredWithTheRootGraph) {
    Node* node = add(NT_FLOAT);
    RefPtr<AttributeAnimator> animator(new SetTrueAnimator(1.0f, 4.0f));
    node->setAnimator(A_VALUE, animator, 0);
    EXPECT_EQ(root.animators().useCount(animator.get()), 1u);
    // With a single animator registered, the root's span is exactly that animator's 1 to 4.
    EXPECT_EQ(root.animators().animationTimeSpan(), (Vec2<float>{1.0f, 4.0f}));
    {
        testsupport::LogCapture log;
        node->setAnimator(A_SCRIPT, animator, 0);  // no such attribute: reported once, nothing registered
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(root.animators().useCount(animator.get()), 1u);
    }
    root.deleteItem(node, false);
    // Deleting the node takes its registration away, even though the test still holds a reference
    // to the animator.
    EXPECT_EQ(root.animators().size(), 0u);
}

TEST_F(EvaluationTest, ReplaceByNode) {
    Node* node = add(NT_FLOAT);
    // Asking for the type the node already has creates nothing and returns the node itself.
    EXPECT_EQ(node->replaceByNode(NT_FLOAT, false, false, true), node);
    Node* mix = add(NT_MAT_MIX, "My mix");
    mix->pin(P_AMOUNT)->connectTo(node, 0);
    // From here on the returned pointer stands in for node, and the pin of mix that node fed is
    // fed by the replacement.
    Node* replaced = node->replaceByNode(NT_MAT_DIFFUSE, false, false, true);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->name(), "Unsettled");  // a default name follows the new type
    EXPECT_EQ(mix->pin(P_AMOUNT)->source(), replaced);
    Node* renamed = mix->replaceByNode(NT_MAT_DIFFUSE, false, false, false);
    // "My mix" is not the default name of its type, so it survives the change of type.
    EXPECT_EQ(renamed->name(), "My mix");

    Node* linker = add(NT_IN_FLOAT);
    testsupport::LogCapture log;
    EXPECT_EQ(linker->replaceByNode(NT_FLOAT, false, false, true), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Linker nodes can't be replaced."});
}

}  // namespace
}  // namespace Veltra::fixtures
