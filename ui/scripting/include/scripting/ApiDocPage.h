// What the Lua API browser is asked to show: a node or graph type on the "Items" tab, or a member of a Lua
// module on the "Lua API" tab.
#pragma once

#include <string>
#include <utility>

#include "nodes/ModelTypes.h"

namespace Veltra {

struct ApiDocPage {
    ApiDocPage() = default;
    explicit ApiDocPage(NodeType type) : nodeType(type) {}
    explicit ApiDocPage(NodeGraphType type) : graphType(type) {}
    ApiDocPage(std::string module, std::string member) : moduleName(std::move(module)), memberName(std::move(member)) {}

    // A page with a node or graph type refers to the "Items" tab.
    bool isItemPage() const { return nodeType != NT_UNKNOWN || graphType != GT_UNKNOWN; }

    NodeType nodeType = NT_UNKNOWN;
    NodeGraphType graphType = GT_UNKNOWN;
    std::string moduleName;
    std::string memberName;
};

}  // namespace Veltra
