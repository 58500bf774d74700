// The scriptable colour swatch, text editor and title: colours from the record and from the picker, typed
// text and Return in both editor modes, and the title's text.
#include "LuaWidgetFixture.h"
#include "lua/gui/LuaColourSwatch.h"
#include "lua/gui/LuaTextEditor.h"
#include "lua/gui/LuaTitleComponent.h"

namespace Veltra::luaguitest {
namespace {

// Checks a colour swatch, a text editor and a title by applying records to them and then sending
// real clicks and key presses. Script callbacks write each event and the value they read into
// shared notes, which the tests compare as one string, so both the order and the number of events
// count. Notes are cleared between steps to leave out what the set-up produced. Focus, call-outs
// and some events arrive through the message loop, so the tests run it before they look.
class LuaSwatchEditorTitleTest : public LuaWidgetTest {
protected:
    void TearDown() override {
        // A dismissed box goes away through the message loop, so each round waits up to two
        // seconds for it. The lambda only compares the pointer and never dereferences it, as the
        // box may be deleted by then. This must come before the base TearDown.
        while (juce::CallOutBox* box = openCallOut()) {
            box->dismiss();
            runLoopUntil([box] { return openCallOut() != box; }, 2000);
        }
        LuaWidgetTest::TearDown();
    }
    // Returns the first call-out among the desktop's top-level windows, or null when none is open.
    static juce::CallOutBox* openCallOut() {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*>(juce::Desktop::getInstance().getComponent(i))) return box;
        return nullptr;
    }
    // Gives the editor the keyboard focus with the caret at the end of its text.
    void focus(juce::TextEditor& editor) {
        editor.grabKeyboardFocus();
        ASSERT_TRUE(runLoopUntil([&editor] { return editor.hasKeyboardFocus(false); }, 2000));
        editor.moveCaretToEnd();
    }
    void typeKeys(const juce::String& text) {
        // Each character serves as key code and as typed text, with no modifier keys.
        for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), 0, c));
    }
};

TEST_F(LuaSwatchEditorTitleTest, ASwatchShowsTheRecordsChannelsWithMissingOnesZero) {
    auto* swatch = create<LuaColourSwatch>(LuaComponentType::COLOUR_SWATCH);
    ASSERT_NE(swatch, nullptr);
    // Applies the component's own unchanged record, which brings the default values into the
    // widget.
    ASSERT_TRUE(swatch->setProperties(swatch->properties()));
    EXPECT_EQ(swatch->color(), (ColorF{1.0f, 0.0f, 0.0f, 1.0f})) << "opaque red by default";
    EXPECT_EQ(swatch->displayColour(), juce::Colour(255, 0, 0));

    // Two channels only: red 0 and green 128, which becomes 128 / 255, about 0.5. Blue and alpha
    // are missing and turn into 0, so the colour is fully transparent.
    const int32_t greenOnly[] = {0, 128};
    ASSERT_TRUE(apply(*swatch, [&](LuaProperties& r) { set(r, "colour", LuaValueArray(greenOnly, 2)); }));
    EXPECT_EQ(swatch->color(), (ColorF{0.0f, 128 / 255.0f, 0.0f, 0.0f}));
    EXPECT_EQ(swatch->displayColour(), juce::Colour::fromRGBA(0, 128, 0, 0))
        << "the script's values are shown as they are";
}

TEST_F(LuaSwatchEditorTitleTest, AColourTypedIntoThePickerComesBackAsFourIntegersOnce) {
    auto* swatch = create<LuaColourSwatch>(LuaComponentType::COLOUR_SWATCH);
    ASSERT_TRUE(setFunction(*swatch, "callback", "function(c, event) note(event, list(record(c, 'colour'))) end"));
    // Alpha is neither 0 nor 255, so the check below can tell a kept alpha from one reset by the
    // picker.
    const int32_t translucent[] = {10, 20, 30, 128};
    ASSERT_TRUE(apply(*swatch, [&](LuaProperties& r) { set(r, "colour", LuaValueArray(translucent, 4)); }));
    show(*swatch, 60, 20);
    click(*swatch, 30, 10);
    ASSERT_TRUE(runLoopUntil([] { return openCallOut() != nullptr; }, 2000)) << "the picker opens";
    runLoopFor(50);
    // Drops what the set-up and the opening of the picker noted, so the expected string covers the
    // typed colour alone.
    clearNotes();

    ColorPicker2Component& picker = swatch->picker();
    click(picker.hexEntry(), 40, 8);
    ASSERT_NE(picker.hexEntry().getCurrentTextEditor(), nullptr) << "a click opens the hex editor";
    // Hex 00, FF, 80 is 0, 255, 128. With the alpha of 128 from before, the callback must see
    // {0,255,128,128}.
    typeKeys("00FF80");
    key(juce::KeyPress(juce::KeyPress::returnKey));
    runLoopFor(50);
    EXPECT_EQ(noted(), "14 {0,255,128,128}") << "alpha stays; one VALUE_CHANGE";
    // The record itself is read as well, not just the copy the callback was given.
    EXPECT_EQ(swatch->properties().property("colour").arrayValue().print(), "{ 0, 255, 128, 128, }");
    // The window manager may have closed the call-out once the editor took the Return key.
    if (juce::CallOutBox* box = openCallOut()) screenshotOf(*box, "picker");
}

TEST_F(LuaSwatchEditorTitleTest, ReturnStartsALineInAMultiLineEditorAndIsReportedInASingleLineOne) {
    auto* editor = create<LuaTextEditor>(LuaComponentType::TEXT_EDITOR);
    ASSERT_NE(editor, nullptr);
    // Line breaks are shown as '/' to keep the notes on one line. The extra parentheses drop
    // gsub's second result, the number of replacements.
    ASSERT_TRUE(setFunction(*editor, "callback",
                            "function(c, event) note(event, (string.gsub(record(c, 'text'), '\\n', '/'))) end"));
    ASSERT_TRUE(apply(*editor, [&](LuaProperties& r) { set(r, "text", LuaValue("ab")); }));
    // Gives a delayed notification time to arrive; checking at once could miss it.
    runLoopFor(20);
    EXPECT_EQ(noted(), "") << "setting the text fires nothing";
    show(*editor, 200, 60);
    focus(*editor);

    typeKeys("c");
    key(juce::KeyPress(juce::KeyPress::returnKey));
    // The result is ignored on purpose: after a timeout the comparison below fails and shows what
    // was noted.
    runLoopUntil([this] { return noted().find("13") != std::string::npos; }, 1000);
    EXPECT_EQ(noted(), "14 abc | 13 abc") << "single line: the text change, then Return";

    clearNotes();
    ASSERT_TRUE(apply(*editor, [&](LuaProperties& r) { set(r, "multiline", LuaValue(true)); }));
    EXPECT_TRUE(editor->isMultiLine());
    // Puts the caret behind "abc" again, so the line break and the "d" are added at the end.
    focus(*editor);
    key(juce::KeyPress(juce::KeyPress::returnKey));
    typeKeys("d");
    runLoopUntil([this] { return noted().find("abc/d") != std::string::npos; }, 1000);
    EXPECT_EQ(noted(), "14 abc/ | 14 abc/d") << "multi line: Return is a text change";
    EXPECT_EQ(valueOf(*editor, "text"), "abc\nd");
    EXPECT_TRUE(screenshot().existsAsFile());
}

TEST_F(LuaSwatchEditorTitleTest, ATitleShowsItsText) {
    auto* title = create<LuaTitleComponent>(LuaComponentType::TITLE_COMPONENT);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), "") << "the widget starts empty";
    // The text comes from the record's default and reaches the widget only when the record is
    // applied.
    ASSERT_TRUE(title->setProperties(title->properties()));
    EXPECT_EQ(title->getText(), "Title");
    show(*title, 200, 20);
    EXPECT_TRUE(screenshot().existsAsFile());
    ASSERT_TRUE(apply(*title, [&](LuaProperties& r) { set(r, "text", LuaValue("Section")); }));
    EXPECT_EQ(title->getText(), "Section");
}

}  // namespace
}  // namespace Veltra::luaguitest
