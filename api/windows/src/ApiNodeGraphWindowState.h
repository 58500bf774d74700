// The window-state text of a node graph window: XML with the root element "state" holding "windowState" (the
// toolkit's window-state text: "fs " when full screen, then x, y, width and height) and "splitPosition" (the
// split between editor and inspector, 0 to 1), in that order, declared "utf-8", one space of indentation.
#pragma once

#include <optional>
#include <string>

#include <boost/property_tree/ptree.hpp>

namespace Veltra {

struct NodeGraphWindowState {
    std::string windowState;
    float splitPosition = 0.0f;
};

// The tree of the text: "state" with its two children.
boost::property_tree::ptree nodeGraphWindowStateTree(const NodeGraphWindowState& state);
// The tree as XML text.
std::string nodeGraphWindowStateText(const boost::property_tree::ptree& tree);

// The state the text holds; none after logging "failed to parse the window state: '%s'" (with the parser's
// message) or "did not find key '%s'" (the first key missing, or a split position that is not a number).
std::optional<NodeGraphWindowState> readNodeGraphWindowState(const std::string& text);

}  // namespace Veltra
