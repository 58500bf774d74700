// The script-driven graph's editor.
#include "inspector/ScriptComponent.h"

#include "EditorIconButtons.h"
#include "inspector/FileItemEdits.h"
#include "inspector/NodeItemScriptEditing.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/UndoHistory.h"

namespace Veltra {

namespace {

// Shows a graph's script file with buttons to load and reload it, plus a third button that depends
// on a preference: edit the script in developer mode, run it otherwise. The component observes the
// preferences node as well as showing its own graph, so one refresh method serves both and tells
// them apart by the event's item. Without a preferences node, developer mode counts as off.
bool developerMode() {
    const Node* preferences = AppServices::localPreferences();
    return preferences != nullptr && preferences->getAttributeValue<bool>(A_SCRIPT_DEVELOPER_MODE);
}

}  // namespace

ScriptComponent::ScriptComponent(NodeItem* graph) : ItemSubComponent(graph) {
    setOpaque(false);
    loadButton_ = makeIconButton(kLoadButtonImage, "Load script from file", this);
    reloadButton_ = makeIconButton(kReloadButtonImage, "Reload script file", this);
    addAndMakeVisible(*loadButton_);
    addAndMakeVisible(*reloadButton_);
    updateModeButton();
    fileLabel_ = makeInfoLabel("File name");
    addAndMakeVisible(*fileLabel_);
    refreshNow();
    if (ChangeManager* changes = AppServices::changeManager())
        if (Node* preferences = AppServices::localPreferences())
            changes->observeItem(preferences, this, ITEM_VALUE_CHANGED, nullptr);
}

ScriptComponent::~ScriptComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

// Leaves exactly one of the two mode buttons alive and the other pointer null. Layout and click
// handling rely on that.
void ScriptComponent::updateModeButton() {
    if (developerMode()) {
        runButton_.reset();
        editScriptButton_ = makeIconButton(kEditScriptButtonImage, "Edit script\xe2\x80\xa6", this);
        addAndMakeVisible(*editScriptButton_);
    } else {
        editScriptButton_.reset();
        runButton_ = makeIconButton(kRunButtonImage, "Run", this);
        addAndMakeVisible(*runButton_);
    }
}

void ScriptComponent::refreshFromItem(const ChangeEvent& event, void*) {
    if (event.item != nullptr && event.item == AppServices::localPreferences()) {
        updateModeButton();
        // The button just created has no bounds yet, so the row must be laid out again before it
        // can be seen.
        resized();
        return;
    }
    const std::string file = graphFileText(target());
    fileLabel_->setText(file.empty() ? juce::String("-") : juce::String::fromUTF8(file.c_str()),
                        juce::dontSendNotification);
}

void ScriptComponent::resized() {
    const int height = getHeight();
    int x = 5;
    const auto place = [&](juce::Component* child) {
        // Children are up to 18 wide with gaps of 3, so the buttons start at 5, 26 and 47 and the
        // label at 68. In a narrow row the width shrinks to 0 but never goes negative: at 30 wide
        // the second button gets 4.
        const int width = std::max(0, std::min(18, getWidth() - x));
        child->setBounds(x, 0, width, height);
        x += width + 3;
    };
    place(loadButton_.get());
    place(reloadButton_.get());
    place(runButton_ != nullptr ? static_cast<juce::Component*>(runButton_.get()) : editScriptButton_.get());
    fileLabel_->setBounds(x, 0, std::max(0, getWidth() - x), height);
}

void ScriptComponent::loadScript() {
    NodeItem& graph = target();
    const FileName chosen = graph.chooseFile("");
    // An empty name means nothing was chosen. Leaving before the transaction opens keeps the undo
    // history untouched.
    if (chosen.isEmpty()) return;
    UndoHistory* history = AppServices::undoHistory();
    const bool recording = history != nullptr && history->recordingMode() == UNDO_MODE_RECORDING;
    if (history != nullptr) history->beginTransaction();
    // Each change is recorded before its write, while the old value is still in the attribute. The
    // package is cleared and the file name set inside one transaction, so both belong to the same
    // undo step.
    if (recording) history->recordAttributeChange(&graph, A_PACKAGE);
    graph.setAttributeValue(A_PACKAGE, std::string());
    if (recording) history->recordAttributeChange(&graph, A_FILENAME);
    graph.setAttributeValue(A_FILENAME, chosen.getFullString());
    graph.evaluate(true, true);
    if (history != nullptr) history->endTransaction();
}

void ScriptComponent::buttonClicked(juce::Button* button) {
    if (button == loadButton_.get()) {
        loadScript();
    } else if (button == reloadButton_.get()) {
        reloadItemFile(item());
    } else if (button == editScriptButton_.get()) {
        editNodeItemScript(item());
    } else if (button == runButton_.get()) {
        // Running raises the execute attribute and then evaluates the graph. Unlike loading, it
        // records nothing for undo.
        target().setAttributeValue(A_EXECUTE, int32_t(1));
        target().evaluate(true, true);
    }
}

}  // namespace Veltra
