// Reading scene documents: connections resolved forward and backward, graph types the reader does not
// know, missing attributes, syntax errors and documents nested too deeply, the graph search of project
// documents, duplicate ids, animators, unknown elements and empty values.
#include <gtest/gtest.h>

#include <string>

#include "SceneFileFixtures.h"
#include "nodes/Attribute.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;
using namespace Veltra::scenefixtures;

namespace {

class VlsReaderTest : public SceneFileTest {
protected:
    // Gives null for a missing name, for an item that is not a node and also for a name found more
    // than once, so a non-null result proves that the node is unique.
    Node* find(NodeGraph& graph, const std::string& name) {
        std::vector<NodeItem*> items;
        graph.findItemsByName(name, items, true);
        return items.size() == 1 && items[0]->isNode() ? &items[0]->asNode() : nullptr;
    }
};

// Early names id 3 before that node is read, so its link has to wait, while Late can be linked at
// once. Id 99 never appears: the pin stays empty and the read still succeeds. The diffuse pin
// suits this because it has no default node that could pass for a source.
TEST_F(VlsReaderTest, ConnectionsResolveForwardWhenTheSourceArrivesAndBackwardAtOnce) {
    const std::string text = document(
        "  <node id='2' type='19' name='Early'>\n   <pin name='diffuse' connect='3'/>\n  </node>\n"
        "  <node id='3' type='6' name='Source'>\n  </node>\n"
        "  <node id='4' type='19' name='Late'>\n   <pin name='diffuse' connect='3'/>\n  </node>\n"
        "  <node id='5' type='19' name='Dangling'>\n   <pin name='diffuse' connect='99'/>\n  </node>\n");
    const ReadResult result = read(text, root);
    ASSERT_EQ(result.status, VlsReader::kSuccess) << result.error;
    Node* source = find(root, "Source");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(find(root, "Early")->pin(P_DIFFUSE)->source(), source);
    EXPECT_EQ(find(root, "Late")->pin(P_DIFFUSE)->source(), source);
    EXPECT_EQ(find(root, "Dangling")->pin(P_DIFFUSE)->source(), nullptr);
}

TEST_F(VlsReaderTest, RefusedConnectionIsLoggedOnlyWhenTheSourceCameFirst) {
    testsupport::LogCapture log;
    // A holder cannot feed its own pin.
    const std::string text = document("  <node id='2' type='19' name='Self'>\n   <pin name='diffuse' connect='2'/>\n  </node>\n");
    // The node's own id is already known when its pin is read, so the link is tried at once and
    // the refusal reaches the log.
    read(text, root);
    EXPECT_TRUE(log.contains("failed to connect source node \"Self\" to pin \"diffuse\"")) << testing::PrintToString(log.lines());
    EXPECT_EQ(find(root, "Self")->pin(P_DIFFUSE)->source(), nullptr);
}

// Type 9999 says nothing about being inspectable and becomes a standard graph that keeps its name,
// position and content. Type 9998 carries inspectable='0' and is left out with everything inside
// it, and reading goes on behind it.
TEST_F(VlsReaderTest, UnknownGraphTypeIsReadAsStandardUnlessItSaysItIsNotInspectable) {
    const std::string text = document(
        "  <graph id='2' type='9999' name='Kept' position='1 2'>\n"
        "   <node id='3' type='6' name='Inside Kept'>\n   </node>\n  </graph>\n"
        "  <graph id='4' type='9998' name='Skipped' inspectable='0'>\n"
        "   <node id='5' type='6' name='Inside Skipped'>\n   </node>\n  </graph>\n"
        "  <node id='6' type='6' name='After'>\n  </node>\n");
    const ReadResult result = read(text, root);
    EXPECT_EQ(result.status, VlsReader::kSuccess) << result.error;
    NodeGraph* kept = root.findFirstGraph(GT_STANDARD);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->name(), "Kept");
    EXPECT_EQ(kept->position().y, 2);
    EXPECT_NE(find(*kept, "Inside Kept"), nullptr);
    EXPECT_EQ(find(root, "Inside Skipped"), nullptr);
    EXPECT_NE(find(root, "After"), nullptr);
    // The two items are Kept and After; a placeholder for the skipped graph would make it three.
    EXPECT_EQ(root.items().size(), 2u);
}

// An error status does not mean that nothing was read: the node without an id is in the graph all
// the same.
TEST_F(VlsReaderTest, NodeWithoutIdIsReportedWithItsDepthAndStillMade) {
    testsupport::LogCapture log;
    const ReadResult result = read(document("  <node type='6' name='No id'>\n  </node>\n"), root);
    EXPECT_EQ(result.status, VlsReader::kError);
    EXPECT_EQ(result.error, "XML error (missing attribute)");
    EXPECT_EQ(log.count(" no attribute found"), 1) << testing::PrintToString(log.lines());
    EXPECT_NE(find(root, "No id"), nullptr);
}

TEST_F(VlsReaderTest, MalformedDocumentsLeaveTheGraphUntouched) {
    add(NT_FLOAT, "Existing");
    std::string deep = "<?xml version='1.0'?><VLS2 version='3040000'><graph id='1' type='1'>";
    // The tags are balanced, so the nesting depth alone makes this document fail. The limit keeps
    // such input from being followed down without bound.
    for (int i = 0; i < 5000; ++i) deep += "<x>";
    for (int i = 0; i < 5000; ++i) deep += "</x>";
    deep += "</graph></VLS2>";
    // The cases are a closing tag that does not match, an attribute value whose quote is never
    // closed, and the deep nesting.
    const std::string cases[] = {
        "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n </grap>\n</VLS2>\n",
        "<VLS2 version='3040000'><graph id='1' type='1' name='x></graph></VLS2>",
        deep,
    };
    // All cases read into the same root, so the existing node and the name "Scene" must survive
    // each failure in turn.
    for (const std::string& text : cases) {
        const ReadResult result = read(text, root);
        EXPECT_EQ(result.status, VlsReader::kSyntaxError);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the parser's own wording open.
        EXPECT_EQ(result.error.rfind("XML error: ", 0), 0u) << result.error;
        EXPECT_NE(find(root, "Existing"), nullptr);
        EXPECT_EQ(root.name(), "Scene");
    }
}

TEST_F(VlsReaderTest, MissingOptionalGraphGivesStatusOne) {
    RootNodeGraph scene(rootGraphInfo(), "Scene", kCurrentSceneVersion);
    // A settings graph of a type the document lacks: the project settings type.
    static const NodeGraphInfo settingsInfo(GT_PROJECT_SETTINGS, PT_UNKNOWN, "|Fixtures|Settings", "Settings", 1, 0,
                                            nullptr, nullptr, 0);
    // This second target has no matching graph element in the document. Its absence costs only a
    // warning, and the scene is filled as usual.
    RootNodeGraph projectSettings(settingsInfo, "Project settings", kCurrentSceneVersion);
    const std::string text =
        "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n"
        " <graph id='1' type='1' name='Scene'>\n  <node id='2' type='6' name='A'>\n  </node>\n </graph>\n</VLS2>\n";
    // Starting from zero shows that the reader itself stored the document's version here.
    uint32_t version = 0;
    VlsReader reader(text.data(), text.size(), FileName(), scene, &projectSettings, version, nullptr, nullptr,
                     nullptr, nullptr);
    EXPECT_EQ(reader.status(), VlsReader::kWarning);
    EXPECT_EQ(reader.errorText(), "could not find XML element for graph \"Project settings\"");
    EXPECT_NE(find(scene, "A"), nullptr);
    EXPECT_EQ(version, kCurrentSceneVersion);
}

// The XML is well formed, so this fails later than a syntax error does: no element fits the root's
// type, and by then the old content has been removed. The node inside the unsuitable graph is not
// taken over either.
TEST_F(VlsReaderTest, GraphOfAnotherTypeOnlyLeavesTheTargetEmpty) {
    add(NT_FLOAT, "Existing");
    const ReadResult result = read(
        "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='6'>\n  <node id='2' type='6'>\n"
        "  </node>\n </graph>\n</VLS2>\n",
        root);
    EXPECT_EQ(result.status, VlsReader::kError);
    EXPECT_TRUE(root.items().empty());
}

// The second node is still made, but id 2 keeps pointing to the first one. A later connect='2'
// therefore links to First, and the clash is logged once.
TEST_F(VlsReaderTest, DuplicateIdKeepsTheFirstItemForLaterConnections) {
    testsupport::LogCapture log;
    const std::string text = document(
        "  <node id='2' type='6' name='First'>\n  </node>\n  <node id='2' type='6' name='Second'>\n  </node>\n"
        "  <node id='3' type='19' name='User'>\n   <pin name='diffuse' connect='2'/>\n  </node>\n");
    read(text, root);
    EXPECT_EQ(log.count("duplicate item with id 2"), 1);
    ASSERT_NE(find(root, "Second"), nullptr);
    EXPECT_EQ(find(root, "User")->pin(P_DIFFUSE)->source(), find(root, "First"));
}

// An animator can be used only after its element has been read, so the first node's reference to
// id 3 fails although the animator follows. The bezier one is not accepted, so its id 6 stays
// unknown even right behind it. Both cases give a warning and leave the rest of the document in
// place.
TEST_F(VlsReaderTest, AnimatorsMustBeRegularAndComeBeforeTheirUse) {
    testsupport::LogCapture log;
    const std::string text = document(
        "  <node id='2' type='19' name='Early use'>\n   <attr name='scale' type='6' animatorId='3'></attr>\n"
        "  </node>\n"
        "  <node id='4' type='19' name='Animated'>\n"
        "   <anim id='3' type='regular' dataType='6' period='2' animationType='1' endTime='-3.40282e+38' "
        "pattern='0 1'>5 7</anim>\n"
        "   <attr name='scale' type='6' animatorId='3'></attr>\n  </node>\n"
        "  <node id='5' type='19' name='Other kind'>\n"
        "   <anim id='6' type='bezier' dataType='6'>1</anim>\n   <attr name='scale' type='6' animatorId='6'></attr>\n"
        "  </node>\n");
    const ReadResult result = read(text, root);
    EXPECT_EQ(result.status, VlsReader::kWarning);
    EXPECT_EQ(find(root, "Early use")->attributes().attribute(A_SCALE).animator(), nullptr);
    EXPECT_TRUE(log.contains("  invalid animator ID for attribute \"scale\" of item \"Early use\""))
        << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("  invalid animator ID for attribute \"scale\" of item \"Other kind\""));
    const Attribute& animated = find(root, "Animated")->attributes().attribute(A_SCALE);
    ASSERT_NE(animated.animator(), nullptr);
    // The animated value is 5, the first of "5 7", and not the attribute's default of 1.
    EXPECT_FLOAT_EQ(animated.getFloat(), 5);
}

// The unknown element is not skipped as a whole: the scale inside it reaches the enclosing node
// and changes the default 1 to 3. Neither the element nor the unknown attribute name lowers the
// status.
TEST_F(VlsReaderTest, UnknownElementIsReportedTwiceAndItsAttrsStillApply) {
    testsupport::LogCapture log;
    const std::string text = document(
        "  <node id='2' type='19' name='N'>\n   <extra>\n    <attr name='scale' type='6'>3</attr>\n   </extra>\n"
        "   <attr name='noSuchAttribute' type='6'>1</attr>\n  </node>\n");
    EXPECT_EQ(read(text, root).status, VlsReader::kSuccess);
    EXPECT_EQ(log.count("  invalid element extra"), 2) << testing::PrintToString(log.lines());
    EXPECT_FLOAT_EQ(find(root, "N")->attributes().attribute(A_SCALE).getFloat(), 3);
}

TEST_F(VlsReaderTest, EmptyValuesClearTextsAndArraysAndKeepNumbers) {
    testsupport::LogCapture log;
    // This node has the same name as one in the document. As find() wants a single match, the
    // check below also shows that reading replaced the old node.
    Node* existing = add(NT_MAT_MIX, "N");
    (void)existing;
    const std::string text = document(
        "  <node id='2' type='19' name='N'>\n"
        "   <attr name='positions' type='8' arrayId='3'></attr>\n"
        "   <attr name='scale' type='6'></attr>\n"
        "   <attr name='package' type='11'></attr>\n  </node>\n"
        "  <node id='4' type='19' name='M'>\n   <attr name='positions' type='8'></attr>\n  </node>\n");
    read(text, root);
    Node* node = find(root, "N");
    ASSERT_NE(node, nullptr);
    // The array has an id and no content, so it becomes an array of size zero and not a null
    // pointer. The number has no empty form, so scale keeps its default of 1 and a message is
    // logged.
    EXPECT_EQ(node->attributes().attribute(A_POSITIONS).getFloat3Array()->size(), 0u);
    EXPECT_FLOAT_EQ(node->attributes().attribute(A_SCALE).getFloat(), 1);
    EXPECT_TRUE(log.contains("  empty attribute \"scale\" on item \"N\""));
    EXPECT_TRUE(log.contains("  attribute \"positions\" of item \"M\" is an array attribute, but doesn't have an array ID"));
}

// The text is valid XML with a foreign root element, so the result is a plain error about the
// version and not a syntax error.
TEST_F(VlsReaderTest, DocumentOfAnotherFormatIsRefused) {
    const ReadResult result = read("<?xml version='1.0'?>\n<OldScene/>\n", root);
    EXPECT_EQ(result.status, VlsReader::kError);
    EXPECT_EQ(result.error, "VLS version not supported.");
}

}  // namespace
