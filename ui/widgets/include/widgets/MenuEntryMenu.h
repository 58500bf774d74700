// The plain menu entries of the shared edit actions (MenuEntry) as a toolkit popup menu: each entry becomes an
// item with its id, label and enabled state, an entry with id 0 a separator.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ProjectActions.h"

namespace Veltra {

void addMenuEntries(juce::PopupMenu& menu, const std::vector<MenuEntry>& entries);
juce::PopupMenu popupMenuOf(const std::vector<MenuEntry>& entries);

}  // namespace Veltra
