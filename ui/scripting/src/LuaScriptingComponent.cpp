// The script editor's content: its documents, views and toolbar, the load, save and run operations, the
// questions before a script is dropped, the keys, the drop target and the script menu.
#include "scripting/LuaScriptingComponent.h"

#include <algorithm>

#include "app/FileChoosers.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "foundation/ReplacingFile.h"
#include "lua/host/LuaScriptFiles.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"
#include "services/ProjectWorkspace.h"
#include "scripting/LuaApiBrowser.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

// Edits one Lua script and runs it, or lets the node item it belongs to run it. scriptFile_ and
// nodeItem_ together say where the text belongs, and modified_ whether it was edited since. New,
// open, reload, drop and menu load first pass askToSaveChanges, then replace the text, and clear
// modified_ last, because the document listener sets it during the replacement. Without a node
// item, runScriptText hands the text to the script manager, which reports back into the output
// document while the editor is disabled.
constexpr int kScriptToolbarHeight = 30;
constexpr int kScriptEditorWidth = 1000;
constexpr int kScriptEditorHeight = 950;
constexpr int kScriptExecuteAgain = 2;

juce::String scriptItemAttributeText(const NodeItem& item, AttributeId id) {
    return juce::String::fromUTF8(item.getAttributeValue<std::string>(id).c_str());
}

// The file's text as UTF-8 (a leading byte-order mark dropped); false when it cannot be read.
bool readScriptText(const juce::File& file, juce::String& text) {
    std::string bytes;
    // An empty juce::File counts as unreadable, and text is left untouched on failure.
    if (file == juce::File() || !readWholeFile(FileName(file.getFullPathName().toStdString()), bytes)) return false;
    // Searching backwards from position 0 tests only the start of the file, so the same three
    // bytes further in stay part of the script.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    text = juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

void styleScriptCodeView(juce::CodeEditorComponent& view) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    view.setFont(lf.getScaledMonospacedFont(1.0f));
    for (int id : {int(juce::CodeEditorComponent::backgroundColourId), int(juce::CodeEditorComponent::defaultTextColourId)})
        view.setColour(id, lf.findColour(id));
    // The selection (also the line of an error) is a light tint over the dark background, so that the code's own
    // colours stay readable on it.
    view.setColour(juce::CodeEditorComponent::highlightColourId,
                   lf.findColour(juce::CodeEditorComponent::highlightColourId).withAlpha(0.4f));
}

}  // namespace

LuaScriptingComponent::LuaScriptingComponent()
    : layout_(*this), factory_(*this), scriptView_(scriptDocument_, &tokeniser_), outputView_(outputDocument_, nullptr) {
    setName("Lua scripting");
    scriptDocument_.setNewLineCharacters("\n");
    outputDocument_.setNewLineCharacters("\n");
    outputDocument_.insertText(0, "\n");
    // From here on a change to the script text calls markEdited; the output document has no such
    // listener, so printing never marks the script as edited.
    scriptDocument_.addListener(this);

    addAndMakeVisible(toolbar_);
    toolbar_.addDefaultItems(factory_);
    // This has to follow addDefaultItems, because setItemEnabled looks the item up in the toolbar
    // and does nothing when it is not there. A fresh editor has nothing to reload and nothing to
    // stop.
    setItemEnabled(kLuaItemReload, false);
    setItemEnabled(kLuaItemStop, false);

    addAndMakeVisible(scriptView_);
    styleScriptCodeView(scriptView_);
    scriptView_.setLineNumbersShown(true);
    scriptView_.setTabSize(4, true);

    AppLookAndFeel& lf = getAppLookAndFeel();
    outputTitle_ = lf.createTitle(this, "Script output");

    addAndMakeVisible(outputView_);
    styleScriptCodeView(outputView_);
    outputView_.setReadOnly(true);
    outputView_.setLineNumbersShown(false);

    toolbar_.setSize(kScriptEditorWidth, kScriptToolbarHeight);
    scriptView_.setSize(kScriptEditorWidth, 600);
    outputView_.setSize(kScriptEditorWidth, 200);
    // The outer grid has the toolbar in row 0 and a nested grid in row 1, which stacks script,
    // output title and output. Row numbers refer to the grid being set up, so the elasticity of
    // row 1 set after endNestedGrid belongs to the nested grid as a whole, not to the title.
    layout_.startSetup(0, 0, -1, -1);
    layout_.add(toolbar_, 0, 0);
    layout_.setStartSize(0, 0, kScriptEditorWidth, kScriptToolbarHeight);
    layout_.setRowElasticity(0, 0.0f);
    layout_.startNestedGrid(0, 1, 0, 1, -1, -1, -1, -1);
    layout_.add(scriptView_, 0, 0);
    layout_.add(*outputTitle_, 0, 1);
    layout_.add(outputView_, 0, 2);
    layout_.setRowElasticity(0, 0.7f);
    layout_.setRowElasticity(1, 0.0f);
    layout_.setRowElasticity(2, 0.3f);
    layout_.endNestedGrid();
    layout_.setRowElasticity(1, 1.0f);
    layout_.endSetup();
    setSize(kScriptEditorWidth, kScriptEditorHeight);
    setWantsKeyboardFocus(true);
    updateTitle();
}

// No question is asked here, so edits that are to be kept must be saved before the component is
// destroyed. Observation of the node item ends here, so that no deletion event reaches a destroyed
// object.
LuaScriptingComponent::~LuaScriptingComponent() {
    scriptFile_.clear();
    releaseNodeItem();
    scriptDocument_.removeListener(this);
    if (browserShown_) hideLuaApiBrowser();
}

void LuaScriptingComponent::resized() { layout_.update(); }

// ---- toolbar

juce::ToolbarItemComponent* LuaScriptingComponent::toolbarItem(int itemId) {
    for (int i = 0; i < toolbar_.getNumItems(); ++i)
        if (juce::ToolbarItemComponent* item = toolbar_.getItemComponent(i); item != nullptr && item->getItemId() == itemId)
            return item;
    // Callers must expect null for an item that is not on the toolbar.
    return nullptr;
}

void LuaScriptingComponent::setItemEnabled(int itemId, bool enabled) {
    if (juce::ToolbarItemComponent* item = toolbarItem(itemId)) item->setEnabled(enabled);
}

// Enabling goes over all rows, Stop and Reload included, so a caller that enables has to set those
// two again to match the state, as runScriptText does.
void LuaScriptingComponent::setAllItemsEnabled(bool enabled) {
    for (const LuaScriptingItemRow& row : luaScriptingItemRows()) setItemEnabled(row.id, enabled);
}

void LuaScriptingComponent::buttonClicked(juce::Button* button) {
    auto* item = dynamic_cast<juce::ToolbarItemComponent*>(button);
    if (item == nullptr) return;
    switch (item->getItemId()) {
        case kLuaItemNew: newScript(); break;
        case kLuaItemOpen: openScript(); break;
        case kLuaItemSave: saveScript(); break;
        case kLuaItemSaveAs: saveScriptAs(); break;
        case kLuaItemReload: reloadScript(); break;
        case kLuaItemRun: executeScript(); break;
        // Stop is the one item that runScriptText enables for the length of a run; the run itself
        // ends when runScript returns there.
        case kLuaItemStop:
            if (veltraApp.scriptManager != nullptr) veltraApp.scriptManager->abortRunningScript();
            break;
        case kLuaItemCopy: copyOutput(); break;
        case kLuaItemBrowse: browseApi(); break;
        case kLuaItemInspect: showScriptMenu(); break;
        default: break;
    }
}

void LuaScriptingComponent::copyOutput() { juce::SystemClipboard::copyTextToClipboard(outputDocument_.getAllContent()); }

void LuaScriptingComponent::browseApi() {
    // The result is kept so that the destructor hides the browser only if this editor has shown
    // it.
    browserShown_ = showLuaApiBrowser(findParentComponentOfClass<juce::DocumentWindow>(), nullptr);
}

// ---- title and edits

juce::String LuaScriptingComponent::titleText() const {
    // A file name wins over the node item's name, so an item whose script lies in a file is titled
    // with the file's path. Edited text with neither gives "*", kUnnamedScript, " - " and
    // kTitleSuffix.
    juce::String name = kUnnamedScript;
    if (!scriptFile_.isEmpty())
        name = juce::String::fromUTF8(scriptFile_.getFullString().c_str());
    else if (nodeItem_ != nullptr)
        name = juce::String::fromUTF8(nodeItem_->name().c_str());
    return juce::String(modified_ ? "*" : "") + name + " - " + kTitleSuffix;
}

void LuaScriptingComponent::updateTitle() {
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>()) window->setName(titleText());
}

void LuaScriptingComponent::markEdited() {
    // The listener calls this for each insertion and deletion; only the first one after modified_
    // was cleared has to touch the window title.
    if (modified_) return;
    modified_ = true;
    updateTitle();
}

void LuaScriptingComponent::codeDocumentTextInserted(const juce::String&, int) { markEdited(); }
void LuaScriptingComponent::codeDocumentTextDeleted(int, int) { markEdited(); }

// Loading the content also clears the undo history, so undo cannot bring back the previous script.
// It fires the document listener and so can set modified_; callers clear the flag afterwards, not
// before.
void LuaScriptingComponent::replaceScriptText(const juce::String& text) {
    scriptView_.loadContent(text);
}

// ---- loading

void LuaScriptingComponent::releaseNodeItem() {
    // The item is not owned, only observed. Observation has to end while the pointer is still
    // known, so nodeItem_ is cleared last.
    if (nodeItem_ == nullptr) return;
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObservingItem(nodeItem_, this);
    nodeItem_ = nullptr;
}

// Makes the text one without an origin: file and node item are both forgotten. A caller that has
// an origin sets scriptFile_ or nodeItem_ after this call, since setting it before would be undone
// here.
void LuaScriptingComponent::setScriptText(const juce::String& text, bool reloadEnabled) {
    scriptFile_.clear();
    releaseNodeItem();
    replaceScriptText(text);
    modified_ = false;
    updateTitle();
    setItemEnabled(kLuaItemReload, reloadEnabled);
}

bool LuaScriptingComponent::loadScriptFile(const juce::File& file) {
    juce::String text;
    // The file is read before any state changes, so a failure leaves the current script, its
    // origin and its edits as they are.
    if (!readScriptText(file, text)) {
        showMessageBox("Open error", "Could not read script: '" + file.getFullPathName().toStdString() + "'", this,
                       MESSAGE_BOX_WARNING);
        return false;
    }
    setScriptText(text, true);
    scriptFile_ = FileName(file.getFullPathName().toStdString());
    // setScriptText has already set the title, but without the path, which is known only now.
    updateTitle();
    return true;
}

void LuaScriptingComponent::loadNodeItemScript(NodeItem* item) {
    // Asking again for the item already being edited keeps the text and its unsaved edits.
    if (item == nullptr || item == nodeItem_) return;
    setScriptText(scriptItemAttributeText(*item, A_SCRIPT), true);
    // An item with a package keeps scriptFile_ empty, which leads saveScript to the package check
    // instead of to a file.
    if (scriptItemAttributeText(*item, A_PACKAGE).isEmpty())
        scriptFile_ = FileName(item->getAttributeValue<std::string>(A_FILENAME));
    nodeItem_ = item;
    if (ChangeManager* changes = AppServices::changeManager()) changes->observeItem(item, this, ITEM_DELETE, nullptr);
    updateTitle();
}

void LuaScriptingComponent::onNodeItemChange(const ChangeEvent& event, void*) {
    // Only the deletion of the item being edited matters; events for an item released earlier are
    // ignored.
    if (event.type != ITEM_DELETE || event.item != nodeItem_ || nodeItem_ == nullptr) return;
    // The flag is cleared first so that askToSaveChanges in newScript returns true without a
    // question, and the editor is emptied and lets go of the item in any case.
    modified_ = false;
    updateTitle();
    newScript();
}

juce::File LuaScriptingComponent::scriptJuceFile() const {
    if (scriptFile_.isEmpty()) return {};
    return scriptFile_.toJuceFile();  // logs for a name that is not absolute
}

// ---- questions and the file operations

bool LuaScriptingComponent::askToSaveChanges(const juce::String& title) {
    // True means that the caller may drop the text. After Yes the answer is that of saveScript, so
    // a cancelled file chooser or a failed write stops the caller just as Cancel does.
    if (!modified_) return true;
    switch (showYesNoCancelBox(title.toStdString(), kSaveQuestion, ANSWER_CANCEL, this, "Yes", "No", "Cancel")) {
        case ANSWER_YES: return saveScript();
        case ANSWER_NO: return true;
        default: return false;
    }
}

void LuaScriptingComponent::newScript() {
    if (!askToSaveChanges("New Script")) return;
    scriptFile_.clear();
    releaseNodeItem();
    replaceScriptText({});
    // This must come after replaceScriptText, whose change to the document may have set the flag
    // again.
    modified_ = false;
    updateTitle();
    setItemEnabled(kLuaItemReload, false);
}

void LuaScriptingComponent::openScript() {
    if (!askToSaveChanges("Open Script")) return;
    juce::File file;
    if (browseForLuaScript("Select Lua Script", false, file)) loadScriptFile(file);
}

bool LuaScriptingComponent::writeScriptTo(const juce::File& file) {
    const std::string path = file.getFullPathName().toStdString();
    const std::string bytes = scriptDocument_.getAllContent().toStdString();
    ReplacingFile out(path);
    // The chain stops at the first failure, so commit is not reached after a failed write. Callers
    // keep modified_ set when this returns false.
    if (!out.ok() || !out.write(bytes.data(), bytes.size()) || !out.commit()) {
        showMessageBox("Save error", "Could not save script: '" + path + "'", this, MESSAGE_BOX_WARNING);
        return false;
    }
    return true;
}

bool LuaScriptingComponent::saveScript() {
    // Picks the target by origin. With /tmp/a.lua the file is written; with a relative a.lua or no
    // name the text goes into the node item's A_SCRIPT, or to saveScriptAs when there is no item
    // either. A node item with a package is refused, and the text stays marked as edited.
    if (scriptFile_.isAbsolute()) {
        if (!writeScriptTo(scriptFile_.toJuceFile())) return false;
        // The script of this item lies in the file just written, so the item is told through
        // A_RELOAD instead of being given the text.
        if (nodeItem_ != nullptr) nodeItem_->setAttributeValue(A_RELOAD, true);
    } else {
        if (!scriptFile_.isEmpty()) scriptJuceFile();  // a relative name is no file: logged, then as none
        // saveScriptAs updates the flag, the title and the Reload item itself, so nothing is left
        // to do here.
        if (nodeItem_ == nullptr) return saveScriptAs();
        if (!scriptItemAttributeText(*nodeItem_, A_PACKAGE).isEmpty()) {
            showMessageBox("Save node item script", "Node items can't be saved directly to ", this, MESSAGE_BOX_INFO);
            return false;
        }
        nodeItem_->setAttributeValue(A_SCRIPT, scriptDocument_.getAllContent().toStdString());
    }
    modified_ = false;
    updateTitle();
    setItemEnabled(kLuaItemReload, true);
    return true;
}

bool LuaScriptingComponent::saveScriptAs() {
    juce::File file;
    if (!browseForLuaScript("Save Lua Script", true, file)) return false;
    if (!writeScriptTo(file)) return false;
    // The new name is taken over only after a successful write; a cancelled chooser or a failed
    // write keeps the old origin.
    scriptFile_ = FileName(file.getFullPathName().toStdString());
    if (nodeItem_ != nullptr) {
        // Clearing the package goes with setting the file name: loadNodeItemScript uses A_FILENAME
        // only when A_PACKAGE is empty. Both are set before evaluate, so the item is evaluated
        // with the new origin.
        nodeItem_->setAttributeValue(A_PACKAGE, std::string());
        nodeItem_->setAttributeValue(A_FILENAME, scriptFile_.getFullString());
        nodeItem_->evaluate(true, true);
    }
    modified_ = false;
    updateTitle();
    setItemEnabled(kLuaItemReload, true);
    return true;
}

void LuaScriptingComponent::reloadScript() {
    // Yes saves the edits first and then reads them back, No replaces them with the stored text,
    // and Cancel leaves the editor as it is.
    if (!askToSaveChanges("Reload Script")) return;
    juce::String text;
    // The file comes before the node item here as in saveScript, so an item whose script lies in a
    // file is reloaded from the file, not from A_SCRIPT.
    if (!scriptFile_.isEmpty()) {
        const juce::File file = scriptJuceFile();
        if (file == juce::File()) return;
        // The text is read into a local variable, so a failed read does not empty the editor.
        if (!readScriptText(file, text)) {
            showMessageBox("Open error", "Could not read script: '" + scriptFile_.getFullString() + "'", this,
                           MESSAGE_BOX_WARNING);
            return;
        }
    } else if (nodeItem_ != nullptr) {
        text = scriptItemAttributeText(*nodeItem_, A_SCRIPT);
    } else {
        return;
    }
    replaceScriptText(text);
    modified_ = false;
    updateTitle();
}

// ---- running

void LuaScriptingComponent::executeScript() {
    // Without a node item the text runs straight from the editor, unsaved edits included, and is
    // not saved first.
    if (nodeItem_ == nullptr) {
        runScriptText(scriptDocument_.getAllContent());
        return;
    }
    // The node item runs its own stored script and not the editor's text, so edits have to be
    // stored before it is evaluated.
    if (modified_) saveScript();
    if (nodeItem_ == nullptr) return;  // deleted while a box was open
    nodeItem_->setAttributeValue(A_EXECUTE, kScriptExecuteAgain);
    nodeItem_->evaluate(true, true);
}

void LuaScriptingComponent::appendOutput(const juce::String& text) {
    outputDocument_.insertText(outputDocument_.getNumCharacters(), text);
    outputView_.moveCaretTo(juce::CodeDocument::Position(outputDocument_, std::max(0, outputDocument_.getNumLines() - 1), 0),
                            false);
}

// runScriptText passes this object to the script manager, so the script's output arrives here
// during the run, one line break added per call.
void LuaScriptingComponent::print(const std::string& text) { appendOutput(juce::String::fromUTF8(text.c_str()) + "\n"); }

void LuaScriptingComponent::runScriptText(const juce::String& text) {
    // Set before anything else, so that keyPressed swallows the command keys until the run is
    // over.
    running_ = true;
    projectWorkspace().setWorkspaceEnabled(false);
    scriptView_.setEnabled(false);
    setAllItemsEnabled(false);
    // Stop has to be enabled after all items were disabled, otherwise it would be switched off
    // with them.
    setItemEnabled(kLuaItemStop, true);

    outputDocument_.replaceAllContent({});
    // A script from /tmp/a.lua runs as a.lua with /tmp as its folder; text without a file runs as
    // "Script" with an empty folder.
    const std::string chunkName = scriptFile_.isEmpty() ? std::string("Script") : scriptFile_.getFileString();
    const FileName folder = scriptFile_.isEmpty() ? FileName() : scriptFile_.getParent();

    std::string error;
    int errorLine = 0;
    bool succeeded = false;
    if (ScriptManager* manager = veltraApp.scriptManager)
        succeeded = manager->runScript(text.toStdString(), chunkName, folder, nullptr, this, error, errorLine);
    else
        error = UnavailableScriptManager::kErrorText;
    appendOutput(juce::String::fromUTF8(error.c_str()));
    if (!succeeded) selectErrorLine(errorLine - 1);

    setAllItemsEnabled(true);
    scriptView_.setEnabled(true);
    projectWorkspace().setWorkspaceEnabled(true);
    // Enabling all items has also switched on Stop and Reload, so both are corrected afterwards.
    // Reload stays off for text without a file or node item, such as a built-in script from the
    // menu.
    setItemEnabled(kLuaItemStop, false);
    setItemEnabled(kLuaItemReload, !scriptFile_.isEmpty() || nodeItem_ != nullptr);
    running_ = false;
}

void LuaScriptingComponent::selectErrorLine(int line) {
    const int last = std::max(0, scriptDocument_.getNumLines() - 1);
    // In a script of 10 lines the valid indices are 0 to 9, so -1 becomes 0 and 24 becomes 9. An
    // empty document gives 0 for both bounds, which keeps clamp's range valid.
    line = std::clamp(line, 0, last);
    const juce::CodeDocument::Position start(scriptDocument_, line, 0);
    // The end of the line's text, before its line break.
    const juce::String lineText = scriptDocument_.getLine(line).trimCharactersAtEnd("\r\n");
    const juce::CodeDocument::Position end(scriptDocument_, line, lineText.length());
    // The first move drops any selection and sets its start; the second, with true, extends the
    // selection to the end of the line.
    scriptView_.moveCaretTo(start, false);
    scriptView_.moveCaretTo(end, true);
    scriptView_.scrollToKeepCaretOnScreen();
}

// ---- keys and drops

bool LuaScriptingComponent::keyPressed(const juce::KeyPress& key) {
    const juce::ModifierKeys modifiers = key.getModifiers();
    // The command modifier is Cmd on macOS and Ctrl elsewhere. Returning false lets other
    // components handle the key.
    if (!modifiers.isCommandDown()) return false;
    // The key code names the letter; with the control key down the text character may be a control code.
    juce::juce_wchar c = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
    // A key code that is no letter falls back to the typed character.
    if (!juce::CharacterFunctions::isLetter(c)) c = juce::CharacterFunctions::toUpperCase(key.getTextCharacter());
    // This is tested before running_, so that other shortcuts, such as copy, are passed on even
    // during a run.
    if (c != 'E' && c != 'N' && c != 'O' && c != 'R' && c != 'S') return false;
    // While a script runs the command keys are consumed and do nothing: no operation re-enters the run.
    if (running_) return true;
    switch (c) {
        case 'E': executeScript(); break;
        case 'N': newScript(); break;
        case 'O': openScript(); break;
        case 'R': reloadScript(); break;
        default:
            // Shift makes a difference only for S; with the other letters it is ignored.
            if (modifiers.isShiftDown())
                saveScriptAs();
            else
                saveScript();
            break;
    }
    return true;
}

bool LuaScriptingComponent::isInterestedInFileDrag(const juce::StringArray& files) {
    // The extension is compared without case, so a.LUA is accepted, while two files at once are
    // refused.
    return files.size() == 1 && juce::File(files[0]).getFileExtension().equalsIgnoreCase(".lua");
}

void LuaScriptingComponent::filesDropped(const juce::StringArray& files, int, int) {
    if (!isInterestedInFileDrag(files)) return;
    const juce::File file(files[0]);
    if (askToSaveChanges("Open " + file.getFullPathName())) loadScriptFile(file);
}

// ---- the script menu

juce::PopupMenu LuaScriptingComponent::createScriptMenu() const {
    juce::PopupMenu menu;
    ScriptManager* manager = veltraApp.scriptManager;
    if (manager == nullptr) return menu;
    const std::vector<ScriptEntry>& scripts = manager->scripts();
    // The script list starts with the built-in scripts. The count is capped at the list's size, so
    // that the first loop cannot run past its end.
    const int builtins = static_cast<int>(std::min<uint64_t>(manager->builtinScriptCount(), scripts.size()));
    const int count = static_cast<int>(scripts.size());
    // Item ids start at 1 because the menu returns 0 when it is dismissed. With 2 built-in
    // scripts, 3 others and 2 modules the ids are 1 to 2, 3 to 5 and 6 to 7; loadScriptMenuEntry
    // reverses this numbering, so the two must change together.
    for (int i = 0; i < builtins; ++i) menu.addItem(i + 1, juce::String::fromUTF8(scripts[size_t(i)].name.c_str()));
    if (count > builtins) {
        menu.addSeparator();
        for (int i = builtins; i < count; ++i)
            menu.addItem(i + 1, juce::String::fromUTF8(scripts[size_t(i)].name.c_str()));
    }
    menu.addSeparator();
    juce::PopupMenu modules;
    const std::vector<ScriptEntry>& moduleScripts = manager->moduleScripts();
    for (size_t i = 0; i < moduleScripts.size(); ++i)
        modules.addItem(count + static_cast<int>(i) + 1, juce::String::fromUTF8(moduleScripts[i].name.c_str()));
    menu.addSubMenu("Include modules", modules);
    return menu;
}

void LuaScriptingComponent::showScriptMenu() {
    juce::Component* target = toolbarItem(kLuaItemInspect);
    // The menu is asynchronous and may outlive the editor; the safe pointer then turns null and
    // the choice is dropped.
    juce::Component::SafePointer<LuaScriptingComponent> self(this);
    createScriptMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target), [self](int id) {
        if (self != nullptr && id != 0) self->loadScriptMenuEntry(id);
    });
}

void LuaScriptingComponent::loadScriptMenuEntry(int menuId) {
    ScriptManager* manager = veltraApp.scriptManager;
    if (manager == nullptr || menuId <= 0) return;
    const std::vector<ScriptEntry>& scripts = manager->scripts();
    const std::vector<ScriptEntry>& modules = manager->moduleScripts();
    // Reverses the numbering of createScriptMenu: with 5 scripts, id 6 gives index 5, which is
    // module 0.
    const size_t index = static_cast<size_t>(menuId - 1);
    const size_t builtins = std::min<size_t>(manager->builtinScriptCount(), scripts.size());
    // The lists are fetched anew after the menu was shown, so the id is checked against their
    // present sizes, and before the user is asked about edits.
    if (index >= scripts.size() + modules.size()) return;
    if (!askToSaveChanges("Load Veltra Script in Editor")) return;
    // Built-in scripts and modules are taken from memory by pointer and length, so the text needs
    // no terminating zero; the other scripts are read from their files.
    const auto sourceOf = [](const ScriptEntry& entry) {
        return juce::String::fromUTF8(reinterpret_cast<const char*>(entry.sourceData), static_cast<int>(entry.sourceSize));
    };
    if (index < builtins)
        setScriptText(sourceOf(scripts[index]), false);
    else if (index < scripts.size())
        loadScriptFile(scripts[index].file.toJuceFile());
    else
        setScriptText(sourceOf(modules[index - scripts.size()]), false);
}

// ---- the chooser

bool browseForLuaScript(const juce::String& title, bool saveMode, juce::File& chosen) {
    VeltraFileChooser* chooser = installedVeltraFileChooser();
    // Without an installed chooser the result is the same as a cancelled one: false, with chosen
    // left untouched.
    if (chooser == nullptr) return false;
    VeltraFileChooserRequest request;
    request.title = title.toStdString();
    request.wildcards = "*.lua";
    request.mode = saveMode ? VeltraFileChooserRequest::SAVE : VeltraFileChooserRequest::OPEN;
    request.warnAboutOverwriting = saveMode;
    request.start = FileName(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName().toStdString());
    const FileName scriptFolder = userScriptDirectory();
    // The user's script folder is preferred, but only if it exists; otherwise the chooser starts
    // in the documents folder.
    if (scriptFolder.isAbsolute() && scriptFolder.existsAsDirectory()) request.start = scriptFolder;
    FileName answer = chooser->show(request);
    if (answer.isEmpty() || !answer.isAbsolute()) return false;
    // Only a name to save under is given the suffix; when opening, the name has to stay that of
    // the chosen file.
    if (saveMode && answer.getSuffix(true) != ".lua") answer.setSuffix(".lua");
    chosen = answer.toJuceFile();
    return true;
}

}  // namespace Veltra
