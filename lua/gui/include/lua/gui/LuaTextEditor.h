// The scriptable text editor: "text" in a single-line or (with "multiline") word-wrapping multi-line editor.
// Each change the user types is stored into "text", passed to its binding and fires VALUE_CHANGE; Return in a
// single-line editor fires TEXT_EDITOR_RETURN (in a multi-line one it starts a new line).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/host/LuaComponent.h"

namespace Veltra {

// "multiline" (false) and "text" ("Text...", bindable).
class LuaTextEditorProperties : public LuaComponentProperties {
public:
    LuaTextEditorProperties();
};

class LuaTextEditor : public LuaComponent, public juce::TextEditor, public juce::TextEditor::Listener {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    explicit LuaTextEditor(LuaEnvironment* environment);
    ~LuaTextEditor() override;

    bool update() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    void checkEditor(const juce::TextEditor& editor) const;
};

}  // namespace Veltra
