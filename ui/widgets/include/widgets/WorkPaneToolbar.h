// The command toolbar of a work pane: the toolkit's toolbar, refusing a second copy of an item dragged from the
// customisation palette and ignoring drags that are not toolbar items (a pane dragged across it).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class WorkPaneToolbar : public juce::Toolbar {
public:
    WorkPaneToolbar() = default;
    ~WorkPaneToolbar() override;

    // The separator, spacer and flexible spacer ids (-1, -2, -3), which may repeat in a toolbar.
    static bool isSpecialItemId(int id);
    // Whether the toolbar holds an item of the id.
    bool containsItem(int itemId) const;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
};

}  // namespace Veltra
