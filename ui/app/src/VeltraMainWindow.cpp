// The main window: construction and destruction, the current project's workspace and title, shortcuts and
// keys, script runs, layout files, the search box, file drops and closing.
#include "uiapp/VeltraMainWindow.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/ConsoleScriptListener.h"

#include "app/CCommandInfo.h"
#include "app/FileImport.h"
#include "app/Module.h"
#include "app/ModuleRegistry.h"
#include "app/ScriptManager.h"
#include "app/ShortcutKeyPress.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "foundation/LogDiversion.h"
#include "foundation/MessageBox.h"
#include "foundation/RegularFile.h"
#include "foundation/ReplacingFile.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "scripting/LuaApiBrowser.h"
#include "scripting/LuaScriptingWindow.h"
#include "uiapp/VeltraMainComponent.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/SearchBox.h"
#include "workspace/LayoutReadBudget.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "widgets/ScriptStatusItem.h"
#include "widgets/StatusBarView.h"
#include "workspace/WorkPaneComponent.h"
#include "workspace/WorkPaneModule.h"
#include "workspace/WorkspaceWindow.h"

namespace Veltra {

namespace {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;
constexpr int kMaximumSize = 16000;
constexpr int kScriptStartMilliseconds = 200;
constexpr int kSavedMessageMilliseconds = 5000;
constexpr const char* kWindowDefaultLayout = "default.vll";
constexpr uint8_t kFromTheLeft = 1;

// The commands the window handles as a shortcut handler, in the command table's order.
const std::vector<int> kWindowCommandIds = {1,  2,  3,  4,  5,  6,  7,  8,  10, 18, 20, 19, 107, 94, 95, 96,
                                            114, 97, 27, 90, 91, 92, 93, 26, 28, 29, 13, 14, 12,  15, 16, 17};

// Null when there is no manager or it is of another type, so callers test the result before use.
ApplicationProjectManager* windowProjects() {
    return dynamic_cast<ApplicationProjectManager*>(veltraApp.projectManager);
}

// A text attribute of the local preferences; empty when there are none.
FileName windowLayoutsFolder() {
    Node* preferences = veltraApp.localPreferences();
    return preferences != nullptr ? FileName(preferences->getAttributeValue<std::string>(A_WORKSPACE_LAYOUTS_DIR))
                                  : FileName();
}

}  // namespace

VeltraMainWindow::VeltraMainWindow(bool quiet)
    : juce::DocumentWindow("VeltraRender", getAppLookAndFeel().getBackgroundColour(), juce::DocumentWindow::allButtons,
                           true),
      quiet_(quiet) {
    // Kept as a plain pointer for the window's methods; setContentOwned() below hands the
    // ownership to the window.
    mainComponent_ = new VeltraMainComponent();
    setSize(kWindowWidth, kWindowHeight);
    setVisible(true);
    centreWithSize(kWindowWidth, kWindowHeight);
    setResizable(true, false);
    setResizeLimits(kMinimumWidth, kMinimumHeight, kMaximumSize, kMaximumSize);
    AppLookAndFeel::prepareWindow(*this, true);
    if (quiet_)
        setMinimised(true);
    else
        setFullScreen(true);

    addKeyListener(this);
    // The false keeps the window's size instead of fitting it to the content, which has no size
    // yet; the next line then fits the content to the window.
    setContentOwned(mainComponent_, false);
    mainComponent_->setBounds(getLocalBounds());
    // The window's own menu bar above the content: this platform has no global one.
    setMenuBar(this);

    if (ApplicationProjectManager* projects = windowProjects()) projects->addListener(this);
    // Listening reports later changes only, so this first call builds the workspace and takes up a
    // project that is already open.
    currentProjectChanged();

    commandIds_ = kWindowCommandIds;
    scanLayoutFolder();
    // Comes after commandIds_ is filled, because canHandleCommand() answers from that list as soon
    // as the router asks.
    if (veltraApp.shortcutRouter != nullptr) veltraApp.shortcutRouter->addHandler(this);
    // A quiet start leaves the keyboard to whatever had it; the start-up's focus step is skipped too.
    if (quiet_ && hasKeyboardFocus(true)) giveAwayKeyboardFocus();
}

VeltraMainWindow::~VeltraMainWindow() {
    // Taken off the router first, so that no command is routed to a window that is being taken
    // down.
    if (veltraApp.shortcutRouter != nullptr) veltraApp.shortcutRouter->removeHandler(this);
    // The Lua API browser and the script editor go with the window, the editor without a question.
    closeLuaApiBrowser();
    scriptEditor::closeLuaScriptEditor();
    // The remembered pointer is compared before it is used: if the manager now has another
    // project, the remembered one may be gone and is not touched.
    if (listenedProject_ != nullptr && windowProjects() != nullptr &&
        windowProjects()->applicationProject() == listenedProject_)
        listenedProject_->removeListener(this);
    listenedProject_ = nullptr;
    if (ApplicationProjectManager* projects = windowProjects()) projects->removeListener(this);
    // The window is its own menu model, so the menu bar has to let go of it while it is still
    // whole.
    setMenuBar(nullptr);
    searchBox_.reset();
    removeKeyListener(this);
    // Deletes the owned main component with its workspace and status bar; mainComponent_ must not
    // be used after this.
    clearContentComponent();
}

ProjectWorkspace* VeltraMainWindow::projectWorkspace() { return mainComponent_->workspace(); }

StatusBarComponent* VeltraMainWindow::statusBar() { return &mainComponent_->statusBar(); }

void VeltraMainWindow::setWorkspaceEnabled(bool enabled) {
    // The flag also gates handleCommand(), keyPressed() and closeButtonPressed(), so while it is
    // false shortcuts, scripts and closing are ignored as well.
    workspaceEnabled_ = enabled;
    if (ProjectWorkspaceComponent* workspace = mainComponent_->workspace()) workspace->setWorkspaceEnabled(enabled);
    // The bar stays enabled in both cases, since it holds the status item of a script that runs
    // while the workspace is disabled.
    mainComponent_->statusBar().setEnabled(true);
}

// ---- the current project

void VeltraMainWindow::projectChanged() { currentProjectChanged(); }

void VeltraMainWindow::currentProjectChanged() {
    // Every project change starts from a new workspace, and the default layout is then loaded into
    // it; this must come first because loadDefaultLayout() uses the workspace without a null
    // check.
    mainComponent_->createWorkspace();
    loadDefaultLayout();
    ApplicationProjectManager* projects = windowProjects();
    ApplicationProject* project = projects != nullptr ? projects->applicationProject() : nullptr;
    // The project told before is still alive while the listeners hear of its successor.
    if (listenedProject_ != nullptr && listenedProject_ != project) listenedProject_->removeListener(this);
    // Cleared before the new project is looked at, so that without a project no old pointer
    // remains for the destructor to compare.
    listenedProject_ = nullptr;
    if (project != nullptr) {
        updateTitle(project->fileName(), false);
        project->addListener(this);
        listenedProject_ = project;
    } else {
        updateTitle(FileName(), false);
    }
    menuItemsChanged();
}

void VeltraMainWindow::loadDefaultLayout() {
    const FileName folder = windowLayoutsFolder();
    // juce::File needs an absolute path; any other folder setting is passed over without a
    // message, as is a missing file below.
    if (!folder.isAbsolute()) return;
    const juce::File file = juce::File(folder.getFullString()).getChildFile(kWindowDefaultLayout);
    if (!file.existsAsFile()) return;
    // A file that does not load leaves the built-in layout.
    if (!mainComponent_->workspace()->loadLayoutFile(file.getFullPathName().toStdString()))
        logError("The default layout '%s' could not be read; the built-in layout is used.",
                 file.getFullPathName().toRawUTF8());
}

void VeltraMainWindow::restoreLayout(const FileName& file) {
    ProjectWorkspaceComponent* workspace = mainComponent_->workspace();
    if (workspace == nullptr || file.isEmpty()) return;
    const std::string path = file.getFullString();
    // The size limit is handed over at opening, so an oversized file ends up in the failure branch
    // with the reader's own reason.
    RegularFile layout(path, LayoutReadBudget::kMaxFileBytes);
    // No file: no run has quit with a window yet.
    if (layout.isMissing()) return;
    std::string reason;
    std::string text;
    if (!layout.isOpen() || !layout.readAll(text)) {
        reason = layout.reason();
    } else {
        // Collects what loading logs, so that a failure gives one message with its cause. The
        // block ends the diversion before the logError() below, which would otherwise be caught by
        // it too.
        LogDiversion diversion;
        if (workspace->loadLayout(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())))) {
            diversion.release();
            return;
        }
        // The first line is taken as the cause; it is copied into reason because the diversion's
        // lines end with this block.
        reason = diversion.lines().empty() ? std::string("not a workspace layout") : diversion.lines().front().text;
    }
    logError("The window layout '%s' could not be read (%s); the default layout is used.", path.c_str(),
             reason.c_str());
}

bool VeltraMainWindow::keepLayout(const FileName& file) {
    ProjectWorkspaceComponent* workspace = mainComponent_->workspace();
    // Nothing to keep counts as success; false is returned only when a write was tried and failed.
    if (workspace == nullptr || file.isEmpty()) return true;
    const std::filesystem::path path(file.getFullString());
    const std::string text = workspace->writeLayout().toStdString();
    std::error_code failure;
    // The error code is tested rather than the return value, which is also false when the folder
    // already exists.
    std::filesystem::create_directories(path.parent_path(), failure);
    ReplacingFile out(path.string());
    // Evaluated from left to right, so commit() is reached only after the whole text was written;
    // any earlier failure leaves an existing layout file in place.
    if (!failure && out.ok() && out.write(text.data(), text.size()) && out.commit()) return true;
    logError("The window layout could not be saved to '%s'.", path.c_str());
    return false;
}

void VeltraMainWindow::projectChanged(ApplicationProject& project) {
    // Called by the listened project on its own changes, unlike the overload without arguments,
    // which reports a change of project and rebuilds the workspace.
    updateTitle(project.fileName(), project.isModified());
}

void VeltraMainWindow::projectSaved(ApplicationProject& project) {
    updateTitle(project.fileName(), project.isModified());
    mainComponent_->statusBar().showMessage("Project saved", kSavedMessageMilliseconds);
}

void VeltraMainWindow::updateTitle(const FileName& file, bool modified) {
    std::string name = file.getFullString();
    if (name.empty()) name = "Unsaved project";
    const std::string title = (modified ? "*" : "") + name + " - " + applicationDisplayName();
    setName(juce::String::fromUTF8(title.c_str()));
}

// ---- commands and keys

bool VeltraMainWindow::canHandleCommand(int32_t commandId) {
    // The fixed list is tried first. For other ids the registry is asked, and an id it does not
    // know gives null through the cast, hence false.
    if (std::find(commandIds_.begin(), commandIds_.end(), commandId) != commandIds_.end()) return true;
    // The plug-ins' commands are the window's too, wherever the mouse is.
    return dynamic_cast<const CCommandInfo*>(veltraApp.moduleRegistry().findModuleInfo(commandId)) != nullptr;
}

void VeltraMainWindow::modulesDisabled(const std::vector<int32_t>& moduleIds) {
    if (ProjectWorkspaceComponent* workspace = mainComponent_->workspace()) {
        for (int32_t id : moduleIds) {
            std::vector<WorkPaneModule*> modules;
            // Searched anew for each id, so that modules which went with an earlier id's panes are
            // not found again.
            workspace->findModules(id, modules);
            for (WorkPaneModule* module : modules) {
                auto* pane = module->findParentComponentOfClass<WorkPaneComponent>();
                if (pane == nullptr) continue;
                // A pane of its own window goes with the window; a docked one closes when it is not the last.
                WorkspaceWindow* window = nullptr;
                for (const RefPtr<WorkspaceWindow>& each : workspace->windows())
                    if (each->layout() == workspace->findPaneContainer(pane)) window = each.get();
                // The closing waits until the search over windows() is done, because taking a
                // window out would change the list being walked.
                if (window != nullptr) {
                    // This reference keeps the window alive until takeWindowOut() has returned,
                    // even when the workspace drops its own.
                    const RefPtr<WorkspaceWindow> held(window);
                    workspace->takeWindowOut(window);
                } else {
                    workspace->handlePaneMenuResult(pane, kPaneClose);
                }
            }
        }
    }
    menuItemsChanged();
}

void VeltraMainWindow::handleCommand(int32_t commandId) {
    if (workspaceEnabled_) veltraApp.executeCommand(commandId);
}

bool VeltraMainWindow::keyPressed(const juce::KeyPress& key, juce::Component*) {
    // Returning false here and below leaves the key unhandled, so the toolkit may offer it to
    // other components.
    if (!workspaceEnabled_) return false;
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    // The toolkit may report the letter in either case, so both codes are accepted. This test
    // comes before the scripts' keys, so a script bound to the same press is not reached.
    if (mods.isCommandDown() && (code == 'f' || code == 'F')) {
        openSearchBox();
        return true;
    }
    if (veltraApp.scriptManager == nullptr) return false;
    ShortcutKeyPress press;
    // Letters are compared in upper case: "g", code 103, becomes 71. Codes outside 0 to 255, such
    // as those of special keys, pass unchanged, as std::toupper is not defined for them.
    press.keyCode = code >= 0 && code < 256 ? std::toupper(code) : code;
    press.modifiers = (mods.isShiftDown() ? ShortcutKeyPress::kShift : 0) |
                      (mods.isCtrlDown() ? ShortcutKeyPress::kCtrl : 0) |
                      (mods.isAltDown() ? ShortcutKeyPress::kAlt : 0);
    size_t index = 0;
    if (!veltraApp.scriptManager->findScriptForKeyPress(press, index)) return false;
    runScript(index);
    return true;
}

// ---- scripts

void VeltraMainWindow::runScript(uint64_t index) {
    ScriptManager* scripts = veltraApp.scriptManager;
    if (scripts == nullptr || index >= scripts->scripts().size()) {
        logError("no script at index %llu", static_cast<unsigned long long>(index));
        return;
    }
    // Must come before the dispatch loop below: events handled there could otherwise start a
    // second script or close the window in the middle of this one.
    setWorkspaceEnabled(false);
    const ScriptEntry entry = scripts->scripts()[index];
    StatusBarView& bar = mainComponent_->statusBar();
    auto item = std::make_unique<ScriptStatusItem>(entry.name.c_str(), *scripts);
    // The bar gets a plain pointer while this function keeps the ownership, so the item has to be
    // removed from the bar before it is destroyed.
    bar.addItem(item.get(), kFromTheLeft);
    // Runs the message loop for 200 ms so that the status item and the disabled workspace are
    // drawn before the script takes over the thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(kScriptStartMilliseconds);
    // Noted before the run, so runLastScript() can repeat a script that failed.
    lastScriptIndex_ = static_cast<int64_t>(index);
    // Returns at once; while the item is modal, the toolkit keeps mouse and keyboard input from
    // the other components, and the item itself stays usable.
    item->enterModalState(false);
    std::string error;
    if (!scripts->runUserScript(index, item.get(), error))
        juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::InfoIcon, "Script error",
                                          juce::String::fromUTF8(error.c_str()), {}, this);
    // Undone in reverse order after success and failure alike; the workspace is enabled last, when
    // no trace of the run is left in the bar.
    item->exitModalState(0);
    bar.removeItem(item.get());
    item.reset();
    setWorkspaceEnabled(true);
}

bool VeltraMainWindow::runCommandLineScript(ScriptManager& scripts, const std::string& file,
                                            const std::vector<std::string>& arguments, std::string& error,
                                            int& result) {
    // Unlike runScript(), this leaves the workspace enabled, does not note the script for
    // runLastScript() and hands the error to the caller instead of showing a box.
    StatusBarView& bar = mainComponent_->statusBar();
    auto item = std::make_unique<ScriptStatusItem>(file.c_str(), scripts);
    bar.addItem(item.get(), kFromTheLeft);
    item->enterModalState(false);
    // A script started from the command line prints to the terminal too; its status shows in the item.
    ConsoleScriptListener console(item.get());
    const bool succeeded = scripts.runScriptFile(file, arguments, &console, error, result);
    item->exitModalState(0);
    bar.removeItem(item.get());
    return succeeded;
}

void VeltraMainWindow::runLastScript() {
    // The value -1 means there is no script to repeat. If the script list has shrunk since the
    // last run, runScript() rejects the index with a log message.
    if (lastScriptIndex_ != -1) runScript(static_cast<uint64_t>(lastScriptIndex_));
}

// ---- layouts

void VeltraMainWindow::scanLayoutFolder() {
    layoutFiles_.clear();
    const FileName folder = windowLayoutsFolder();
    if (!folder.isAbsolute()) return;
    std::error_code failure;
    // With an error code, a folder that cannot be opened yields an empty range instead of an
    // exception, so the list just stays empty.
    for (const auto& item : std::filesystem::directory_iterator(folder.getFullString(), failure)) {
        const std::string name = item.path().filename().string();
        if (name.empty() || name.front() == '.' || !item.is_regular_file(failure)) continue;
        // The suffix is compared exactly, so "Wide.VLL" is left out.
        if (item.path().extension() != ".vll") continue;
        layoutFiles_.emplace_back(item.path().string());
    }
    // Directory order is unspecified, and loadLayoutFile() takes positions in this list. Names
    // compare by character code, so "Wide.vll" comes before "compact.vll".
    std::sort(layoutFiles_.begin(), layoutFiles_.end(), [](const FileName& a, const FileName& b) {
        return std::filesystem::path(a.getFullString()).filename().string() <
               std::filesystem::path(b.getFullString()).filename().string();
    });
}

void VeltraMainWindow::loadLayoutFile(size_t index) {
    // The index refers to the latest scan; a rescan can move files to other positions, so indexes
    // should not be kept across one.
    if (index >= layoutFiles_.size()) {
        logError("Invalid workspace layout file index");
        return;
    }
    ProjectWorkspaceComponent* workspace = mainComponent_->workspace();
    if (workspace == nullptr || !workspace->loadLayoutFile(layoutFiles_[index].getFullString()))
        showMessageBox("Invalid layout file", "Failed to parse layout file.", nullptr, MESSAGE_BOX_WARNING);
}

// ---- search box

void VeltraMainWindow::openSearchBox() {
    // Holds plain pointers to indexes that belong to the project and the script manager; whichever
    // is absent is left out, and the box opens even with an empty list.
    std::vector<SearchIndex*> indexes;
    if (ApplicationProjectManager* projects = windowProjects())
        if (ApplicationProject* project = projects->applicationProject()) indexes.push_back(&project->searchIndex());
    if (veltraApp.scriptManager != nullptr)
        if (SearchIndex* scripts = veltraApp.scriptManager->searchIndex()) indexes.push_back(scripts);
    // An open box is closed first, so pressing the shortcut again starts with a fresh one.
    searchBox_.reset();
    searchBox_ = SearchBox::createWithIndexes(std::move(indexes));
    searchBox_->setSize(std::min(getWidth(), kSearchBoxSize), std::min(getHeight(), kSearchBoxSize));
    searchBox_->setListener(this);
    // Makes the box a desktop window of its own, which is why resized() centres it in screen
    // coordinates.
    searchBox_->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    searchBox_->setVisible(true);
    // Called for its centring step, which needs the box's size from above.
    resized();
    // Comes last because the toolkit gives keyboard focus only to a component that is showing.
    searchBox_->editor().grabKeyboardFocus();
}

void VeltraMainWindow::resized() {
    juce::DocumentWindow::resized();
    // The toolkit also calls this while the window is being built and whenever no search is open,
    // so the box may be null.
    if (searchBox_ != nullptr) searchBox_->setCentrePosition(getScreenBounds().getCentre());
}

void VeltraMainWindow::searchResultChosen(RefPtr<SearchIndexEntry> entry) {
    // The entry is held by value, so it outlives the box's results while activate() runs; a null
    // entry just closes the box.
    if (entry) entry->activate();
    searchBox_.reset();
}

void VeltraMainWindow::searchCancelled() { searchBox_.reset(); }

// ---- file drops

bool VeltraMainWindow::isInterestedInFileDrag(const juce::StringArray& files) {
    // Exactly one file is accepted, with its suffix in any case: "Scene.VLS" will do, two scenes
    // together will not.
    return files.size() == 1 && (files[0].endsWithIgnoreCase(".vls") || files[0].endsWithIgnoreCase(".tarq"));
}

void VeltraMainWindow::filesDropped(const juce::StringArray& files, int, int) {
    if (files.size() != 1) return;
    RefPtr<VlmFileDropMessage> message(new VlmFileDropMessage(this, files[0].toStdString()));
    // Delivered from the message loop, after the drop callback has returned; the lambda's copy of
    // the reference keeps the message alive until then.
    juce::MessageManager::callAsync([message] { message->deliver(); });
}

// ---- closing

void VeltraMainWindow::closeButtonPressed() {
    // Closing is ignored while the workspace is disabled, as during runScript(), whose frame still
    // uses this window.
    if (!workspaceEnabled_) return;
    // The script editor is asked before the application, and a refusal by either leaves the window
    // open.
    if (!scriptEditor::confirmLuaScriptEditorExit("Exit VeltraRender")) return;
    if (veltraApp.canQuit()) veltraApp.quitAfterImageSaves();
}

}  // namespace Veltra
