// The undocked pane window: its construction, the deferred removal, style flags, enablement and the commands of
// its modules.
#include "workspace/WorkspaceWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "widgets/AppLookAndFeel.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkPaneComponent.h"
#include "workspace/WorkPaneModule.h"
#include "workspace/WorkspaceGridLayout.h"

namespace Veltra {

namespace {

constexpr int kWorkspaceWindowButtons = juce::DocumentWindow::allButtons;

// The largest window a layout file may ask for: no larger than all screens' usable area together, and never
// beyond the window's own bound.
juce::Rectangle<int> largestReadWindow() {
    const juce::Rectangle<int> screens = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
    const auto limit = [](int screen) {
        return screen > 0 ? std::clamp(screen, WorkspaceWindow::kMinimumSize, WorkspaceWindow::kMaximumSize)
                          : WorkspaceWindow::kMaximumSize;
    };
    return {limit(screens.getWidth()), limit(screens.getHeight())};
}

}  // namespace

// The window joins the desktop in the body, so that the peer is made with this class's style flags.
WorkspaceWindow::WorkspaceWindow(ProjectWorkspaceComponent* workspace, WorkPaneComponent* pane)
    : juce::DocumentWindow(juce::String(), getAppLookAndFeel().getBackgroundColour(), kWorkspaceWindowButtons, false),
      workspace_(workspace) {
    addToDesktop();
    AppLookAndFeel::prepareWindow(*this, true);
    setResizeLimits(kMinimumSize, kMinimumSize, kMaximumSize, kMaximumSize);
    if (pane != nullptr) setLayout(std::make_unique<WorkspaceGridLayout>(workspace, pane));
    setName(juce::String::fromUTF8(applicationDisplayName().c_str()));
    setVisible(true);
    if (veltraApp.shortcutRouter != nullptr) veltraApp.shortcutRouter->addHandler(this);
}

WorkspaceWindow::~WorkspaceWindow() {
    if (veltraApp.shortcutRouter != nullptr) veltraApp.shortcutRouter->removeHandler(this);
    clearContentComponent();
    layout_.reset();
}

void WorkspaceWindow::setLayout(std::unique_ptr<WorkspaceGridLayout> layout) {
    clearContentComponent();
    layout_ = std::move(layout);
    if (layout_ == nullptr) return;
    centreWithSize(layout_->getWidth(), layout_->getHeight());
    setContentNonOwned(layout_.get(), true);
}

void WorkspaceWindow::removeFromWorkspace() {
    RefPtr<WorkspaceWindow> self(this);
    if (workspace_ != nullptr) workspace_->takeWindowOut(this);
    // The last reference goes after the callback that closed the window has returned.
    juce::MessageManager::callAsync([self]() mutable { self.reset(); });
}

void WorkspaceWindow::closeButtonPressed() { removeFromWorkspace(); }

int WorkspaceWindow::getDesktopWindowStyleFlags() const {
    return juce::DocumentWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowAppearsOnTaskbar;
}

void WorkspaceWindow::enablementChanged() {
    juce::DocumentWindow::enablementChanged();
    if (layout_ == nullptr) return;
    layout_->setEnabled(isEnabled());
    layout_->repaint();
}

boost::property_tree::ptree WorkspaceWindow::serialize() const {
    boost::property_tree::ptree tree;
    tree.add_child("layoutGrid", layout_ != nullptr ? layout_->serialize() : boost::property_tree::ptree());
    tree.put("height", layout_ != nullptr ? layout_->getHeight() : 0);
    tree.put("width", layout_ != nullptr ? layout_->getWidth() : 0);
    // The toolkit asks its peer for the state, which is no change of the window.
    tree.put("windowState", const_cast<WorkspaceWindow*>(this)->getWindowStateAsString().toStdString());
    return tree;
}

bool WorkspaceWindow::readState(const boost::property_tree::ptree& element, LayoutReadBudget& budget) {
    const auto grid = element.get_child_optional("layoutGrid");
    const auto state = element.get_optional<std::string>("windowState");
    const auto width = element.get_optional<int>("width");
    const auto height = element.get_optional<int>("height");
    if (!grid || !state || !width || !height) {
        logErrorFmt("missing elements");
        return false;
    }
    auto layout = std::make_unique<WorkspaceGridLayout>(workspace_);
    if (!layout->readGridTree(*grid, budget)) {
        logErrorFmt("failed to deserialize the grid");
        return false;
    }
    // Neither the sizes nor the window state make a window larger than the screens: each window's pixels are
    // held in memory.
    const juce::Rectangle<int> largest = largestReadWindow();
    setResizeLimits(kMinimumSize, kMinimumSize, largest.getWidth(), largest.getHeight());
    layout->setSize(std::clamp(*width, kMinimumSize, largest.getWidth()),
                    std::clamp(*height, kMinimumSize, largest.getHeight()));
    setLayout(std::move(layout));
    if (!restoreWindowStateFromString(juce::String::fromUTF8(state->c_str()))) {
        logErrorFmt("failed to restore the window state");
        return false;
    }
    return true;
}

bool WorkspaceWindow::canHandleCommand(int32_t commandId) {
    if (layout_ == nullptr) return false;
    std::vector<WorkPaneModule*> modules;
    layout_->collectModules(modules);
    for (WorkPaneModule* module : modules)
        if (module->canHandleCommand(commandId)) return true;
    return false;
}

void WorkspaceWindow::handleCommand(int32_t commandId) {
    if (layout_ == nullptr) return;
    std::vector<WorkPaneModule*> modules;
    layout_->collectModules(modules);
    for (WorkPaneModule* module : modules) {
        if (!module->canHandleCommand(commandId)) continue;
        module->handleCommand(commandId);
        return;
    }
}

}  // namespace Veltra
