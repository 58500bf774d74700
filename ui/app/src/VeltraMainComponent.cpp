// The main window's content and its layout.
#include "uiapp/VeltraMainComponent.h"

#include "workspace/ProjectWorkspaceComponent.h"
#include "widgets/StatusBarView.h"

namespace Veltra {

namespace {

constexpr int kInitialWidth = 1024;
constexpr int kInitialHeight = 768;

}  // namespace

VeltraMainComponent::VeltraMainComponent() : statusBar_(std::make_unique<StatusBarView>()) {
    addAndMakeVisible(*statusBar_);
    // Places the bar before the component has a size of its own; the height set here is the one
    // that resized() reads back and keeps.
    statusBar_->setBounds(0, kInitialHeight - StatusBarView::kHeight, kInitialWidth, StatusBarView::kHeight);
}

VeltraMainComponent::~VeltraMainComponent() {
    statusBar_.reset();
    workspace_.reset();
}

void VeltraMainComponent::createWorkspace() {
    // The old workspace is destroyed before its successor is built, so pointers to it or its panes
    // must be fetched again afterwards.
    workspace_.reset();
    workspace_ = std::make_unique<ProjectWorkspaceComponent>();
    addAndMakeVisible(*workspace_);
    resized();
}

void VeltraMainComponent::resized() {
    // With a height of 768 and a bar of 24, the workspace gets 744 rows and the bar starts at y =
    // 744.
    const int barHeight = statusBar_->getHeight() > 0 ? statusBar_->getHeight() : StatusBarView::kHeight;
    if (workspace_ != nullptr) {
        workspace_->setBounds(0, 0, getWidth(), getHeight() - barHeight);
        statusBar_->setBounds(0, workspace_->getHeight(), workspace_->getWidth(), barHeight);
    } else {
        statusBar_->setBounds(0, getHeight() - barHeight, getWidth(), barHeight);
    }
}

}  // namespace Veltra
