// The note, bool, enum and string editors: texts committed once on focus loss and never for a rebuild or a
// deleted node, the enum's ids, snapping and the form without values, the bool click, heights, and a
// screenshot of the four.
#include "EditorFixture.h"
#include "inspector/AnnotationComponent.h"
#include "inspector/BoolComponent.h"
#include "inspector/EnumComponent.h"
#include "inspector/StringComponent.h"
#include "testsupport/LogCapture.h"

namespace inspectortest {
namespace {

using SimpleEditorTest = EditorTest;

// Checks when the simple editors write to their node and what they show when the node changes
// under them. Text is typed into a focused field and reaches the node on focus loss or when the
// editor goes, while the button and the boxes write at once. The undo count tells a real commit
// from a repeated or empty one. Most tests build an editor directly on a node; the note test goes
// through the inspector pane, because rebuilding rows and deleting a node matter there.
const EnumPinValue kChoices[] = {{-1, "Off"}, {0, "Modes|First"}, {2, "Modes|Third"}};

// Appends to what the field holds, so "first" and then " second" give "first second". The focus is
// taken first because the commit under test needs a focus to lose.
void typeText(EditorTest& test, juce::TextEditor& editor, const juce::String& text) {
    editor.grabKeyboardFocus();
    editor.moveCaretToEnd();
    editor.insertTextAtCaret(text);
    (void)test;
}

TEST_F(SimpleEditorTest, NoteTextCommitsOnceOnFocusLossAndNeverForARebuildOrADeletedNode) {
    Node* note = add(NT_ANNOTATION, "Note");
    select(note);
    NodeStackComponent& inspector = makePane();
    show(inspector, 420, 400);
    auto* editor = dynamic_cast<AnnotationComponent*>(rootRow().editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isShowing());
    EXPECT_EQ(editor->getHeight(), 80);
    // The swatch is 40 wide and a gap of 3 follows, so the text starts at 43 and takes the
    // remaining width.
    EXPECT_EQ(editor->textEditor().getBounds(), juce::Rectangle<int>(43, 0, editor->getWidth() - 43, 80));
    EXPECT_EQ(editor->swatch().getBounds(), juce::Rectangle<int>(0, 0, 40, 80));

    click(editor->textEditor(), 20, 10);
    ASSERT_TRUE(editor->textEditor().hasKeyboardFocus(true));
    // Sent as separate key presses through the focused field, so a commit per character would show
    // up as up to eight undo steps instead of none.
    for (juce::juce_wchar c : juce::String("Hi there")) key(juce::KeyPress(static_cast<int>(c), {}, c));
    EXPECT_EQ(note->getAttributeValue<std::string>(A_VALUE), "");
    EXPECT_EQ(undoSteps(), 0u);
    juce::Component::unfocusAllComponents();
    runLoopFor(20);
    EXPECT_EQ(note->getAttributeValue<std::string>(A_VALUE), "Hi there");
    EXPECT_EQ(undoSteps(), 1u);
    screenshot("note");

    // Rebuilding the rows without a change adds nothing, nor does a second focus loss.
    const int updatesBefore = updates.count;
    // The rows may be rebuilt here, so the old editor pointer must not be used afterwards; it is
    // fetched again below.
    inspector.refresh();
    juce::Component::unfocusAllComponents();
    runLoopFor(20);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(updates.count, updatesBefore);

    // Deleting the node while its text is being edited leaves no step for the text.
    editor = dynamic_cast<AnnotationComponent*>(rootRow().editor());
    ASSERT_NE(editor, nullptr);
    // Leaves the field focused with text the node has not received, the state in which a late
    // commit would reach for a deleted node.
    typeText(*this, editor->textEditor(), " unsaved");
    // Taken after typing and before the deletion. An equal count afterwards means that neither the
    // text nor this deletion added a step.
    const size_t steps = undoSteps();
    root().deleteItem(note, true);
    runLoopFor(20);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(SimpleEditorTest, StringTextCommitsOnFocusLossAndOnDestruction) {
    Node* text = add(NT_STRING, "Text");
    // Declared outside the inner block because the editors take its address and must not outlive
    // it.
    StringPinInfo info;
    {
        StringComponent editor(&info, text);
        editor.setWidth(300);
        EXPECT_EQ(editor.getHeight(), 80);
        EXPECT_TRUE(editor.textEditor().isMultiLine());
        show(editor, 300, 80);
        typeText(*this, editor.textEditor(), "first");
        juce::Component::unfocusAllComponents();
        runLoopFor(20);
    runLoopFor(20);
        EXPECT_EQ(text->getAttributeValue<std::string>(A_VALUE), "first");
        EXPECT_EQ(undoSteps(), 1u);
        // No focus loss follows. The block ends with the text pending, and closing the editor has
        // to commit it as the second step.
        typeText(*this, editor.textEditor(), " second");
    }
    EXPECT_EQ(text->getAttributeValue<std::string>(A_VALUE), "first second");
    EXPECT_EQ(undoSteps(), 2u);
    // An editor going without a change writes nothing.
    { StringComponent editor(&info, text); }
    EXPECT_EQ(undoSteps(), 2u);
    // Takes back the commit made on destruction and leaves the one made on focus loss, which shows
    // that the two were not merged.
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(text->getAttributeValue<std::string>(A_VALUE), "first");
}

TEST_F(SimpleEditorTest, BoolClickIsOneStep) {
    Node* flag = add(NT_BOOL, "Flag");
    BoolComponent editor(flag);
    editor.setWidth(200);
    EXPECT_EQ(editor.getHeight(), 16);
    EXPECT_EQ(editor.button().getButtonText(), "Enabled");
    show(editor, 200, 16);
    click(editor.button(), 10, 8);
    EXPECT_TRUE(flag->getAttributeValue<bool>(A_VALUE));
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_TRUE(history.undo());
    // The button follows the node back without another click.
    EXPECT_FALSE(editor.button().getToggleState());
}

TEST_F(SimpleEditorTest, EnumIdsSnappingAndUndeclaredValues) {
    const EnumPinInfo info(kChoices, 3, 0);
    Node* node = add(NT_ENUM, "Choice");
    // Starts from a declared value, since building the editor on an undeclared one takes the
    // logged path tested at the end.
    node->setAttributeValue(A_VALUE, int32_t{-1});
    EnumComponent editor(&info, node);
    ASSERT_NE(editor.comboBox(), nullptr);
    EXPECT_EQ(editor.comboBox()->getSelectedId(), -1);

    struct Case {
        int32_t stored;
        // Item ids are not the stored values: 0 shows as id 1 and 2 as id 3, while -1 keeps its
        // own id. That leaves out id 0, which a JUCE combo box uses for "nothing selected".
        int shownId;
    };
    // Declared values show as they are; an undeclared one shows snapped to the next declared value.
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{1, 3}, Case{9, 3}, Case{-5, -1}}) {
        // Snapping goes upwards where it can: 1 moves to 2 and shows id 3, -5 moves to -1. Above
        // the last value there is nothing to move up to, so 9 falls back to 2.
        node->setAttributeValue(A_VALUE, c.stored);
        node->evaluate(true, true);
        EXPECT_EQ(editor.comboBox()->getSelectedId(), c.shownId) << c.stored;
    }
    // The synchronous notification runs the change handler inside this call, so the node can be
    // read on the next line.
    editor.comboBox()->setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_VALUE), 0);
    editor.comboBox()->setSelectedId(-1, juce::sendNotificationSync);
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_VALUE), -1);
    // The two choices made in the box. The direct attribute writes in the loop add no steps.
    EXPECT_EQ(undoSteps(), 2u);

    // An undeclared value at construction is logged and has no item to show.
    node->setAttributeValue(A_VALUE, int32_t{5});
    // Has to exist before the editor below, whose constructor does the logging.
    testsupport::LogCapture log;
    EnumComponent undeclared(&info, node);
    EXPECT_TRUE(log.contains("Invalid index specified for enum pin."));
    EXPECT_EQ(undeclared.comboBox()->getSelectedId(), 0);
}

TEST_F(SimpleEditorTest, EnumWithoutValuesStoresItsDefault) {
    // No choices and a default of 7: the editor then shows a labelled number box in place of the
    // combo box.
    const EnumPinInfo info(nullptr, 0, 7);
    Node* node = add(NT_ENUM, "Choice");
    node->setAttributeValue(A_VALUE, int32_t{7});
    EnumComponent editor(&info, node);
    ASSERT_EQ(editor.comboBox(), nullptr);
    ASSERT_NE(editor.numericBox(), nullptr);
    EXPECT_EQ(editor.valueLabel()->getText(), "Value");
    EXPECT_EQ(editor.numericBox()->getValue(), 7.0);
    editor.setWidth(200);
    EXPECT_EQ(editor.numericBox()->getBounds(), juce::Rectangle<int>(43, 0, 77, 16));
    // The 3 does not stick: node and box both read the default 7 afterwards.
    editor.numericBox()->setValue(3, true);
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_VALUE), 7);
    EXPECT_EQ(editor.numericBox()->getValue(), 7.0);
}

TEST_F(SimpleEditorTest, ScreenshotOfTheFourSimpleEditors) {
    const EnumPinInfo info(kChoices, 3, 0);
    Node* note = add(NT_ANNOTATION, "Note");
    note->setAttributeValue(A_VALUE, std::string("A note\nover two lines"));
    Node* flag = add(NT_BOOL, "Flag");
    Node* choice = add(NT_ENUM, "Choice");
    choice->setAttributeValue(A_VALUE, int32_t{2});
    Node* text = add(NT_STRING, "Text");
    text->setAttributeValue(A_VALUE, std::string("Some text"));
    StringPinInfo stringInfo;
    juce::Component panel;
    AnnotationComponent a(note);
    BoolComponent b(flag);
    EnumComponent e(&info, choice);
    StringComponent s(&stringInfo, text);
    int y = 0;
    for (ItemSubComponent* editor : std::initializer_list<ItemSubComponent*>{&a, &b, &e, &s}) {
        panel.addAndMakeVisible(*editor);
        // The width comes before the height is read, as in the other tests, because the height
        // decides where the next editor goes.
        editor->setWidth(300);
        editor->setTopLeftPosition(0, y);
        y += editor->getHeight() + 6;
    }
    show(panel, 300, y);
    // The part of "Modes|Third" before the bar is not part of the item's text.
    EXPECT_EQ(e.comboBox()->getText(), "Third");
    screenshot("simple-editors");
}

}  // namespace
}  // namespace inspectortest
