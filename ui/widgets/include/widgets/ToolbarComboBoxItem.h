// One choice of a toolbar combo box: the id it stands for (a command id on the render view's toolbar), its text
// and the icon id of its image in the application's icon set.
#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

namespace Veltra {

struct ToolbarComboBoxItem {
    int id = 0;
    juce::String text;
    int iconId = 0;

    // The command's id with its menu label and normal icon id from its descriptor in the module registry; an
    // unregistered command gives the id with an empty text and icon id 0.
    static ToolbarComboBoxItem fromCommand(int32_t commandId);
};

}  // namespace Veltra
