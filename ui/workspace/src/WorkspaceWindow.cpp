// The undocked pane window: its construction, the deferred removal, style flags, enablement and the commands of
// its modules.
#include "workspace/WorkspaceWindow.h"

#include <vector>

#include "app/VeltraApp.h"
#include "widgets/AppLookAndFeel.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkPaneComponent.h"
#include "workspace/WorkPaneModule.h"
#include "workspace/WorkspaceGridLayout.h"

namespace Veltra {

namespace {

constexpr int kWorkspaceWindowButtons = juce::DocumentWindow::allButtons;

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

boost::property_tree::ptree WorkspaceWindow::serialize() const { return {}; }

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
