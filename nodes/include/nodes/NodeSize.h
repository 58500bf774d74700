// The default size of an item's box in the graph editor, with the pins spread along its edges.
#pragma once

#include <functional>
#include <string>

#include "foundation/VectorTypes.h"

namespace Veltra {

class NodeItem;

// Width in pixels of a text in the editor's node font.
using NodeTextWidthFunction = std::function<float(const std::string& text)>;

// The editor registers the measure of its node font; without one (headless) a text is 7 pixels per character.
// An empty function restores the headless measure.
void setNodeTextWidthFunction(NodeTextWidthFunction function);
float nodeTextWidth(const std::string& text);

// (width, height) of the item's box.
Vec2<float> nodeItemDefaultSize(const NodeItem& item);

}  // namespace Veltra
