// The project workspace: its layouts and windows, the pane actions and their enabling, the module searches and
// the foreground timer.
#include "workspace/ProjectWorkspaceComponent.h"

#include <algorithm>
#include <sstream>

#include <boost/property_tree/xml_parser.hpp>

#include "app/ModuleRegistry.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "widgets/AppLookAndFeel.h"
#include "workspace/GridLeaf.h"
#include "workspace/LayoutReadBudget.h"
#include "workspace/WorkPaneComponent.h"
#include "workspace/WorkPaneModule.h"
#include "workspace/WorkspaceGridLayout.h"
#include "workspace/WorkspaceWindow.h"

namespace Veltra {

// Keeps the panes of a project in one docked layout and a list of separate windows, and moves them
// from the one to the other. The docked layout exists from construction to destruction and is
// replaced only by a successful loadLayout, so methods use it without a null test, while a
// window's layout is tested. Pane actions pass through canPerformPaneAction both when the menu is
// built and when a choice is carried out. A timer watches for the program coming to the foreground
// and then raises its windows.
ProjectWorkspaceComponent::ProjectWorkspaceComponent()
    : foregroundQuery_([] { return juce::Process::isForegroundProcess(); }) {
    wasForeground_ = foregroundQuery_();
    dockedLayout_ = std::make_unique<WorkspaceGridLayout>(this);
    addAndMakeVisible(*dockedLayout_);
    dockedLayout_->buildDefaultLayout();
    setProjectWorkspace(this);
    startTimer(kTimerPeriodMs);
}

ProjectWorkspaceComponent::~ProjectWorkspaceComponent() {
    stopTimer();
    // Cleared only if it still points here, so that another workspace registered since then stays
    // in place.
    if (&projectWorkspace() == this) setProjectWorkspace(nullptr);
    dockedLayout_.reset();
    std::vector<RefPtr<WorkspaceWindow>> windows;
    // With the list swapped out first, a window that reaches takeWindowOut while detaching finds
    // windows_ empty and cannot disturb the loop below.
    windows.swap(windows_);
    for (const RefPtr<WorkspaceWindow>& window : windows) window->detachFromWorkspace();
    windows.clear();
}

void ProjectWorkspaceComponent::releaseWindows(std::vector<RefPtr<WorkspaceWindow>>& windows) {
    for (const RefPtr<WorkspaceWindow>& window : windows) window->detachFromWorkspace();
    windows.clear();
}

void ProjectWorkspaceComponent::resetLayout() {
    std::vector<RefPtr<WorkspaceWindow>> windows;
    windows.swap(windows_);
    releaseWindows(windows);
    dockedLayout_->buildDefaultLayout();
}

bool ProjectWorkspaceComponent::loadLayout(const juce::String& text) {
    namespace pt = boost::property_tree;
    const std::string content = text.toStdString();
    pt::ptree tree;
    // Boost's XML reader recurses with the element nesting, so the depth has to be bounded before
    // it sees the text.
    if (!LayoutReadBudget::admitText(content)) return false;
    try {
        std::istringstream stream(content);
        pt::read_xml(stream, tree);
    } catch (const pt::xml_parser_error& error) {
        logErrorFmt("failed to parse the layout file: %s", error.what());
        return false;
    }
    const auto workspace = tree.get_child_optional("workspace");
    if (!workspace) {
        logErrorFmt("failed to find the workspace node");
        return false;
    }
    // The number has to be present and readable as an integer; its value is not compared with
    // anything.
    if (!workspace->get_optional<int>("veltraVersion")) {
        logErrorFmt("failed to find the VeltraRender version number in the layout file.");
        return false;
    }
    // The current layout stays in place until the whole text has been read; its panes do not count against the
    // instance limits of the new one, which replaces them (the budget keeps the new one within the limits).
    std::map<int32_t, int32_t> outgoing;
    std::vector<int> ids;
    ModuleRegistry::instance().moduleIds(ids);
    for (int id : ids) {
        std::vector<WorkPaneModule*> open;
        // Covers the docked layout and the windows, so two docked panes and one undocked pane of a
        // module count as 3.
        findModules(id, open);
        if (!open.empty()) outgoing[id] = static_cast<int32_t>(open.size());
    }
    ModuleRegistry::instance().setOutgoingInstances(std::move(outgoing));
    // The destructor withdraws the outgoing counts on each way out of the function, after a
    // failure as well as after success.
    struct OutgoingReset {
        ~OutgoingReset() { ModuleRegistry::instance().setOutgoingInstances({}); }
    } outgoingReset;
    // One budget serves the grid and the undocked windows, so its pane counts run over the whole
    // layout and not per window.
    LayoutReadBudget budget;
    auto layout = std::make_unique<WorkspaceGridLayout>(this);
    const auto grid = workspace->get_child_optional("layoutGrid");
    if (!grid || !layout->readGridTree(*grid, budget)) {
        logErrorFmt("failed to deserialize the grid tree");
        return false;
    }
    std::vector<RefPtr<WorkspaceWindow>> previous;
    // The current windows are set aside, not closed, so that a failure below can put them back as
    // they were.
    previous.swap(windows_);
    std::vector<RefPtr<WorkspaceWindow>> read;
    const auto undocked = workspace->get_child_optional("undockedPanes");
    if (!undocked || !readUndockedPanes(*undocked, read, budget)) {
        // The old windows go back before the new ones are released. The docked layout has not been
        // touched at this point, and the new one goes with its local pointer.
        windows_.swap(previous);
        logErrorFmt("failed to deserialize the undocked panes");
        releaseWindows(read);
        return false;
    }
    // From here on nothing can fail. The old layout leaves the component tree before the
    // assignment destroys it, and the old windows are released last, once their replacements are
    // in windows_.
    removeChildComponent(dockedLayout_.get());
    dockedLayout_ = std::move(layout);
    addAndMakeVisible(*dockedLayout_);
    windows_.swap(read);
    for (const RefPtr<WorkspaceWindow>& window : windows_) window->setEnabled(isEnabled());
    resized();
    releaseWindows(previous);
    return true;
}

bool ProjectWorkspaceComponent::loadLayoutFile(const std::string& path) {
    RegularFile file(path, LayoutReadBudget::kMaxFileBytes);
    std::string bytes;
    if (!file.isOpen() || !file.readAll(bytes)) {
        logErrorLine(file.error());
        return false;
    }
    return loadLayout(juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size())));
}

bool ProjectWorkspaceComponent::readUndockedPanes(const boost::property_tree::ptree& element,
                                                  std::vector<RefPtr<WorkspaceWindow>>& windows,
                                                  LayoutReadBudget& budget) {
    // Counted ahead of the loop, so that a file with too many windows is refused before a single
    // one is created.
    size_t count = 0;
    for (const auto& entry : element)
        if (entry.first != "<xmlattr>" && entry.first != "<xmlcomment>") ++count;
    if (!LayoutReadBudget::admitWindows(count)) return false;
    for (const auto& [key, entry] : element) {
        if (key == "<xmlattr>" || key == "<xmlcomment>") continue;
        RefPtr<WorkspaceWindow> window(new WorkspaceWindow(this, nullptr));
        // Added to the list before it is read: if readState fails, the caller's releaseWindows
        // then also detaches this half-read window.
        windows.push_back(window);
        if (!window->readState(entry, budget)) {
            logErrorFmt("failed to deserialize window for key %s", key.c_str());
            return false;
        }
    }
    return true;
}

boost::property_tree::ptree ProjectWorkspaceComponent::writeUndockedPanes() const {
    boost::property_tree::ptree tree;
    // readUndockedPanes takes an element of whatever name here, so the order of the entries is
    // what carries over.
    for (const RefPtr<WorkspaceWindow>& window : windows_) tree.add_child("undockedPane", window->serialize());
    return tree;
}

juce::String ProjectWorkspaceComponent::writeLayout() const {
    namespace pt = boost::property_tree;
    pt::ptree tree;
    pt::ptree& workspace = tree.add_child("workspace", pt::ptree());
    workspace.put("veltraVersion", kLayoutVersion);
    workspace.add_child("layoutGrid", dockedLayout_->serialize());
    workspace.add_child("undockedPanes", writeUndockedPanes());
    std::ostringstream stream;
    pt::write_xml(stream, tree, pt::xml_writer_make_settings<std::string>(' ', 2));
    return juce::String::fromUTF8(stream.str().c_str());
}

void ProjectWorkspaceComponent::openWindow(WorkPaneComponent* pane) {
    RefPtr<WorkspaceWindow> window(new WorkspaceWindow(this, pane));
    // A separate window has no parent to inherit the disabled state from, so it is copied here and
    // kept in step by enablementChanged.
    window->setEnabled(isEnabled());
    window->toFront(true);
    windows_.push_back(window);
}

void ProjectWorkspaceComponent::openFloatingPane(int32_t moduleId) {
    auto* pane = new WorkPaneComponent(this, moduleId, kToolbarLeft);
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    pane->setSize(lookAndFeel.getDefaultWindowWidth(), lookAndFeel.getDefaultWindowHeight());
    openWindow(pane);
}

// Drops the workspace's reference, which may be the last one, so a caller that goes on using the
// window must hold its own. A window that is not in the list changes nothing.
void ProjectWorkspaceComponent::takeWindowOut(WorkspaceWindow* window) {
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [window](const RefPtr<WorkspaceWindow>& held) { return held.get() == window; }),
                   windows_.end());
}

bool ProjectWorkspaceComponent::isPaneMaximized(WorkPaneComponent* pane) {
    return pane != nullptr && findPaneContainer(pane)->maximisedPane() == pane;
}

// While a pane is maximised, it can only be restored or have its toolbar customised, because the
// other actions would change the tree or open windows behind it. The room for another instance
// matters for the splits and the undocked copy, which create a second pane of the module. Close
// and undock are refused for a layout's single pane, since they would leave it empty.
bool ProjectWorkspaceComponent::canPerformPaneAction(WorkPaneComponent* pane, int action) {
    if (pane == nullptr) return false;
    WorkspaceGridLayout* layout = findPaneContainer(pane);
    const bool maximised = layout->maximisedPane() == pane;
    const bool single = layout->countPanes() == 1;
    const bool hasRoom = ModuleRegistry::instance().findCommandState(pane->moduleId());
    switch (action) {
        case kPaneMaximize: return !maximised;
        case kPaneMinimize: return maximised;
        case kPaneHorizontalSplit:
        case kPaneVerticalSplit:
        case kPaneUndockCopy: return !maximised && hasRoom;
        case kPaneClose:
        case kPaneUndock: return !maximised && !single;
        case kPaneCustomizeToolbar: return true;
        default: return false;
    }
}

void ProjectWorkspaceComponent::fillPaneMenu(WorkPaneComponent* pane, juce::PopupMenu& menu) {
    // The action number doubles as the menu item's id, so the menu's result can go to
    // handlePaneMenuResult as it is.
    auto add = [&](int action, const char* text) { menu.addItem(action, text, canPerformPaneAction(pane, action)); };
    add(kPaneMaximize, "Maximize");
    add(kPaneMinimize, "Minimize");
    menu.addSeparator();
    add(kPaneHorizontalSplit, "Horizontal split");
    add(kPaneVerticalSplit, "Vertical split");
    menu.addSeparator();
    add(kPaneUndock, "Undock");
    add(kPaneUndockCopy, "Undock copy");
    menu.addSeparator();
    add(kPaneCustomizeToolbar, "Customize toolbar");
    menu.addSeparator();
    add(kPaneClose, "Close pane");
}

void ProjectWorkspaceComponent::handlePaneMenuResult(WorkPaneComponent* pane, int action) {
    // Tested again because the layout may have changed while the menu was open; this also turns
    // away a null pane and unknown actions.
    if (!canPerformPaneAction(pane, action)) return;
    WorkspaceGridLayout* layout = findPaneContainer(pane);
    // The actions that change the tree need the pane's leaf in it.
    RefPtr<GridLeaf> leaf;
    // Relies on the numeric order of the action constants: both splits, close and undock use the
    // leaf or the root below and must lie within this range.
    if (action >= kPaneHorizontalSplit && action <= kPaneUndock) {
        leaf = layout->root() != nullptr ? layout->root()->findLeaf(pane) : RefPtr<GridLeaf>();
        if (leaf == nullptr) {
            logError("tried to delete a pane which is not there");
            return;
        }
    }
    switch (action) {
        case kPaneMaximize: layout->maximisePane(pane); break;
        case kPaneMinimize: layout->restorePane(); break;
        case kPaneHorizontalSplit:
        case kPaneVerticalSplit: {
            auto* newPane = new WorkPaneComponent(this, pane->moduleId(), pane->toolbarPlacement());
            // The new pane shows the same module with the same toolbar placement and goes after
            // the old one, that is below it for a vertical split and to its right for a horizontal
            // one.
            layout->root()->splitPane(pane, newPane, action == kPaneVerticalSplit, true);
            layout->resized();
            break;
        }
        case kPaneClose:
            layout->removeLeaf(leaf.get(), true);
            // The local reference kept the leaf alive during the removal. Letting it go before the
            // layout pass means the leaf and its pane are no longer held from here, so pane must
            // not be used again in this case.
            leaf.reset();
            layout->resized();
            break;
        case kPaneUndock:
            // With false the leaf gives up the pane instead of deleting it. The pane therefore
            // survives the reset below and can be handed to the new window.
            layout->removeLeaf(leaf.get(), false);
            leaf.reset();
            layout->resized();
            openWindow(pane);
            break;
        case kPaneUndockCopy: {
            // A fresh pane of the same module and size; nothing else is carried over from the
            // original.
            auto* copy = new WorkPaneComponent(this, pane->moduleId(), kToolbarLeft);
            copy->setSize(pane->getWidth(), pane->getHeight());
            openWindow(copy);
            break;
        }
        case kPaneCustomizeToolbar: {
            CommandParameters parameters;
            parameters.values[kPaneParameter] = pane;
            veltraApp.executeCommand(kCustomizeToolbarCommand, parameters);
            break;
        }
        default: break;
    }
}

bool ProjectWorkspaceComponent::canDragPane(WorkPaneComponent* pane) {
    if (pane == nullptr) return false;
    WorkspaceGridLayout* layout = findPaneContainer(pane);
    // The docked layout has to keep its last pane, whereas the single pane of a window may be
    // dragged out.
    if (layout == dockedLayout_.get() && layout->countPanes() == 1) return false;
    return layout->maximisedPane() != pane;
}

bool ProjectWorkspaceComponent::isPaneDocked(const WorkPaneComponent* pane) const {
    return pane != nullptr && pane->getParentComponent() == dockedLayout_.get();
}

// Goes by the pane's direct parent component. A null pane or one outside these layouts gets the
// docked layout, so the callers above can use the result without a null test.
WorkspaceGridLayout* ProjectWorkspaceComponent::findPaneContainer(const WorkPaneComponent* pane) const {
    if (pane != nullptr) {
        if (pane->getParentComponent() == dockedLayout_.get()) return dockedLayout_.get();
        for (const RefPtr<WorkspaceWindow>& window : windows_)
            if (window->layout() != nullptr && pane->getParentComponent() == window->layout()) return window->layout();
    }
    return dockedLayout_.get();
}

void ProjectWorkspaceComponent::findModules(int32_t moduleId, std::vector<WorkPaneModule*>& modules) const {
    dockedLayout_->findModules(moduleId, modules);
    for (const RefPtr<WorkspaceWindow>& window : windows_)
        if (window->layout() != nullptr) window->layout()->findModules(moduleId, modules);
}

// With several instances open, the docked ones come first in tree order, then those in windows in
// the order of windows_.
WorkPaneModule* ProjectWorkspaceComponent::findModule(int32_t moduleId) const {
    std::vector<WorkPaneModule*> modules;
    findModules(moduleId, modules);
    return modules.empty() ? nullptr : modules.front();
}

void ProjectWorkspaceComponent::updateAllModules() {
    std::vector<WorkPaneModule*> modules;
    dockedLayout_->collectModules(modules);
    for (const RefPtr<WorkspaceWindow>& window : windows_)
        if (window->layout() != nullptr) window->layout()->collectModules(modules);
    // Called once the list is complete, so no tree is being walked while the modules run their own
    // code.
    for (WorkPaneModule* module : modules) module->refreshAfterLoad();
}

// Moves the active window to the end and keeps the order of the others, so raising them in turn
// leaves it on top. With B active, A, B, C, D becomes A, C, D, B; with no active window the order
// stays.
std::vector<juce::TopLevelWindow*> ProjectWorkspaceComponent::frontOrder(
    std::vector<juce::TopLevelWindow*> windows, const std::function<bool(juce::TopLevelWindow*)>& isActive) {
    const auto active = std::find_if(windows.begin(), windows.end(), isActive);
    if (active != windows.end()) std::rotate(active, active + 1, windows.end());
    return windows;
}

void ProjectWorkspaceComponent::bringWindowsToFront() {
    std::vector<juce::TopLevelWindow*> windows;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        windows.push_back(juce::TopLevelWindow::getTopLevelWindow(i));
    auto isActive = [](juce::TopLevelWindow* window) { return window != nullptr && window->isActiveWindow(); };
    // Keyboard focus is asked for only with the active window, so raising the others does not take
    // it away.
    for (juce::TopLevelWindow* window : frontOrder(std::move(windows), isActive))
        if (window != nullptr) window->toFront(isActive(window));
}

void ProjectWorkspaceComponent::setForegroundQuery(std::function<bool()> query) { foregroundQuery_ = std::move(query); }

void ProjectWorkspaceComponent::timerCallback() {
    const bool foreground = foregroundQuery_ ? foregroundQuery_() : false;
    // Acts on the change from background to foreground, not on each tick, since raising the
    // windows repeatedly would work against the user's own stacking. The constructor sets the
    // starting state, so a program that starts in front raises nothing.
    if (foreground && !wasForeground_) {
        wasForeground_ = true;
        bringWindowsToFront();
    } else if (!foreground && wasForeground_) {
        wasForeground_ = false;
    }
}

void ProjectWorkspaceComponent::enablementChanged() {
    for (const RefPtr<WorkspaceWindow>& window : windows_) window->setEnabled(isEnabled());
}

void ProjectWorkspaceComponent::paint(juce::Graphics& g) { g.fillAll(getAppLookAndFeel().getBackgroundColour()); }

void ProjectWorkspaceComponent::resized() { dockedLayout_->setBounds(getLocalBounds()); }

}  // namespace Veltra
