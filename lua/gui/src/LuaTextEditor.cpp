// The scriptable text editor: its record, the mode and text applied without a change message, and the typed
// text and Return coming back to the script.
#include "lua/gui/LuaTextEditor.h"

#include "LuaWidgetText.h"
#include "foundation/Log.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Exchanges text between a script's record and a juce::TextEditor. update() sets the mode and then
// the text; typing and Return come back through the listener methods, because the editor listens
// to itself. Both ways report "text" with propertyChanged(), and typing and Return also fire an
// event.
LuaTextEditorProperties::LuaTextEditorProperties()
    : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::TEXT_EDITOR)) {
    addProperty("multiline", Property(true, "true if the text editor is multiline.", LuaValue(false)));
    addProperty("text", Property(true, "Content of the text editor.", LuaValue("Text..."), true));
}

LuaTextEditor::LuaTextEditor(LuaEnvironment* environment)
    : LuaComponent(environment, new LuaTextEditorProperties()), juce::TextEditor(juce::String(), 0) {
    getAppLookAndFeel().setupTextEditor(*this, nullptr, 0, 1);
    addListener(this);
}

LuaTextEditor::~LuaTextEditor() { removeListener(this); }

bool LuaTextEditor::update() {
    const bool multiline = properties().property("multiline").value().toBool();
    setMultiLine(multiline, true);
    // Return either starts a new line or reaches textEditorReturnKeyPressed(), so a multiline
    // editor fires no TEXT_EDITOR_RETURN.
    setReturnKeyStartsNewLine(multiline);
    // The false suppresses the toolkit's change message, which would come back as a VALUE_CHANGE;
    // propertyChanged() is therefore called by hand.
    setText(toolkitText(properties().property("text").value()), false);
    propertyChanged("text");
    return true;
}

// A foreign editor is just logged: the callers carry on and work with this object's own text.
void LuaTextEditor::checkEditor(const juce::TextEditor& editor) const {
    if (&editor != this) logError("Invalid LuaTextEditor ptr.");
}

void LuaTextEditor::textEditorTextChanged(juce::TextEditor& editor) {
    checkEditor(editor);
    properties().property("text").setValue(LuaValue(recordText(getText())));
    propertyChanged("text");
    fireEvent(LuaEventType::VALUE_CHANGE);
}

void LuaTextEditor::textEditorReturnKeyPressed(juce::TextEditor& editor) {
    checkEditor(editor);
    propertyChanged("text");
    fireEvent(LuaEventType::TEXT_EDITOR_RETURN);
}

void LuaTextEditor::textEditorEscapeKeyPressed(juce::TextEditor& editor) { checkEditor(editor); }

void LuaTextEditor::textEditorFocusLost(juce::TextEditor& editor) { checkEditor(editor); }

}  // namespace Veltra
