// What the wheel does in the node graph editor: the values of the local preference
// A_NODE_GRAPH_EDITOR_SCROLL_ACTION, as the scripting host's enumeration scrollWheelAction names them.
#pragma once

namespace Veltra::scrollWheelAction {

constexpr int ZOOM = 1;
constexpr int SCROLL = 2;

}  // namespace Veltra::scrollWheelAction
