// The work pane's drag handle: hover drawing, docking drags, the pane action menu and the tooltips.
#include "workspace/WorkPaneManipulator.h"

#include "widgets/AppLookAndFeel.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkPaneComponent.h"

namespace Veltra {

// Acts as the handle by which a work pane is dragged or its action menu opened. The handle decides
// only when a gesture counts; the workspace decides whether the pane may be dragged, what the menu
// holds and what a chosen entry does. Without a workspace, dragging, menu and tooltip do nothing.
WorkPaneManipulator::WorkPaneManipulator(WorkPaneComponent& pane) : pane_(pane) {}

WorkPaneManipulator::~WorkPaneManipulator() = default;

void WorkPaneManipulator::mouseEnter(const juce::MouseEvent&) {
    mouseOver = true;
    repaint();
}

void WorkPaneManipulator::mouseExit(const juce::MouseEvent&) {
    mouseOver = false;
    repaint();
}

void WorkPaneManipulator::mouseDrag(const juce::MouseEvent& e) {
    ProjectWorkspaceComponent* workspace = pane_.workspace();
    if (workspace == nullptr || !workspace->canDragPane(&pane_)) return;
    // Small movements during a click do not start a drag.
    if (e.getDistanceFromDragStart() < kDragThreshold) return;
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(e.eventComponent);
    // Drag events keep arriving while the mouse moves, so a running drag must not be started
    // again.
    if (container == nullptr || container->isDragAndDropActive()) return;
    // The picture that follows the mouse shows just this handle, while the drag source passed on
    // is the whole pane.
    const juce::Image snapshot = createComponentSnapshot(getLocalBounds(), true, 1.0f);
    container->startDragging(juce::var(kDragDescription), &pane_, juce::ScaledImage(snapshot), true, nullptr,
                             &e.source);
}

void WorkPaneManipulator::mouseUp(const juce::MouseEvent& e) {
    // A popup click opens the menu even after some movement; other clicks only when the mouse was
    // not dragged.
    if (e.mods.isPopupMenu() || !e.mouseWasDraggedSinceMouseDown()) showPaneMenu();
}

void WorkPaneManipulator::showPaneMenu() {
    ProjectWorkspaceComponent* workspace = pane_.workspace();
    if (workspace == nullptr) return;
    juce::PopupMenu menu;
    workspace->fillPaneMenu(&pane_, menu);
    if (menu.getNumItems() == 0) return;
    // The menu returns at once and its callback runs later, when the pane or the workspace may be
    // gone. The safe pointers are null by then, and a result of 0 means the menu was dismissed.
    juce::Component::SafePointer<WorkPaneComponent> pane(&pane_);
    juce::Component::SafePointer<ProjectWorkspaceComponent> owner(workspace);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [pane, owner](int result) {
        if (result != 0 && pane != nullptr && owner != nullptr) owner->handlePaneMenuResult(pane.getComponent(), result);
    });
}

void WorkPaneManipulator::paint(juce::Graphics& g) {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    g.setColour(mouseOver ? lookAndFeel.getHighlightColour() : lookAndFeel.getFieldBackgroundColour());
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 2.5f);
}

// The docked state is queried on each call, so the text follows the pane as it is docked or
// floated.
juce::String WorkPaneManipulator::getTooltip() {
    ProjectWorkspaceComponent* workspace = pane_.workspace();
    if (workspace == nullptr) return {};
    if (workspace->isPaneDocked(&pane_))
        return "Drag into the project workspace to change the position of this pane.\n"
               "Right mouse to display the pane actions.";
    return "Drag into the project workspace to dock this window.";
}

}  // namespace Veltra
