/*
 * Works out the default size of a node or graph from its pins and the measured width of its name.
 * The text measuring is a process-wide function that can be installed at run time; while none is
 * set, a fixed width per character is used. One mutex guards the installed function.
 */
#include "nodes/NodeSize.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "nodes/Node.h"
#include "nodes/NodeGraph.h"

namespace Veltra {

namespace {

constexpr float kHeadlessCharacterWidth = 7.0f;

std::mutex& textWidthMutex() {
    static std::mutex mutex;
    return mutex;
}

NodeTextWidthFunction& textWidthFunction() {
    static NodeTextWidthFunction function;
    return function;
}

}  // namespace

void setNodeTextWidthFunction(NodeTextWidthFunction function) {
    std::lock_guard<std::mutex> lock(textWidthMutex());
    textWidthFunction() = std::move(function);
}

float nodeTextWidth(const std::string& text) {
    NodeTextWidthFunction function;
    {
        // Copied under the lock but called after it is released, so a measuring function may
        // itself call setNodeTextWidthFunction without a deadlock.
        std::lock_guard<std::mutex> lock(textWidthMutex());
        function = textWidthFunction();
    }
    if (function) return function(text);
    return kHeadlessCharacterWidth * static_cast<float>(text.size());
}

Vec2<float> nodeItemDefaultSize(const NodeItem& item) {
    constexpr float kHeight = 25.0f;
    float pinWidth = 0;
    float outputWidth = 0;
    if (item.isNode()) {
        const Node& node = static_cast<const Node&>(item);
        if (node.type() == NT_ANNOTATION) return {200.0f, 25.0f};
        pinWidth = 20.0f * static_cast<float>(node.pinCount()) + 20.0f;
        outputWidth = 40.0f;
    } else {
        const NodeGraph& graph = static_cast<const NodeGraph&>(item);
        pinWidth = 20.0f * static_cast<float>(graph.inputLinkers().size()) + 20.0f;
        outputWidth = 20.0f * static_cast<float>(graph.outputLinkers().size()) + 20.0f;
    }
    // The width is computed in whole pixels.
    const int text = static_cast<int>(nodeTextWidth(item.name()));
    // The name width stops growing at 316: text of 100 gives 147, 269 gives 316 and so does 400.
    const float nameWidth = text + 31 > 300 ? 316.0f : static_cast<float>(text + 47);
    return {std::max({std::max(pinWidth, 75.0f), outputWidth, nameWidth}), kHeight};
}

}  // namespace Veltra
