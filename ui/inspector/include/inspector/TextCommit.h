// The commit rule of the inspector's text editors: a text is written as one undo step only when it differs
// from the stored value, and never for an item that is being deleted.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ModelTypes.h"

namespace Veltra {

class NodeItem;

void commitEditedText(NodeItem* item, AttributeId attribute, const juce::String& text);

}  // namespace Veltra
