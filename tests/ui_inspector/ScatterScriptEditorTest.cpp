// The scatter editor and the script row: the transform list typed and applied (Escape applies, Return only
// breaks the line, one undo step restores transforms, file and package), the open and closed states by file and
// count, a list written and read back bit for bit, the row's height in the inspector; the script row's mode
// button following the developer preference on the same editor, run and reload without undo steps and a load
// that is one.
#include <bit>
#include <cmath>
#include <limits>

#include "FileDoubles.h"
#include "foundation/NumberList.h"
#include "inspector/FileItemEdits.h"
#include "inspector/GeometryScatterComponent.h"
#include "inspector/NodeItemScriptEditing.h"
#include "inspector/ScriptComponent.h"

namespace inspectortest {
namespace {

// Drives the scatter and script rows with simulated clicks and key presses, then compares the
// node, the undo history and the labels. The scatter tests set matrices on a node or type them
// into the list, and an edit counts as applied once the node's own array has changed, whatever the
// text shows. The script tests switch a preference that lives outside the fixture and queue file
// choices in a test double. Tests that count undo steps call history.reset() once their node is
// prepared, so the setup is left out of the count.
std::string text(const NodeItem& item, AttributeId id) { return item.getAttributeValue<std::string>(id); }

RefPtr<ConstRefArray<Matrix<float>>> transformsOf(const NodeItem& node) {
    return node.attributes().attribute(A_TRANSFORMS).getMatrixArray();
}

// A null array counts as zero, so a node that never got transforms and one whose list was emptied
// look the same to the tests.
uint64_t countOf(const NodeItem& node) {
    const auto transforms = transformsOf(node);
    return transforms ? transforms->size() : 0;
}

// Changes the array behind the editor's back. An editor that already exists has followed by the
// time this returns: the tests read its labels straight afterwards without running the message
// loop.
void setTransforms(NodeItem& node, const std::vector<Matrix<float>>& transforms) {
    node.attributes().attribute(A_TRANSFORMS).setMatrixArray(
        makeRef<ConstRefArray<Matrix<float>>>(transforms.data(), transforms.size()));
    node.attributes().markDirty(true);
    node.evaluate(true, true);
}

// Fills the matrix row by row with consecutive numbers, so a value tells its place: numbered(100)
// holds 100 to 103 in the first row and ends with 111 at m[2][3].
Matrix<float> numbered(float start) {
    Matrix<float> m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = start + static_cast<float>(r * 4 + c);
    return m;
}

class ScatterEditorTest : public FileEditorTest {
protected:
    // The width is set before showing because the layout checks depend on it: the text field
    // starts at 43 and takes the remaining 357 of 400. The returned reference stays valid until
    // the next call, which replaces the editor.
    GeometryScatterComponent& showEditor(Node* node) {
        editor = std::make_unique<GeometryScatterComponent>(node);
        editor->setWidth(400);
        show(*editor, 400, 152);
        return *editor;
    }
    // Replaces the editor's text as typing would and presses the key in it.
    void typeAndPress(GeometryScatterComponent& scatter, const juce::String& typed, const juce::KeyPress& press) {
        juce::TextEditor& field = scatter.transformEditor();
        field.grabKeyboardFocus();
        // With everything selected the insertion replaces the old text, and an empty string clears
        // the field. Without this the new numbers would be added to those already there.
        field.selectAll();
        field.insertTextAtCaret(typed);
        key(press);
    }
    // Being a member of the derived fixture, the editor is destroyed before the members of the
    // base fixture.
    std::unique_ptr<GeometryScatterComponent> editor;
};

TEST_F(ScatterEditorTest, ANewNodeShowsAnOpenEmptyListAndItsLayout) {
    GeometryScatterComponent& scatter = showEditor(add(NT_GEO_SCATTER, "Scatter"));
    EXPECT_EQ(scatter.fileLabel().getText(), "No file.");
    EXPECT_TRUE(scatter.transformEditor().isVisible());
    EXPECT_EQ(scatter.transformEditor().getText(), "");
    EXPECT_EQ(scatter.transformEditor().getTextToShowWhenEmpty(), "No transforms");
    EXPECT_EQ(scatter.editButton().getButtonText(), "Update");
    EXPECT_EQ(scatter.countLabel().getText(), "0 transforms");
    EXPECT_FALSE(scatter.reloadButton().isVisible());
    EXPECT_EQ(scatter.getPreferredHeight(), 152);
    // The open height adds up from here: the field ends at 21 + 112 = 133, a gap of 3 puts the
    // button at 136, and its 16 make 152. Closed, the field and its gap go, which leaves 152 - 112
    // - 3 = 37.
    EXPECT_EQ(scatter.transformEditor().getBounds(), juce::Rectangle<int>(43, 21, 357, 112));
    EXPECT_EQ(scatter.editButton().getBounds(), juce::Rectangle<int>(43, 136, 77, 16));
    EXPECT_EQ(scatter.countLabel().getBounds(), juce::Rectangle<int>(123, 136, 277, 16));
    screenshot("empty");
}

TEST_F(ScatterEditorTest, TypedListsGiveWholeGroupsOfTwelveNumbers) {
    struct Case {
        const char* typed;
        uint64_t count;
        // Expected m[0][0] and m[2][3] of the first matrix, the first and twelfth numbers typed.
        // They are not compared when the count is 0.
        float first, last;
    };
    // Anything that isn't part of a number separates, even the x in "9x10", and leading words are
    // skipped. An incomplete group is dropped: 13 numbers give one matrix and lose the 13, 11 give
    // none.
    const Case cases[] = {
        {"1 0 0 0\n0 1 0 0\n0 0 1 0", 1, 1, 0},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13", 1, 1, 12},
        {"1,2,3,4;5;6;7,8 9x10 11 12", 1, 1, 12},
        {"scene transforms: 1 2 3 4 5 6 7 8 9 10 11 12", 1, 1, 12},
        {"1 2 3 4 5 6 7 8 9 10 11", 0, 0, 0},
        {"", 0, 0, 0},
    };
    Node* node = add(NT_GEO_SCATTER, "Scatter");
    GeometryScatterComponent& scatter = showEditor(node);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // All cases share one node, so each must replace what the previous one left. The 11
        // numbers follow a case that stored one matrix, and the expected 0 shows that a list too
        // short clears the node rather than leaving it alone.
        typeAndPress(scatter, c.typed, juce::KeyPress(juce::KeyPress::escapeKey));
        // Stops the test on a wrong count, since the lines below would otherwise read the first
        // matrix of an array that may be null or empty.
        ASSERT_EQ(countOf(*node), c.count);
        EXPECT_EQ(scatter.countLabel().getText(), juce::String(c.count) + " transforms");
        if (c.count > 0) {
            EXPECT_EQ(transformsOf(*node)->data()[0].m[0][0], c.first);
            EXPECT_EQ(transformsOf(*node)->data()[0].m[2][3], c.last);
        }
        // The text stays as typed and the list stays open.
        EXPECT_EQ(scatter.transformEditor().getText(), juce::String(c.typed));
        EXPECT_TRUE(scatter.transformEditor().isVisible());
    }
}

TEST_F(ScatterEditorTest, ReturnBreaksTheLineAndEscapeAppliesInOneStepThatDetachesTheFile) {
    // The contents must be registered before the evaluate below, which is where the node gets its
    // two matrices from the file name.
    files.scatters["points.txt"] = {numbered(100), numbered(200)};
    Node* node = add(NT_GEO_SCATTER, "Scatter");
    node->setAttributeValue(A_PACKAGE, std::string("/p/scene.tarq"));
    node->setAttributeValue(A_FILENAME, std::string("points.txt"));
    node->evaluate(true, true);
    history.reset();
    ASSERT_EQ(countOf(*node), 2u);
    GeometryScatterComponent& scatter = showEditor(node);
    // With a file the list is closed behind "Edit" and the reload button shows.
    EXPECT_FALSE(scatter.transformEditor().isVisible());
    EXPECT_EQ(scatter.editButton().getButtonText(), "Edit");
    EXPECT_TRUE(scatter.reloadButton().isVisible());
    EXPECT_EQ(scatter.fileLabel().getText(), "/p/scene.tarq::points.txt");
    EXPECT_EQ(scatter.getPreferredHeight(), 37);

    // Opening the list fills in the text but applies nothing; the undo count is still 0 further
    // down.
    click(scatter.editButton(), 10, 8);
    ASSERT_TRUE(scatter.transformEditor().isVisible());
    EXPECT_EQ(scatter.editButton().getButtonText(), "Update");
    // The fifth number follows on the same line, so a matrix is written as one line and not as
    // three rows.
    EXPECT_TRUE(scatter.transformEditor().getText().startsWith("100 101 102 103 104"));

    typeAndPress(scatter, "1 2 3 4 5 6 7 8 9 10 11 12", juce::KeyPress(juce::KeyPress::returnKey));
    // The typed list already holds a full matrix, yet the node keeps the two from the file until
    // Escape.
    EXPECT_EQ(countOf(*node), 2u);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(scatter.transformEditor().getText().endsWith("\n"));

    // Goes to the text field, which still has the focus from typeAndPress. The line break left by
    // Return does not disturb the reading.
    key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(countOf(*node), 1u);
    // Three attributes change in this one step: the transforms, the file name and the package. The
    // undo below has to bring back all three together.
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(text(*node, A_FILENAME), "");
    EXPECT_EQ(text(*node, A_PACKAGE), "");
    EXPECT_EQ(scatter.fileLabel().getText(), "No file.");
    EXPECT_FALSE(scatter.reloadButton().isVisible());
    EXPECT_TRUE(scatter.transformEditor().isVisible());

    ASSERT_TRUE(history.undo());
    EXPECT_EQ(text(*node, A_FILENAME), "points.txt");
    EXPECT_EQ(text(*node, A_PACKAGE), "/p/scene.tarq");
    ASSERT_EQ(countOf(*node), 2u);
    EXPECT_EQ(transformsOf(*node)->data()[1].m[0][0], 200.0f);
    // Two transforms are few enough to show, but the restored file name closes the list again.
    EXPECT_FALSE(scatter.transformEditor().isVisible());
}

TEST_F(ScatterEditorTest, WithoutAFileAHundredTransformsOpenTheListAndMoreLeaveItClosed) {
    Node* node = add(NT_GEO_SCATTER, "Scatter");
    // Built before the transforms are set, so both states below come from the editor reacting to
    // its node and not from its constructor.
    GeometryScatterComponent scatter(node);
    setTransforms(*node, std::vector<Matrix<float>>(100, numbered(0)));
    EXPECT_TRUE(scatter.transformEditor().isVisible());
    EXPECT_EQ(scatter.countLabel().getText(), "100 transforms");
    // One more than the limit. The list that was open a moment ago closes by itself and its text
    // is emptied, not just hidden.
    setTransforms(*node, std::vector<Matrix<float>>(101, numbered(0)));
    EXPECT_FALSE(scatter.transformEditor().isVisible());
    EXPECT_EQ(scatter.editButton().getButtonText(), "Edit");
    EXPECT_EQ(scatter.transformEditor().getText(), "");
    EXPECT_EQ(scatter.countLabel().getText(), "101 transforms");
}

TEST_F(ScatterEditorTest, AListWrittenAndReadBackKeepsEveryBit) {
    Matrix<float> awkward;
    // Values that a short decimal form would change. Nine significant digits are enough to restore
    // a float; fewer would lose bits in numbers such as 1/3.
    const float values[12] = {0.1f,  1.0f / 3.0f, -2.0f / 7.0f, 1e-30f, std::numeric_limits<float>::denorm_min(),
                              3.4028235e38f, -0.0f, 123456.789f, 16777217.0f, 1e10f, 0.3f, -1.17549435e-38f};
    // Index 6, the negative zero, lands at m[1][2].
    for (int i = 0; i < 12; ++i) awkward.m[i / 4][i % 4] = values[i];
    Node* node = add(NT_GEO_SCATTER, "Scatter");
    setTransforms(*node, {awkward, numbered(5)});
    GeometryScatterComponent& scatter = showEditor(node);
    ASSERT_TRUE(scatter.transformEditor().isVisible());
    // Applies the text the editor wrote itself, so the array read below has been through writing
    // and parsing.
    click(scatter.editButton(), 10, 8);  // "Update"
    // A number with an exponent, split in two by the parser, would shift the others and could
    // change this count.
    ASSERT_EQ(countOf(*node), 2u);
    const Matrix<float>& back = transformsOf(*node)->data()[0];
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(back.m[i / 4][i % 4]), std::bit_cast<uint32_t>(values[i])) << values[i];
    // Whole numbers are written without a decimal point, and the twelfth is followed by a line
    // break instead of a space.
    const Matrix<float> plain = numbered(5);
    std::string line;
    writeMatrixList(&plain, 1, line);
    EXPECT_EQ(line, "5 6 7 8 9 10 11 12 13 14 15 16\n");
}

TEST_F(ScatterEditorTest, TheRowFollowsTheEditorsHeight) {
    Node* node = add(NT_GEO_SCATTER, "Scatter");
    // With 101 transforms the editor starts closed, so the click has something to open.
    setTransforms(*node, std::vector<Matrix<float>>(101, numbered(0)));
    select(node);
    NodeStackComponent& inspector = makePane();
    show(inspector, 420, 400);
    auto* scatter = dynamic_cast<GeometryScatterComponent*>(rootRow().editor());
    ASSERT_NE(scatter, nullptr);
    EXPECT_EQ(scatter->getHeight(), 37);
    // Read before the click: the row has to grow by exactly what its editor grows, 152 - 37 = 115.
    const int rowHeight = rootRow().getHeight();
    click(scatter->editButton(), 10, 8);
    EXPECT_EQ(scatter->getHeight(), 152);
    EXPECT_EQ(rootRow().getHeight(), rowHeight + 152 - 37);
    screenshot("open-in-row");
}

class ScriptRowTest : public FileEditorTest {
protected:
    // ASSERT_NE returns from this helper alone, so the calling test carries on after a failure.
    // Tests set the mode they need before building the editor instead of relying on what an
    // earlier test left.
    static void setDeveloperMode(bool on) {
        Node* preferences = AppServices::localPreferences();
        ASSERT_NE(preferences, nullptr);
        preferences->setAttributeValue(A_SCRIPT_DEVELOPER_MODE, on);
        preferences->evaluate(true, false);
    }
    // Static because countEdit has no object to reach. It keeps its value between tests and has to
    // be set to 0 before use.
    static inline int edits = 0;
    static void countEdit(NodeItem*) { ++edits; }
};

TEST_F(ScriptRowTest, TheModeButtonFollowsThePreferenceOnTheSameEditor) {
    setDeveloperMode(false);
    NodeGraph* graph = root().createGraph(GT_SCRIPTED, 0, "Script", false, {0, 0});
    ScriptComponent script(graph);
    script.setWidth(300);
    show(script, 300, 18);
    // Exactly one of the two mode buttons exists at a time; the accessor of the other returns
    // null. Fetch the button again after a mode change instead of keeping the pointer.
    ASSERT_NE(script.runButton(), nullptr);
    EXPECT_EQ(script.editScriptButton(), nullptr);
    EXPECT_EQ(script.runButton()->getTooltip(), "Run");
    EXPECT_EQ(script.runButton()->getBounds(), juce::Rectangle<int>(47, 0, 18, 18));
    EXPECT_EQ(script.fileLabel().getText(), "-");
    // The mode button ends at 47 + 18 = 65, and after a gap of 3 the label takes the rest: 300 -
    // 68 = 232.
    EXPECT_EQ(script.fileLabel().getBounds(), juce::Rectangle<int>(68, 0, 232, 18));
    screenshot("run");

    setDeveloperMode(true);
    // Lets the message loop run before the buttons are read.
    runLoopFor(20);
    EXPECT_EQ(script.runButton(), nullptr);
    ASSERT_NE(script.editScriptButton(), nullptr);
    // The text ends in a character outside ASCII, so it has to go through fromUTF8.
    EXPECT_EQ(script.editScriptButton()->getTooltip(), juce::String::fromUTF8("Edit script\xe2\x80\xa6"));
    EXPECT_EQ(script.editScriptButton()->getBounds(), juce::Rectangle<int>(47, 0, 18, 18));
    EXPECT_TRUE(script.editScriptButton()->isShowing());

    // Without a script editor the click does nothing; with one it opens the graph's script.
    click(*script.editScriptButton(), 9, 9);
    // The hook outlives this test, so the previous one is kept and put back below. The check in
    // between is an EXPECT, which lets a failure still reach that line.
    const NodeItemScriptEditor previous = setNodeItemScriptEditor(&countEdit);
    edits = 0;
    click(*script.editScriptButton(), 9, 9);
    EXPECT_EQ(edits, 1);
    setNodeItemScriptEditor(previous);
    setDeveloperMode(false);
    runLoopFor(20);
    EXPECT_NE(script.runButton(), nullptr);
}

TEST_F(ScriptRowTest, RunAndReloadAreNoUndoStepsAndLoadingIsOne) {
    setDeveloperMode(false);
    NodeGraph* graph = root().createGraph(GT_SCRIPTED, 0, "Script", false, {0, 0});
    history.reset();
    ScriptComponent script(graph);
    script.setWidth(300);
    show(script, 300, 18);
    int evaluations = updates.count;
    // Run and reload each show up as one more update, counted from the value taken just before.
    click(*script.runButton(), 9, 9);
    EXPECT_EQ(updates.count, evaluations + 1);
    click(script.reloadButton(), 9, 9);
    EXPECT_EQ(updates.count, evaluations + 2);
    EXPECT_EQ(undoSteps(), 0u);

    // No choice has been queued in the chooser yet, which makes this click a cancelled dialog.
    click(script.loadButton(), 9, 9);  // cancelled
    EXPECT_EQ(undoSteps(), 0u);
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    const juce::File file = folder.getChildFile("veltra-script-row.lua");
    ASSERT_TRUE(file.replaceWithText("-- a script\n"));
    // Queued after the cancelled click, which would otherwise have taken it.
    chooser.choices.push_back(FileName(file.getFullPathName().toStdString()));
    click(script.loadButton(), 9, 9);
    // The total since the reset, so it also confirms that running, reloading and cancelling left
    // nothing in the history.
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(text(*graph, A_FILENAME), file.getFullPathName().toStdString());
    EXPECT_EQ(script.fileLabel().getText(), file.getFullPathName());
    file.deleteFile();
}

}  // namespace
}  // namespace inspectortest
