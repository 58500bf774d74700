// The per-item inline preview flag of the inspector's rows, kept by the material preview manager's settings
// map, and the preview component a row shows while the flag is on.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class NodeItem;

// False without an item or without a material preview manager.
bool inlinePreviewEnabled(const NodeItem* item);
void setInlinePreviewEnabled(const NodeItem* item, bool enabled);
// The inline preview of the item, with its resize grip.
std::unique_ptr<juce::Component> createInlinePreview(NodeItem* item);

}  // namespace Veltra
