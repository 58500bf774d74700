// The toolbar customisation panel: its children, their layout, the placement choice and the two buttons.
#include "workspace/ToolbarCustomisePanel.h"

#include "workspace/WorkPaneComponent.h"

namespace Veltra {

// Lets the user rearrange a toolbar and choose the edge it sits on. Items are dragged between the
// palette and the toolbar, and a choice in the placement box goes straight to the pane, so changes
// apply at once and the OK button has nothing to commit. The pane, factory and toolbar are held by
// reference and must outlive the panel.
ToolbarCustomisePanel::ToolbarCustomisePanel(WorkPaneComponent& pane, juce::ToolbarItemFactory& factory,
                                             juce::Toolbar& toolbar)
    : factory_(factory), toolbar_(toolbar), pane_(pane), palette_(factory, toolbar) {
    addAndMakeVisible(palette_);
    addAndMakeVisible(restoreButton_);
    placementBox_.setEditableText(false);
    placementBox_.addItem("Toolbar at top", kToolbarTop);
    placementBox_.addItem("Toolbar at bottom", kToolbarBottom);
    placementBox_.addItem("Toolbar at left", kToolbarLeft);
    placementBox_.addItem("Toolbar at right", kToolbarRight);
    addAndMakeVisible(placementBox_);
    addAndMakeVisible(instructions_);
    addAndMakeVisible(okButton_);
    // The pending notification reaches the panel and applies the same placement again.
    placementBox_.setSelectedId(pane_.toolbarPlacement(), juce::sendNotificationAsync);
    placementBox_.addListener(this);
    restoreButton_.addListener(this);
    okButton_.addListener(this);
    instructions_.setText("You can drag the items above and drop them onto a toolbar to add them. Items on the "
                          "toolbar can also be dragged around to change their order, or dragged off the edge to "
                          "delete them.",
                          juce::dontSendNotification);
    instructions_.setJustificationType(juce::Justification::topLeft);
    // The change of size calls resized(), which gives the children their bounds.
    setSize(kWidth, kHeight);
}

ToolbarCustomisePanel::~ToolbarCustomisePanel() {
    placementBox_.removeListener(this);
    restoreButton_.removeListener(this);
    okButton_.removeListener(this);
}

// The rows have fixed heights and only the horizontal places follow the width. At a width of 400
// the restore button spans 230 to 390, leaving the same margin of 10 as the placement box has on
// the left.
void ToolbarCustomisePanel::resized() {
    const int w = getWidth(), h = getHeight();
    palette_.setBounds(0, 0, w, 120);
    placementBox_.setBounds(10, 120, 160, 22);
    restoreButton_.setBounds(w - 170, 120, 160, 22);
    instructions_.setBounds(10, 152, w - 20, 50);
    okButton_.setBounds((w - 60) / 2, h - 32, 60, 22);
}

void ToolbarCustomisePanel::comboBoxChanged(juce::ComboBox* box) {
    // An id of 0 is the combo box's value for no selection and must not reach the pane as a
    // placement.
    if (box == &placementBox_ && box->getSelectedId() != 0) pane_.setToolbarPlacement(box->getSelectedId());
}

void ToolbarCustomisePanel::buttonClicked(juce::Button* button) {
    if (button == &okButton_) {
        // The window is only hidden; deleting it is left to its owner.
        if (juce::Component* window = getParentComponent()) window->setVisible(false);
    } else if (button == &restoreButton_) {
        toolbar_.addDefaultItems(factory_);
    }
}

}  // namespace Veltra
