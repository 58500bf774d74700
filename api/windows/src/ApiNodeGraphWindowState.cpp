// Writing and reading the node graph window's state text with the property-tree library.
#include "ApiNodeGraphWindowState.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "foundation/Log.h"

namespace Veltra {

namespace {

// Made once, at start-up.
const std::string kStateKey = "state";
const std::string kWindowStateKey = "windowState";
const std::string kSplitPositionKey = "splitPosition";

}  // namespace

// Children are written in the order they are put here, so windowState comes before splitPosition.
// The root itself has no name: its single child "state" becomes the document element.
boost::property_tree::ptree nodeGraphWindowStateTree(const NodeGraphWindowState& state) {
    boost::property_tree::ptree children;
    children.put(kWindowStateKey, state.windowState);
    // The shortest decimal that reads back as the same float ("0.7", not "0.699999988").
    char split[32];
    // The conversion ignores the locale, so the decimal separator is a point everywhere. 32
    // characters hold the shortest form of any float, so the error code needs no check.
    const std::to_chars_result written = std::to_chars(split, split + sizeof split, state.splitPosition);
    // to_chars writes no terminating zero; the end pointer gives the length, 3 for "0.7".
    children.put(kSplitPositionKey, std::string(split, written.ptr));
    boost::property_tree::ptree root;
    root.add_child(kStateKey, children);
    return root;
}

// The encoding name goes only into the XML declaration; the strings' bytes are not converted.
std::string nodeGraphWindowStateText(const boost::property_tree::ptree& tree) {
    std::ostringstream text;
    boost::property_tree::write_xml(text, tree,
                                    boost::property_tree::xml_writer_make_settings<std::string>(' ', 1, "utf-8"));
    return text.str();
}

std::optional<NodeGraphWindowState> readNodeGraphWindowState(const std::string& text) {
    boost::property_tree::ptree root;
    try {
        std::istringstream input(text);
        boost::property_tree::read_xml(input, root);
    } catch (const boost::property_tree::xml_parser_error& error) {
        logError("failed to parse the window state: '%s'", error.message().c_str());
        return std::nullopt;
    }
    // Refers into root rather than copying, so root must outlive it.
    const auto state = root.get_child_optional(kStateKey);
    if (!state) {
        logError("did not find key '%s'", kStateKey.c_str());
        return std::nullopt;
    }
    // Only a missing element is refused; an empty one gives an empty string and passes.
    const auto windowState = state->get_optional<std::string>(kWindowStateKey);
    if (!windowState) {
        logError("did not find key '%s'", kWindowStateKey.c_str());
        return std::nullopt;
    }
    // Empty both when the element is missing and when its text is not wholly a number, such as
    // "0.7x".
    const auto splitPosition = state->get_optional<float>(kSplitPositionKey);
    if (!splitPosition || !std::isfinite(*splitPosition)) {
        logError("did not find key '%s'", kSplitPositionKey.c_str());
        return std::nullopt;
    }
    return NodeGraphWindowState{*windowState, *splitPosition};
}

}  // namespace Veltra
