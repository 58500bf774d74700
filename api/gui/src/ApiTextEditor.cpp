// The text editor facade: a toolkit text editor set up by the look-and-feel, whose every change reaches the
// plug-in as one queued message, and which hands its text out as a copy.
#include "veltra/ApiControls.h"

#include "api/ApiPluginCalls.h"

#include "GuiFacade.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

class ApiTextEditorInternal : public juce::TextEditor, public juce::TextEditor::Listener {
public:
    ApiTextEditorInternal(uint32_t lines, ApiTextEditor::Callback callback, void* userData)
        : juce::TextEditor(juce::String(), 0), callback_(callback), userData_(userData) {
        addListener(this);
        getAppLookAndFeel().setupTextEditor(*this, nullptr, -1, static_cast<int>(lines));
    }
    ~ApiTextEditorInternal() override { removeListener(this); }

    void textEditorTextChanged(juce::TextEditor&) override {
        callPluginCode(callback_, [&] { callback_(*apigui::facadeOf<ApiTextEditor>(this), userData_); });
    }

    const char* copyText() {
        textCopy_ = getText();
        return textCopy_.toRawUTF8();
    }

private:
    juce::String textCopy_;
    ApiTextEditor::Callback callback_;
    void* userData_;
};

namespace {

ApiTextEditorInternal& editorOf(const ApiTextEditor* facade) {
    return *apigui::implOf<ApiTextEditorInternal>(facade);
}

}  // namespace

ApiTextEditor::ApiTextEditor() = default;

ApiTextEditor* ApiTextEditor::create(uint32_t lines, Callback callback, void* userData) {
    return apigui::facadeOf<ApiTextEditor>(new ApiTextEditorInternal(lines, callback, userData));
}

void ApiTextEditor::destroy() {
    ApiTextEditor* self = this;
    if (self == nullptr) return;
    delete &editorOf(self);
}

const char* ApiTextEditor::text() const { return editorOf(this).copyText(); }

bool ApiTextEditor::isEmpty() const { return editorOf(this).isEmpty(); }

void ApiTextEditor::setText(const char* text, bool sendEvent) {
    editorOf(this).setText(apigui::fromUtf8(text), sendEvent);
}

// Replacing the text without a message also clears the undo history; the toolkit's own clear reports the
// removal.
void ApiTextEditor::clear() { editorOf(this).setText(juce::String(), false); }

void ApiTextEditor::setReadOnly(bool readOnly) { editorOf(this).setReadOnly(readOnly); }

bool ApiTextEditor::isReadOnly() const { return editorOf(this).isReadOnly(); }

}  // namespace Veltra
