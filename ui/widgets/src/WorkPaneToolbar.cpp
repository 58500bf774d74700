// The work pane toolbar's drag filter.
#include "widgets/WorkPaneToolbar.h"

namespace Veltra {

bool WorkPaneToolbar::isSpecialItemId(int id) {
    return id == juce::ToolbarItemFactory::separatorBarId || id == juce::ToolbarItemFactory::spacerId ||
           id == juce::ToolbarItemFactory::flexibleSpacerId;
}

WorkPaneToolbar::~WorkPaneToolbar() = default;

// A linear search through the items now on the toolbar; an empty toolbar gives false.
bool WorkPaneToolbar::containsItem(int itemId) const {
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemId(i) == itemId) return true;
    return false;
}

// Refuses a palette item whose id the toolbar already holds, except separators and spacers, which
// may repeat. An item that is not in palette mode skips this check, so one already on the bar can
// still be moved.
bool WorkPaneToolbar::isInterestedInDragSource(const SourceDetails& details) {
    auto* item = dynamic_cast<juce::ToolbarItemComponent*>(details.sourceComponent.get());
    // Null for a source of another type and for one deleted during the drag.
    if (item == nullptr) return false;
    if (item->getEditingMode() == juce::ToolbarItemComponent::editableOnPalette && !isSpecialItemId(item->getItemId()) &&
        containsItem(item->getItemId()))
        return false;
    return juce::Toolbar::isInterestedInDragSource(details);
}

void WorkPaneToolbar::itemDragExit(const SourceDetails& details) {
    if (dynamic_cast<juce::ToolbarItemComponent*>(details.sourceComponent.get()) != nullptr)
        juce::Toolbar::itemDragExit(details);
}

}  // namespace Veltra
