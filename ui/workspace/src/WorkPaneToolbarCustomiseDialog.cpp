// The toolbar customisation window: its construction, placement beside the bar and the modal event filter.
#include "workspace/WorkPaneToolbarCustomiseDialog.h"

#include <algorithm>

#include "widgets/AppLookAndFeel.h"
#include "workspace/ToolbarCustomisePanel.h"

namespace Veltra {

// Shows the customise panel in a fixed-size window placed next to the toolbar it edits. The
// constructor sets content and size first, because nearBarTarget works from the window's own width
// and height. While the window is modal, the event filter still lets the toolbar and its items
// receive input, so items can be dragged between the two.
WorkPaneToolbarCustomiseDialog::WorkPaneToolbarCustomiseDialog(WorkPaneComponent& pane,
                                                               juce::ToolbarItemFactory& factory,
                                                               juce::Toolbar& toolbar)
    : juce::DialogWindow("Add/remove items from toolbar", getAppLookAndFeel().getDialogBackgroundColour(), true, true),
      toolbar_(toolbar) {
    setContentOwned(new ToolbarCustomisePanel(pane, factory, toolbar), true);
    setResizable(false, false);
    setSize(ToolbarCustomisePanel::kWidth, ToolbarCustomisePanel::kHeight);
    positionNearBar();
}

WorkPaneToolbarCustomiseDialog::~WorkPaneToolbarCustomiseDialog() = default;

ToolbarCustomisePanel& WorkPaneToolbarCustomiseDialog::panel() const {
    // Relies on the content still being the panel set in the constructor; the cast result is used
    // unchecked.
    return *dynamic_cast<ToolbarCustomisePanel*>(getContentComponent());
}

// Here m is the usable screen area, t the bar, and w and h the window's size.
juce::Point<int> WorkPaneToolbarCustomiseDialog::nearBarPosition(juce::Rectangle<int> m, juce::Rectangle<int> t,
                                                                 int w, int h, bool vertical) {
    if (vertical) {
        // The window goes to the side facing the screen's centre: right of a bar in the left half,
        // otherwise left of it.
        const int x = t.getCentreX() < m.getCentreX() ? t.getRight() + kGap : t.getX() - w - kGap;
        const int y0 = t.getY() + t.getHeight() / 2 - h / 2;
        const int y = m.getBottom() < y0 + h ? m.getBottom() - h : std::max(y0, m.getY());
        return {x, y};
    }
    // Below the bar if it fits, else above. With the screen ending at 1080, the bar at 1000 and a
    // height of 400, it goes above.
    const int y = m.getBottom() < t.getBottom() + kGap + h ? t.getY() - h - kGap : t.getBottom() + kGap;
    const int x0 = t.getX() + t.getWidth() / 2 - w / 2;
    // Centred on the bar, then pushed back inside whichever screen edge it would cross.
    const int x = m.getRight() < x0 + w ? m.getRight() - w : std::max(x0, m.getX());
    return {x, y};
}

juce::Point<int> WorkPaneToolbarCustomiseDialog::nearBarTarget() const {
    const juce::Rectangle<int> bar = toolbar_.getScreenBounds();
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(bar);
    // Without a display for the bar the window stays where it is.
    if (display == nullptr) return getPosition();
    return nearBarPosition(display->userArea, bar, getWidth(), getHeight(), toolbar_.isVertical());
}

void WorkPaneToolbarCustomiseDialog::positionNearBar() { setTopLeftPosition(nearBarTarget()); }

bool WorkPaneToolbarCustomiseDialog::canModalEventBeSentToComponent(const juce::Component* target) {
    return target != nullptr && (target == &toolbar_ || toolbar_.isParentOf(target));
}

// Hides the window without deleting it.
void WorkPaneToolbarCustomiseDialog::closeButtonPressed() { setVisible(false); }

}  // namespace Veltra
