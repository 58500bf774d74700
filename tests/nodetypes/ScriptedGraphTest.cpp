// The scripted graph shells without a script host: construction with the input node, evaluation, saved
// attributes, the guards of the protected items, copies, colours, the render job and storage graphs, the
// input node type and the standard input pin descriptions, and the input pins kept in line with the linkers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "nodes/NodePin.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/graphs/RenderJobGraph.h"
#include "nodetypes/graphs/ScriptStorageGraph.h"
#include "nodetypes/graphs/ScriptedGraph.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

class ScriptedGraphTest : public SceneTest {
protected:
    // Gives null if the scene creates no graph of this class, which is why the tests check the
    // result before using it.
    ScriptedGraph* addScripted(NodeGraphType type = GT_SCRIPTED) {
        return dynamic_cast<ScriptedGraph*>(addGraph(type));
    }
    static std::vector<Node*> inputNodes(const NodeGraph& graph) {
        std::vector<Node*> nodes;
        graph.findNodes(NT_SCRIPT_INPUT, nodes, false);
        return nodes;
    }
    // Setting a value flags only the attribute. The setters of this fixture also hand that flag on
    // to the item's attribute set, so that a following evaluate sees the change. Tests that write
    // attributes directly leave out this second step.
    static void setText(NodeItem& item, AttributeId id, const char* text) {
        Attribute& attribute = item.attributes().attribute(id);
        attribute.setString(text);
        item.attributes().markDirty(attribute.changed());
    }
    static void setInt(NodeItem& item, AttributeId id, int value) {
        Attribute& attribute = item.attributes().attribute(id);
        attribute.setInt(value);
        item.attributes().markDirty(attribute.changed());
    }
    static void setBool(NodeItem& item, AttributeId id, bool value) {
        Attribute& attribute = item.attributes().attribute(id);
        attribute.setBool(value);
        item.attributes().markDirty(attribute.changed());
    }
};

TEST_F(ScriptedGraphTest, ANewGraphHoldsOnlyItsInputNode) {
    // The render job graph has to pass the same checks, since it is used through the ScriptedGraph
    // interface; only the default name differs.
    for (NodeGraphType type : {GT_SCRIPTED, GT_RENDER_JOB}) {
        ScriptedGraph* graph = addScripted(type);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->name(), type == GT_SCRIPTED ? "Scripted graph" : "Render job graph");
        ASSERT_EQ(graph->items().size(), 1u);
        ScriptedGraphInputNode* input = graph->inputNode();
        ASSERT_NE(input, nullptr);
        // With a size of 1 checked above, the first key has to be the input node, so nothing else
        // was created along with it.
        EXPECT_EQ(graph->items().begin()->first, input);
        EXPECT_EQ(input->type(), NT_SCRIPT_INPUT);
        EXPECT_EQ(input->name(), "__inputs__");
        EXPECT_EQ(input->position().x, 100.0f);
        EXPECT_EQ(input->position().y, -70.0f);
        EXPECT_FALSE(input->locked);
        EXPECT_FALSE(input->evaluateAllChanges);
        EXPECT_TRUE(graph->inputPinInfos().empty());
    }
}

TEST_F(ScriptedGraphTest, EvaluationWithoutScriptResetsTheRequests) {
    ScriptedGraph* graph = addScripted();
    ASSERT_NE(graph, nullptr);
    // No script counts as nothing to do, not as a failure.
    EXPECT_TRUE(graph->onEvaluate());
    // Both attributes act as one-shot requests: evaluation puts them back to 0 and false even when
    // no script is there to serve them. Otherwise the same request would be seen again on the next
    // evaluation.
    setInt(*graph, A_EXECUTE, 2);
    setBool(*graph, A_RELOAD, true);
    graph->evaluate(false, false);
    EXPECT_EQ(graph->attributes().attribute(A_EXECUTE).getInt(), 0);
    EXPECT_FALSE(graph->attributes().attribute(A_RELOAD).getBool());
    // The resets are themselves attribute writes, so they must not leave the graph dirty after its
    // own evaluation.
    EXPECT_FALSE(graph->attributes().dirty());
}

TEST_F(ScriptedGraphTest, EditingTheScriptDropsTheScriptFile) {
    ScriptedGraph* graph = addScripted();
    ASSERT_NE(graph, nullptr);
    setText(*graph, A_PACKAGE, "scripts.vlp");
    setText(*graph, A_FILENAME, "job.lua");
    // This first evaluation settles the file name and package. The script text has not been edited
    // yet, so both stay.
    graph->evaluate(false, false);
    EXPECT_STREQ(graph->attributes().attribute(A_FILENAME).getString(), "job.lua");

    // Now the text is the newer change and wins: file name and package are emptied together, while
    // the edited text is kept.
    setText(*graph, A_SCRIPT, "return {}");
    graph->evaluate(false, false);
    EXPECT_STREQ(graph->attributes().attribute(A_FILENAME).getString(), "");
    EXPECT_STREQ(graph->attributes().attribute(A_PACKAGE).getString(), "");
    EXPECT_STREQ(graph->attributes().attribute(A_SCRIPT).getString(), "return {}");
    // With the file name gone, the scene holds the only copy of the text, so it has to be saved
    // again.
    EXPECT_TRUE(graph->isAttributeSaved(A_SCRIPT));
}

TEST_F(ScriptedGraphTest, SavedAttributes) {
    ScriptedGraph* scripted = addScripted();
    ScriptedGraph* job = addScripted(GT_RENDER_JOB);
    ASSERT_NE(scripted, nullptr);
    ASSERT_NE(dynamic_cast<RenderJobGraph*>(job), nullptr);
    struct Case {
        AttributeId id;
        bool scriptedSaved;
        bool jobSaved;
    };
    // The two graph types differ in the five attributes from A_OUTPUT_DIRECTORY to A_TOTAL_FRAMES,
    // which a render job does not save. A_EXECUTE and A_RELOAD are saved by neither, as they are
    // requests that evaluation resets.
    const Case cases[] = {
        {A_SCRIPT, true, true},
        {A_COLOR, true, true},
        {A_EXECUTE, false, false},
        {A_RELOAD, false, false},
        {A_SCRIPT_STORAGE, true, true},
        {A_OUTPUT_DIRECTORY, true, false},
        {A_INDEX, true, false},
        {A_ACTION, true, false},
        {A_STATUS, true, false},
        {A_TOTAL_FRAMES, true, false},
        {A_DEFAULT_PINS_COUNT, true, true},
    };
    for (const Case& c : cases) {
        // Adds the attribute id to a failure message, since the expectations below are the same
        // lines for every case.
        SCOPED_TRACE(testing::Message() << "attribute " << c.id);
        EXPECT_EQ(scripted->isAttributeSaved(c.id), c.scriptedSaved);
        EXPECT_EQ(job->isAttributeSaved(c.id), c.jobSaved);
    }
    // A script that comes from a file is not written into the scene.
    for (ScriptedGraph* graph : {scripted, job}) {
        // Setting the name is enough: the answer is worked out from the current attributes,
        // without an evaluation in between.
        graph->attributes().attribute(A_FILENAME).setString("job.lua");
        EXPECT_FALSE(graph->isAttributeSaved(A_SCRIPT));
    }
}

TEST_F(ScriptedGraphTest, TheInputNodeCanNeitherBeDeletedNorReplaced) {
    ScriptedGraph* graph = addScripted();
    ASSERT_NE(graph, nullptr);
    Node* input = graph->inputNode();
    NodeItemOwner* owner = input->owner();
    // The graph is itself the owner of its input node. The same guard therefore has to hold on
    // each route tried below: through the owner interface, through the graph and through the node.
    ASSERT_EQ(owner, graph->asOwner());
    // A refused deletion reports nothing here; the last two checks of the test show that it had no
    // effect.
    owner->deleteItem(input, false);
    graph->deleteItem(input, false);
    EXPECT_EQ(owner->replaceByNode(input, NT_FLOAT, false, false, false), nullptr);
    EXPECT_EQ(owner->replaceByGraph(input, GT_STANDARD, false, false), nullptr);
    EXPECT_EQ(input->replaceByNode(NT_FLOAT, false, false, false), nullptr);
    EXPECT_EQ(graph->inputNode(), input);
    // The pointer check alone would miss a second input node created by one of the refused
    // replacements.
    EXPECT_EQ(inputNodes(*graph), std::vector<Node*>{input});
}

TEST_F(ScriptedGraphTest, InputLinkersAreProtectedOnlyWhileTheInputNodeIsLocked) {
    ScriptedGraph* graph = addScripted();
    ASSERT_NE(graph, nullptr);
    Node* first = add(NT_IN_FLOAT, "first", graph);
    Node* second = add(NT_IN_FLOAT, "second", graph);
    Node* output = add(NT_OUT_FLOAT, "result", graph);
    ASSERT_NE(first, nullptr);
    // While locked, the input linkers belong to the inputs the node stands for, so neither
    // deletion nor replacement may change them.
    graph->inputNode()->locked = true;
    graph->deleteItem(first, false);
    EXPECT_TRUE(graph->owns(first));
    EXPECT_EQ(graph->replaceByNode(first, NT_IN_INT, false, false, false), nullptr);
    // The lock covers input linkers only; an output linker can still be deleted.
    graph->deleteItem(output, false);
    EXPECT_TRUE(graph->outputLinkers().empty());

    graph->inputNode()->locked = false;
    graph->deleteItem(second, false);
    // The second linker goes once the lock is off. The first is still there because its deletion
    // was refused earlier.
    EXPECT_EQ(graph->inputLinkers(), std::vector<Node*>{first});
}

TEST_F(ScriptedGraphTest, OnlyLinkersAreEditable) {
    ScriptedGraph* graph = addScripted();
    ASSERT_NE(graph, nullptr);
    Node* linker = add(NT_OUT_TEXTURE, "", graph);
    Node* value = add(NT_FLOAT, "", graph);
    NodeGraph* nested = addGraph(GT_STANDARD, "", graph);
    // Input and output linkers form the outside of the graph. Everything else in it, including the
    // input node, is reported as not editable, whether it is a plain node or a nested graph.
    EXPECT_TRUE(graph->isItemEditable(linker));
    EXPECT_FALSE(graph->isItemEditable(value));
    EXPECT_FALSE(graph->isItemEditable(nested));
    EXPECT_FALSE(graph->isItemEditable(graph->inputNode()));
}

TEST_F(ScriptedGraphTest, ACopyHoldsExactlyOneInputNode) {
    ScriptedGraph* graph = addScripted();
    ASSERT_NE(graph, nullptr);
    add(NT_IN_FLOAT, "amount", graph);
    // A new graph already holds an input node of its own, so copying the items across must not
    // bring in a second one.
    NodeItem* copied = root.copyItem(graph, 0, nullptr, false);
    auto* copy = dynamic_cast<ScriptedGraph*>(copied);
    ASSERT_NE(copy, nullptr);
    const std::vector<Node*> inputs = inputNodes(*copy);
    ASSERT_EQ(inputs.size(), 1u);
    // The stored pointer has to name the node that is really among the items of the copy, not one
    // left over from construction or the one of the source graph.
    EXPECT_EQ(inputs.front(), copy->inputNode());
    EXPECT_EQ(copy->inputNode()->name(), "__inputs__");
    // Ordinary items such as the linker are still copied.
    EXPECT_EQ(copy->inputLinkers().size(), 1u);
    EXPECT_NE(copy->inputNode(), graph->inputNode());
    EXPECT_EQ(inputNodes(*graph).size(), 1u);
}

TEST_F(ScriptedGraphTest, ColourFollowsAColor) {
    ScriptedGraph* graph = addScripted();
    ASSERT_NE(graph, nullptr);
    // Until A_COLOR is set, the graph shows the general graph colour.
    EXPECT_EQ(graph->colour(), NodeGraphInfo::kGraphColour);
    // The result is packed as alpha, red, green and blue, one byte each, with alpha always 255
    // here. Full red stays at FF, since 1 to any power is 1.
    graph->attributes().attribute(A_COLOR).setFloat3({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(graph->colour(), 0xFFFF0000u);
    graph->attributes().attribute(A_COLOR).setFloat3({0.5f, 0.0f, 0.0f});
    EXPECT_EQ(graph->colour(), 0xFFBA0000u);  // 255 * 0.5^0.4545455 = 186
}

TEST_F(ScriptedGraphTest, TheInputNodeRunsItsGraphOnlyWhileLocked) {
    ScriptedGraph* graph = addScripted();
    ASSERT_NE(graph, nullptr);
    ScriptedGraphInputNode* input = graph->inputNode();
    // The graph's own evaluation resets A_RELOAD, which shows whether it ran.
    graph->attributes().attribute(A_RELOAD).setBool(true);

    // Unlocked, the node leaves its graph alone: no execute request is made and A_RELOAD is still
    // set.
    EXPECT_FALSE(input->onEvaluate());
    EXPECT_EQ(graph->attributes().attribute(A_EXECUTE).getInt(), 0);
    EXPECT_TRUE(graph->attributes().attribute(A_RELOAD).getBool());

    input->locked = true;
    // Setting A_TIME also flags it as changed. A locked node answers that by putting 1 into
    // A_EXECUTE, but does not run the graph in this call: A_RELOAD still stands.
    input->attributes().attribute(A_TIME).setBool(true);
    EXPECT_FALSE(input->onEvaluate());
    EXPECT_EQ(graph->attributes().attribute(A_EXECUTE).getInt(), 1);
    EXPECT_TRUE(graph->attributes().attribute(A_RELOAD).getBool());

    // With the flag cleared, the next call does run the graph, which resets both requests. Leaving
    // the flag set would only repeat the step before.
    input->attributes().attribute(A_TIME).setChanged(false);
    EXPECT_FALSE(input->onEvaluate());
    EXPECT_FALSE(graph->attributes().attribute(A_RELOAD).getBool());
    EXPECT_EQ(graph->attributes().attribute(A_EXECUTE).getInt(), 0);
}

TEST_F(ScriptedGraphTest, TheInputNodeFollowsAllChangesOnlyWhenLockedAndAsked) {
    ScriptedGraphInputNode* input = addScripted()->inputNode();
    // All four combinations are tried; only locked together with evaluateAllChanges makes the node
    // unsettled.
    for (bool locked : {false, true})
        for (bool all : {false, true}) {
            input->locked = locked;
            input->evaluateAllChanges = all;
            EXPECT_EQ(input->unsettled(), locked && all);
        }
}

TEST_F(ScriptedGraphTest, StorageGraphsUseTheDescriptionTheyAreGiven) {
    NodeGraph* storage = addGraph(GT_SCRIPT_STORAGE);
    ASSERT_NE(dynamic_cast<ScriptStorageGraph*>(storage), nullptr);
    // Addresses are compared, so the graph has to refer to the one shared description and not to
    // an equal copy.
    EXPECT_EQ(&storage->info(), &scriptStorageGraphInfo());
    EXPECT_EQ(storage->name(), "Storage");
    EXPECT_TRUE(storage->items().empty());
}

TEST(ScriptInputDescriptionTest, InputNodeTypeIsInternalAndCarriesTheTimeFlag) {
    const NodeInfo& info = scriptInputNodeInfo();
    // The registry has to hand out the very object that the accessor returns, as other code may
    // compare descriptions by address.
    EXPECT_EQ(ItemRegistry::instance().nodeInfo(NT_SCRIPT_INPUT), &info);
    EXPECT_TRUE(info.evaluatesPins);
    EXPECT_TRUE(info.isInternal);
    EXPECT_FALSE(info.isLinker);
    EXPECT_FALSE(info.takesPinDefaultValues);
    EXPECT_EQ(info.outputType, PT_UNKNOWN);
    EXPECT_EQ(info.iconId, 51);
    EXPECT_EQ(info.pinInfoCount, 0u);
    // The only attribute is the A_TIME flag, a bool that starts as false; the node reads its
    // change during evaluation.
    ASSERT_EQ(info.attributeInfos.count(), 1u);
    EXPECT_EQ(info.attributeInfos[0].id, static_cast<uint32_t>(A_TIME));
    EXPECT_EQ(info.attributeInfos[0].type, static_cast<uint32_t>(AT_BOOL));
    EXPECT_EQ(info.attributeInfos[0].defaultInts.x, 0);
}

TEST(StandardInputPinTest, EachValuePinTypeHasItsDescription) {
    const struct {
        NodePinType type;
        NodeType defaultNode;
    } cases[] = {{PT_BOOL, NT_BOOL},
                 {PT_ENUM, NT_ENUM},
                 {PT_FLOAT, NT_FLOAT},
                 {PT_INT, NT_INT},
                 {PT_TEXTURE, NT_TEX_RGB},
                 {PT_STRING, NT_STRING},
                 {PT_TRANSFORM, NT_TRANSFORM_VALUE}};
    // Seven entries for the seven cases, so a type added to the standard descriptions has to be
    // added to this table too.
    ASSERT_EQ(standardInputPinInfos().size(), 7u);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pin type " << c.type);
        const NodePinInfo* pin = standardInputPinInfo(c.type);
        ASSERT_NE(pin, nullptr);
        // These descriptions serve many different pins, so they carry neither a fixed pin id nor a
        // label; a pin gets its name from the linker it belongs to.
        EXPECT_EQ(pin->id, P_UNKNOWN);
        EXPECT_EQ(pin->defaultNodeType, c.defaultNode);
        EXPECT_STREQ(pin->label, "");
        EXPECT_EQ(pin->endVersion, kEndVersionNever);
    }
    // A type without a standard description gives null, which callers have to handle; the graph
    // then falls back to the pin of the linker itself.
    EXPECT_EQ(standardInputPinInfo(PT_MATERIAL), nullptr);

    const NodePinInfo& floats = *standardInputPinInfo(PT_FLOAT);
    ASSERT_NE(floats.floatInfo, nullptr);
    EXPECT_EQ(floats.floatInfo->dimCount, 3);
    EXPECT_FALSE(floats.floatInfo->hasSlider);
    // Component 2 is the third of three, which shows that all the axis labels up to Z are filled
    // in.
    EXPECT_STREQ(floats.floatInfo->components[2].label, "Z");
    const NodePinInfo& ints = *standardInputPinInfo(PT_INT);
    ASSERT_NE(ints.intInfo, nullptr);
    EXPECT_EQ(ints.intInfo->dimCount, 3);
    EXPECT_FALSE(ints.intInfo->hasSlider);
    const NodePinInfo& texture = *standardInputPinInfo(PT_TEXTURE);
    ASSERT_NE(texture.textureInfo, nullptr);
    EXPECT_TRUE(texture.textureInfo->isColor);
    EXPECT_EQ(texture.textureInfo->defaultValue[0], 0.0f);
    const NodePinInfo& enums = *standardInputPinInfo(PT_ENUM);
    ASSERT_NE(enums.enumInfo, nullptr);
    // The enum details exist but list no values, so code may follow the pointer yet must not
    // expect a first entry.
    EXPECT_EQ(enums.enumInfo->count, 0u);
    ASSERT_NE(standardInputPinInfo(PT_TRANSFORM)->transformInfo, nullptr);
    EXPECT_EQ(standardInputPinInfo(PT_TRANSFORM)->transformInfo->dimCount, 3);
}

}  // namespace
}  // namespace nodetypes_test

namespace nodetypes_test {
namespace {

class ScriptedGraphInputsTest : public ScriptedGraphTest {
protected:
    // Base classes are built before members, so the scene is ready when this initialiser adds the
    // graph.
    ScriptedGraph* graph = addScripted();

    // All linkers share the same height; x alone differs, and it decides the order of the input
    // pins.
    Node* linker(NodeType type, const char* name, float x) {
        return graph->createNode(type, 0, name, false, false, {x, -100.0f});
    }
    // Writes each pin as its name, a "<" and the name of its source, or "-" when unconnected. One
    // comparison thus checks order, names and connections.
    std::vector<std::string> pins() const {
        std::vector<std::string> names;
        for (const DynamicNodePin* pin : graph->inputNode()->dynamicPins())
            names.push_back(std::string(pin->name()) + "<" + (pin->source() != nullptr ? pin->source()->name() : "-"));
        return names;
    }
};

TEST_F(ScriptedGraphInputsTest, StandardDescriptionsByLinkerType) {
    Node* number = linker(NT_IN_FLOAT, "f", 0);
    Node* geometry = linker(NT_IN_GEOMETRY, "g", 100);
    // Compared by address, because the shared standard description itself is expected, not a copy
    // of it.
    EXPECT_EQ(&graph->inputPinInfoForLinker(*number), standardInputPinInfo(PT_FLOAT));
    EXPECT_EQ(graph->inputPinInfoForLinker(*number).defaultNodeType, NT_FLOAT);
    // No standard description: the linker's own input pin describes it.
    EXPECT_EQ(&graph->inputPinInfoForLinker(*geometry), &geometry->pin(P_INPUT)->info());
}

TEST_F(ScriptedGraphInputsTest, PinsFollowTheLinkersAndKeepTheirNames) {
    linker(NT_IN_FLOAT, "A", 0);
    linker(NT_IN_INT, "B", 100);
    Node* c = linker(NT_IN_BOOL, "C", 200);
    // Creates one pin for each linker, from left to right, and connects it to that linker.
    graph->syncInputPinsAndEvaluate();
    EXPECT_EQ(pins(), (std::vector<std::string>{"A<A", "B<B", "C<C"}));
    EXPECT_EQ(graph->inputPinInfos().size(), 3u);

    // A description replaces the pin in place: same position, same source, same name.
    RefPtr<ScriptedPinInfo> info(new ScriptedPinInfo());
    // Static, because the info object stores only a pointer to it and the graph outlives the test
    // body, being taken down with the fixture.
    static const NodePinInfo kBool(P_UNKNOWN, "", "", "", BoolPinInfo(true), NT_BOOL);
    info->pinInfo = &kBool;
    // Index 2 is C, the rightmost of the three linkers. The label of kBool is empty, so the pin
    // name checked below can only have come from the linker.
    graph->updateInputLinkerAt(2, info);
    EXPECT_EQ(pins(), (std::vector<std::string>{"A<A", "B<B", "C<C"}));
    EXPECT_EQ(&graph->inputNode()->dynamicPins()[2]->info(), &kBool);
    EXPECT_EQ(graph->inputPinInfos()[2], info);

    // C moves from x = 200 to -100, left of A at 0, so the order becomes C, A, B after the next
    // sync.
    c->setPosition({-100.0f, -100.0f});
    graph->syncInputPins();
    EXPECT_EQ(pins(), (std::vector<std::string>{"C<C", "A<A", "B<B"}));
    // The description given for C has to travel with its linker. If it stayed at index 2, the bool
    // description would end up on the int linker B.
    EXPECT_EQ(graph->inputPinInfos()[0], info);
    EXPECT_EQ(&graph->inputNode()->dynamicPins()[0]->info(), &kBool);
}

}  // namespace
}  // namespace nodetypes_test
