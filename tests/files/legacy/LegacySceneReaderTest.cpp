// Reading older XML scene documents into the built-in node types: the roughness conversion of old formats,
// positions, items that are skipped, failed nodes, refused roots, the old preview render target, old
// preferences documents, linkers and parameters.
// First: the node model tests bring the model namespace into scope, where the reader state shares this name.
#include "package/LegacySceneReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServiceDoubles.h"
#include "files/LegacySceneReader.h"
#include "files/VlsReader.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/TypeRegistry.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

// One old Node element.
std::string node(const std::string& name, const std::string& type, int id, const std::string& content = "",
                 const char* position = nullptr) {
    // Name, type name and id always come first, in this order. Texts are pasted in unescaped, so
    // the content can carry further elements, but names must be valid XML as they are.
    std::string text = "<Node><name>" + name + "</name><typename>" + type + "</typename><id>" +
                       std::to_string(id) + "</id>";
    // Without a position the element is left out altogether, not written empty.
    if (position != nullptr) text += std::string("<position>") + position + "</position>";
    return text + content + "</Node>";
}

std::string pin(int index, const std::string& content, const std::string& name = "") {
    // The id element holds the pin's index on its node, which the reader uses to find the pin; the
    // type name may stay empty.
    return "<NodePin><typename>" + name + "</typename><id>" + std::to_string(index) + "</id>" + content +
           "</NodePin>";
}

std::string connection(int source, int dest, int destPin) {
    // The last number is the position of the pin in the old pin order of the destination node, not
    // the id of an item.
    return "<nodepinconnection><sourceid>" + std::to_string(source) + "</sourceid><destid>" +
           std::to_string(dest) + "</destid><destpinid>" + std::to_string(destPin) +
           "</destpinid></nodepinconnection>";
}

std::string graph(const std::string& nodes, const std::string& connections = "") {
    return "<NodeGraph><nodes>" + nodes + "</nodes><nodepinconnections>" + connections +
           "</nodepinconnections></NodeGraph>";
}

std::string scene(const char* root, const std::string& content) {
    // The content sits in the child graph of one outer group node. That group stands for the scene
    // itself and does not become an item of the root graph.
    return std::string("<?xml version='1.0'?>\n<") + root + ">" +
           node("scene", "node group", 1, "<childgraph>" + content + "</childgraph>") + "</" + root + ">\n";
}

std::string floatTexture(const std::string& name, int id, const char* value) {
    return node(name, "floattexture", id, std::string("<parameters><value>") + value + "</value></parameters>");
}

// Reads a text into the root graph and keeps the outcome in status, error and version for the test
// to check. The look-up helpers then find the created nodes by name, so a test needs names that
// occur once.
class LegacySceneReaderTest : public ::testing::Test {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    // Declared after the doubles it points to and before the graphs, so the services are in place
    // while the graphs are built and are still there when they are destroyed.
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    RootNodeGraph settings{standardGraphInfo(), "Settings", kCurrentSceneVersion};
    int32_t status = -1;
    std::string error;
    uint32_t version = 0;

    void read(const std::string& text, bool withSettings = false) {
        // The constructor of the reader does all the work, so the results can be fetched at once.
        // The settings graph is passed only on request; otherwise the reader gets null for it.
        VlsReader reader(text.data(), text.size(), FileName(), root, withSettings ? &settings : nullptr, version,
                         nullptr, nullptr, nullptr, nullptr);
        status = reader.status();
        error = reader.errorText();
    }

    static NodeItem* find(NodeGraph& graph, const std::string& name) {
        std::vector<NodeItem*> items;
        graph.findItemsByName(name, items, true);
        // Two items with the same name count as none, so a duplicate shows up as a failure and not
        // as a check of the wrong item.
        return items.size() == 1 ? items[0] : nullptr;
    }
    Node* findNode(const std::string& name) {
        NodeItem* item = find(root, name);
        return item != nullptr && item->isNode() ? &item->asNode() : nullptr;
    }
    // Dereferences the item without a test, so the caller must know that it exists.
    static float value(const NodeItem* item) { return item->attributes().attribute(A_VALUE).getFloat(); }
    static Vec3<float> colour(const NodeItem* item) { return item->attributes().attribute(A_VALUE).getFloat3(); }
    // Follows the roughness pin to the node that feeds it, owned or connected. A missing material
    // gives null.
    Node* roughnessOf(const std::string& material) {
        Node* m = findNode(material);
        return m != nullptr ? m->pin(P_ROUGHNESS)->inputNode() : nullptr;
    }
};

// Glossy materials owning float and RGB roughness textures, one sharing its texture with a diffuse material,
// and two sharing one texture between them.
std::string roughnessScene(const char* root) {
    const std::string nodes =
        node("G1", "glossy", 2, "<inputnodepins>" + pin(2, floatTexture("r1", 1, "0.04")) + "</inputnodepins>") +
        node("G2", "glossy", 3, "<inputnodepins>" + pin(2, floatTexture("r2", 1, "0.25")) + "</inputnodepins>") +
        node("G3", "glossy", 4,
             "<inputnodepins>" +
                 pin(2, node("r3", "RGBspectrum", 1, "<parameters><rgbvalue>0.5 0.5 0.5</rgbvalue></parameters>")) +
                 "</inputnodepins>") +
        floatTexture("shared", 5, "0.25") + node("G4", "glossy", 6) + node("D", "diffuse", 7) +
        floatTexture("twice", 8, "0.04") + node("G5", "glossy", 9) + node("G6", "glossy", 10);
    // Position 2 of a glossy material is its roughness and position 0 of a diffuse material its
    // colour. Texture 5 therefore feeds one roughness and one colour, while texture 8 feeds two
    // roughness pins.
    const std::string links = connection(5, 6, 2) + connection(5, 7, 0) + connection(8, 9, 2) + connection(8, 10, 2);
    return scene(root, graph(nodes, links));
}

TEST_F(LegacySceneReaderTest, OldFormatsConvertRoughnessOnceAndOnlyWhenEveryUseIsARoughness) {
    read(roughnessScene("VLS_1_0_23_Scene"));
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    EXPECT_EQ(version, kLegacySceneVersion);
    // The expected values follow two pieces: twice the square root up to 1/9, and half of one plus
    // the root above it. So 0.04 gives 2 x 0.2 = 0.4, and 0.25 gives (1 + 0.5) / 2 = 0.75.
    EXPECT_NEAR(value(roughnessOf("G1")), 0.4f, 1e-5);
    EXPECT_NEAR(value(roughnessOf("G2")), 0.75f, 1e-5);
    const Vec3<float> rgb = colour(roughnessOf("G3"));
    // Grey 0.5 has the root 0.707, and (1 + 0.707) / 2 is about 0.854, the same in every channel.
    EXPECT_NEAR(rgb.x, 0.854f, 1e-3);
    EXPECT_NEAR(rgb.z, 0.854f, 1e-3);
    // The diffuse material uses this texture too, and converting it would change that colour. It
    // keeps 0.25 and stays connected to the glossy material.
    EXPECT_NEAR(value(findNode("shared")), 0.25f, 1e-6);
    EXPECT_EQ(roughnessOf("G4"), findNode("shared"));
    // Two roughness pins share this texture, but it must be converted only once: 0.04 gives 0.4,
    // and a second pass would turn that into about 0.816.
    EXPECT_NEAR(value(findNode("twice")), 0.4f, 1e-5);
    // Old glossy materials without an index input get an index of 1.
    EXPECT_FLOAT_EQ(value(findNode("G1")->pin(P_INDEX)->inputNode()), 1.0f);
}

TEST_F(LegacySceneReaderTest, NewerFormatAndTheTwoDigitRootConvertAsTheirFormatSays) {
    read(roughnessScene("VLS_1_0_30_Scene"));
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    // From this format on the stored roughness is taken as it is, for floats and colours alike.
    EXPECT_NEAR(value(roughnessOf("G1")), 0.04f, 1e-6);
    EXPECT_NEAR(colour(roughnessOf("G3")).x, 0.5f, 1e-6);

    // This reads into the same root graph again. The helper finds G1 only if there is one item of
    // that name, so the reader must replace the earlier contents and not add to them.
    read(roughnessScene("VLS_1_0_2_Scene"));
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    EXPECT_NEAR(value(roughnessOf("G1")), 0.4f, 1e-5);
}

TEST(LegacyRoughnessTest, ValueAndColourFormulas) {
    EXPECT_NEAR(legacyRoughnessValue(0.04f), 0.4f, 1e-6);
    // As floats these two arguments lie just above and just below 1/9, where the formula changes.
    // Both pieces must give 2/3 there, so the curve has no jump.
    EXPECT_NEAR(legacyRoughnessValue(0.11111111f), 2.0f / 3.0f, 1e-6);
    EXPECT_NEAR(legacyRoughnessValue(0.1111111f), 2.0f / 3.0f, 1e-5);
    EXPECT_FLOAT_EQ(legacyRoughnessValue(1.0f), 1.0f);
    // A negative value has no square root and comes back unchanged.
    EXPECT_FLOAT_EQ(legacyRoughnessValue(-0.5f), -0.5f);
    const Vec3<float> black = legacyRoughnessColour({0, 0, 0});
    // Black must give plain zero, which also rules out a NaN from a division by its brightness.
    EXPECT_EQ(black.x, 0.0f);
    const Vec3<float> negative = legacyRoughnessColour({-1, 0, 0});
    EXPECT_EQ(negative.x, -1.0f);
}

TEST_F(LegacySceneReaderTest, PositionsAreScaledAndSkippedNodesMakeNothing) {
    read(scene("VLS_1_0_31_Scene", graph(node("F", "float", 2, "", "0.5 0.25") + node("%%SYSTEM%%", "float", 3) +
                                         node("E", "null emission", 4))));
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    // Only F is left. The node with the system name and the null emission are dropped silently, as
    // the status is still success and not a warning.
    ASSERT_EQ(root.items().size(), 1u);
    const Vec2<float> position = findNode("F")->position();
    // The axes have different factors: 0.5 becomes 500 across, which is times 1000, and 0.25
    // becomes 100 down, which is times 400.
    EXPECT_FLOAT_EQ(position.x, 500.0f);
    EXPECT_FLOAT_EQ(position.y, 100.0f);
}

TEST_F(LegacySceneReaderTest, FailedNodesAreLeftOutWithOneWarning) {
    testsupport::LogCapture log;
    // Three ways to fail, an unknown type, an empty type and the id 0, which counts as missing,
    // followed by a good node. Reading goes on after each failure, so the last node must still
    // arrive.
    read(scene("VLS_1_0_31_Scene", graph(node("A", "foo", 2) + node("B", "", 3) + node("C", "float", 0) +
                                         node("F", "float", 4))));
    EXPECT_EQ(status, VlsReader::kWarning);
    EXPECT_TRUE(log.contains("Error loading VLS file: unknown node type: foo."));
    EXPECT_TRUE(log.contains("Error loading VLS file: missing node type."));
    EXPECT_TRUE(log.contains("Error loading VLS file: missing node ID."));
    EXPECT_EQ(root.items().size(), 1u);
}

TEST_F(LegacySceneReaderTest, PinNodeOfAnotherOutputTypeIsRefused) {
    testsupport::LogCapture log;
    read(scene("VLS_1_0_31_Scene",
               graph(node("G", "glossy", 2, "<inputnodepins>" + pin(0, node("f", "float", 1)) + "</inputnodepins>"))));
    // A refused pin node is only logged. Unlike a failed node of a graph, it does not lower the
    // status to a warning.
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    EXPECT_TRUE(log.contains("Error loading VLS file: node type (float) doesn't match pin type (PT_TEXTURE)."));
    // The refused node must not stay behind as a loose item either.
    EXPECT_EQ(findNode("f"), nullptr);
}

TEST_F(LegacySceneReaderTest, RefusedDocuments) {
    struct Case {
        std::string text;
        const char* error;
    };
    // In turn: a root name with no support, a scene node without a child graph, a macro document
    // without any node, and a macro whose only node is of unknown type. The last is an error here,
    // where the same fault inside a graph gives a warning, because nothing else is left to load.
    const Case cases[] = {
        {"<VLS_1_0_2_Macro>" + node("M", "macro", 1) + "</VLS_1_0_2_Macro>", "VLS version not supported."},
        {"<VLS_1_0_31_Scene><Node><name>s</name></Node></VLS_1_0_31_Scene>",
         "XML error: no Node or NodeGraph present."},
        {"<VLS_1_0_31_Macro/>", "XML error: no Node or NodeGraph present."},
        {"<VLS_1_0_31_Macro>" + node("M", "foo", 1) + "</VLS_1_0_31_Macro>",
         "Error loading VLS file: unknown node type: foo."},
    };
    for (const Case& c : cases) {
        read(c.text);
        EXPECT_EQ(status, VlsReader::kError) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(LegacySceneReaderTest, MacroNodeIsReadAsOneGraphWithItsLinkers) {
    const std::string macro = node(
        "M", "macro", 1,
        "<childgraph>" +
            graph(node("float (in)", "macroinput", 1) +
                      node("keep", "macroinput", 2) + node("T", "terminator", 3) + node("none", "macroinput", 4),
                  "") +
            "</childgraph>");
    // The pintype child sits in the first element after the header.
    std::string text = "<VLS_1_0_31_Macro>" + macro + "</VLS_1_0_31_Macro>";
    auto addPinType = [&](const std::string& name, const char* number) {
        const std::string marker = "<name>" + name + "</name>";
        // Finds the node by its name element, then the end of the id that follows. The 5 is the
        // length of "</id>", so the new element lands right behind the node's header.
        const size_t at = text.find("</id>", text.find(marker)) + 5;
        text.insert(at, std::string("<extra><pintype>") + number + "</pintype></extra>");
    };
    // 20001 stands for a float pin and 30002 is the number for the terminator; 30011 maps to no
    // pin type, so the node "none" cannot become a linker.
    addPinType("float (in)", "20001");
    addPinType("keep", "20001");
    addPinType("T", "30002");
    addPinType("none", "30011");
    testsupport::LogCapture log;
    read(text);
    // The linker of an unmapped pin type is a failed node.
    ASSERT_EQ(status, VlsReader::kWarning) << error;
    ASSERT_EQ(root.items().size(), 1u);
    NodeGraph& macroGraph = root.items().begin()->first->asGraph();
    ASSERT_EQ(macroGraph.inputLinkers().size(), 2u);
    EXPECT_EQ(macroGraph.inputLinkers()[0]->type(), NT_IN_FLOAT);
    // Both float inputs became linkers, as the count above shows, but this one no longer goes by
    // its old name, while "keep" retains its own.
    EXPECT_EQ(find(macroGraph, "float (in)"), nullptr);
    ASSERT_NE(find(macroGraph, "keep"), nullptr);
    EXPECT_EQ(find(macroGraph, "keep")->asNode().type(), NT_IN_FLOAT);
    ASSERT_EQ(macroGraph.outputLinkers().size(), 1u);
    // The message gives the old type name of the node that failed.
    EXPECT_TRUE(log.contains("Error loading VLS file: unknown node type: macroinput."));
}

TEST_F(LegacySceneReaderTest, ValueParametersAreReadInTheirOldType) {
    read(scene("VLS_1_0_31_Scene",
               graph(node("F", "float2", 2, "<parameters><valuexy>0.25 0.5</valuexy><nothing>1</nothing></parameters>") +
                     node("I", "int", 3, "<parameters><value>7</value></parameters>"))));
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    EXPECT_FLOAT_EQ(findNode("F")->attributes().attribute(A_VALUE).getFloat2().y, 0.5f);
    EXPECT_EQ(findNode("I")->attributes().attribute(A_VALUE).getInt(), 7);
}

TEST_F(LegacySceneReaderTest, ConnectionsGoThroughThePinOrderOrThePinPosition) {
    // Index 0 of the absorption medium has no entry in the pin order: the pin at that position is used.
    read(scene("VLS_1_0_31_Scene",
               graph(floatTexture("t", 2, "0.3") + node("G", "glossy", 3) + node("A", "absorption", 4) +
                         node("u", "float", 5),
                     connection(2, 3, 2) + connection(5, 4, 0) + connection(2, 99, 0) + connection(2, 3, 40))));
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    // Old position 2 is translated to the roughness pin by the pin order table, not by counting
    // today's pins.
    EXPECT_EQ(findNode("G")->pin(P_ROUGHNESS)->source(), findNode("t"));
    Node* source = findNode("A")->pinIx(0)->source();
    EXPECT_EQ(source, findNode("u"));
}

TEST_F(LegacySceneReaderTest, InternalGraphOfAPinIsCopiedWithItsConnectedInputs) {
    // The base node id picks the node that feeds the pin, here the mix. The float texture is
    // reached only through the connection to position 1 of that mix.
    const std::string internal =
        "<internalnodegraph>" +
        graph(node("mixer", "mix", 1) + floatTexture("a", 2, "0.2"), connection(2, 1, 1)) +
        "</internalnodegraph><basenodeid>1</basenodeid>";
    read(scene("VLS_1_0_31_Scene",
               graph(node("G", "glossy", 2, "<inputnodepins>" + pin(0, internal) + "</inputnodepins>"))));
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    Node* mix = findNode("G")->pin(P_DIFFUSE)->inputNode();
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->type(), NT_TEX_MIX);
    // The texture is owned by the pin of the copied mix, so the copied tree hangs together without
    // the internal graph.
    NodeItem* copied = mix->pin(P_TEXTURE1)->ownedItem();
    ASSERT_NE(copied, nullptr);
    EXPECT_NEAR(value(copied), 0.2f, 1e-6);
}

// A pin's internal graph whose nodes feed each other: a chain deeper than the copy goes, or a ladder of
// mixes that share their source, which would double the copies at every step.
std::string internalChain(int count, bool shared) {
    std::string nodes, links;
    for (int id = 1; id <= count; ++id) {
        nodes += node("n" + std::to_string(id), shared ? "mix" : "invert", id);
        // The last node has no successor to take its input from, so the chain ends here.
        if (id == count) break;
        // Each node takes its input from the next one, once or on both pins. With both, every
        // level doubles the copies: 20 mixes in a row would grow to 2^20 - 1, about a million
        // nodes.
        links += shared ? connection(id + 1, id, 1) + connection(id + 1, id, 2) : connection(id + 1, id, 0);
    }
    return "<internalnodegraph>" + graph(nodes, links) + "</internalnodegraph><basenodeid>1</basenodeid>";
}

TEST_F(LegacySceneReaderTest, InputTreeCopiesStopAtTheirLimits) {
    for (const bool shared : {false, true}) {
        testsupport::LogCapture log;
        // The plain chain of 70 is too deep, while the ladder of only 20 is shallow but too large
        // when copied. Both have to end in the same message.
        read(scene("VLS_1_0_31_Scene", graph(node("G", "glossy", 2,
                                                  "<inputnodepins>" + pin(0, internalChain(shared ? 20 : 70, shared)) +
                                                      "</inputnodepins>"))));
        ASSERT_EQ(status, VlsReader::kSuccess) << error;
        EXPECT_TRUE(log.contains("Error loading VLS file: input tree too deep, too large or cyclic.")) << shared;
        // The limit cuts off only the tree further down; the node at the top is still attached to
        // the pin.
        ASSERT_NE(findNode("G")->pin(P_DIFFUSE)->inputNode(), nullptr);
    }
}

TEST_F(LegacySceneReaderTest, MacroOwnedByAPinTakesItsValueThroughItsTerminator) {
    std::string macro = node("M", "texture macro", 1,
                             "<childgraph>" + graph(floatTexture("inside", 1, "0.3") + node("T", "terminator", 2),
                                                    connection(1, 2, 0)) +
                                 "</childgraph>");
    // Puts the pin type behind the terminator's id. 30001 stands for a texture, the type that the
    // diffuse pin accepts.
    const size_t at = macro.find("</id>", macro.find("<name>T</name>")) + 5;
    macro.insert(at, "<extra><pintype>30001</pintype></extra>");
    read(scene("VLS_1_0_31_Scene", graph(node("G", "glossy", 2, "<inputnodepins>" + pin(0, macro) + "</inputnodepins>"))));
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    NodePin* diffuse = findNode("G")->pin(P_DIFFUSE);
    ASSERT_NE(diffuse->ownedItem(), nullptr);
    EXPECT_TRUE(diffuse->ownedItem()->isGraph());
    ASSERT_NE(diffuse->source(), nullptr);
    // The pin owns the macro's graph but takes its value from the linker inside it, so ownership
    // and source are two different items.
    EXPECT_TRUE(diffuse->source()->isOutputLinker());
}

TEST_F(LegacySceneReaderTest, PreviewRenderTargetMovesIntoTheSettings) {
    const std::string preview = node(
        "Preview Configuration", "node group", 2,
        "<childgraph>" +
            graph(node("Mesh Preview RenderTarget", "rendertarget", 1) + node("cam", "thinlens", 2) +
                      node("res", "int2resolution", 3, "<parameters><valuexy>320 240</valuexy></parameters>"),
                  connection(2, 1, 0) + connection(3, 1, 1)) +
            "</childgraph>");
    // Passes the settings graph as well, since the render target has to move there.
    read(scene("VLS_1_0_31_Scene", graph(preview)), true);
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    // The originals stay in the scene with "Old " put before their names, and the settings receive
    // a render target under the original name.
    EXPECT_NE(find(root, "Old Preview Configuration"), nullptr);
    EXPECT_NE(find(root, "Old Mesh Preview RenderTarget"), nullptr);
    NodeItem* moved = find(settings, "Mesh Preview RenderTarget");
    ASSERT_NE(moved, nullptr);
    ASSERT_TRUE(moved->isNode());
    Node& target = moved->asNode();
    EXPECT_EQ(target.type(), NT_RENDERTARGET);
    Node* camera = target.pin(P_CAMERA)->inputNode();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->type(), NT_CAM_THINLENS);
    // The camera was a separate node joined by a connection. In the settings it belongs to the pin
    // of the render target, so it does not depend on the old scene graph.
    EXPECT_NE(target.pin(P_CAMERA)->ownedItem(), nullptr);
}

TEST_F(LegacySceneReaderTest, OldPreferencesSetAttributesByElementName) {
    // The element name is taken from the type registry, the same source as the attribute itself,
    // so the test does not spell it out.
    const std::string name = TypeRegistry::instance().attributeName(A_UNDO_STEPS_COUNT);
    read("<VLS_1_0_31_Scene><Node><name>%%%APPLICATIONPREFERENCES%%%</name><parameters><" + name + ">12</" +
         name + "></parameters></Node></VLS_1_0_31_Scene>");
    ASSERT_EQ(status, VlsReader::kSuccess) << error;
    // The special node name makes the reader treat the document as preferences: there is no child
    // graph, and a node of the local preferences type appears in the root graph.
    Node* prefs = root.findFirstNode(NT_LOCAL_APP_PREFS);
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->attributes().attribute(A_UNDO_STEPS_COUNT).getInt(), 12);
}

TEST(LegacyRootListTest, PackagesKnowTheOldRootsOfThisReader) {
    // Packages must be using another reader object than their built-in one, or the root names
    // below would be answered by the wrong list.
    EXPECT_NE(&::legacySceneReader(), &::builtinLegacySceneReader());
    EXPECT_TRUE(::legacySceneReader().isLegacyRoot("VLS_1_0_2_Scene"));
    EXPECT_TRUE(::legacySceneReader().isLegacyRoot("VLS_1_0_23_Macro"));
    // The oldest format is known for scenes only, which agrees with the refusal of its macro
    // documents above. The current style of root name is not a legacy one.
    EXPECT_FALSE(::legacySceneReader().isLegacyRoot("VLS_1_0_2_Macro"));
    EXPECT_FALSE(::legacySceneReader().isLegacyRoot("VLS2"));
}

}  // namespace
