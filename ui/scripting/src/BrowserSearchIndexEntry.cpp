// The Lua API browser's search entries and the index of every member and type they are built into.
#include "scripting/BrowserSearchIndexEntry.h"

#include <vector>

#include "foundation/RefCounter.h"
#include "lua/host/LuaApiRegistry.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeInfo.h"
#include "nodes/TypeRegistry.h"
#include "scripting/LuaApiBrowserWindow.h"

namespace Veltra {

// The base class receives the text that is searched; the longer display text and the page stay in
// this class.
BrowserSearchIndexEntry::BrowserSearchIndexEntry(std::string searchText, std::string displayText, ApiDocPage page)
    : SearchIndexEntry(std::move(searchText)), displayText_(std::move(displayText)), page_(std::move(page)) {}

// The window is looked up at the moment of the choice rather than stored in the entry, so an entry
// holds no pointer to it and does nothing when there is no window.
void BrowserSearchIndexEntry::activate() {
    if (LuaApiBrowserWindow* window = luaApiBrowserWindow()) window->showPage(page_);
}

void buildBrowserSearchIndex(SearchIndex& index) {
    const LuaApiRegistry& registry = LuaApiRegistry::instance();
    for (const std::string& module : registry.moduleNames()) {
        // Shared by the four kinds of member, since their entries differ only in the list of
        // names. For a module "m" and a name "f" the search text is "f" and the display text "f
        // [veltra.m.f]".
        const auto addMembers = [&](const std::vector<std::string>& names) {
            for (const std::string& name : names)
                index.add(makeRef<BrowserSearchIndexEntry>(name, name + " [veltra." + module + "." + name + "]",
                                                           ApiDocPage(module, name)));
        };
        addMembers(registry.functionNames(module));
        addMembers(registry.enumNames(module));
        addMembers(registry.propertiesNames(module));
        addMembers(registry.variableNames(module));
    }

    const ItemRegistry& items = ItemRegistry::instance();
    const TypeRegistry& names = TypeRegistry::instance();
    std::vector<NodeType> nodeTypes;
    items.nodeTypes(nodeTypes);
    for (const NodeType type : nodeTypes) {
        const NodeInfo* info = items.nodeInfo(type);
        // A type without info or default name gets no entry; building a std::string from the null
        // name would be undefined behaviour.
        if (info == nullptr || info->defaultName == nullptr) continue;
        index.add(makeRef<BrowserSearchIndexEntry>(
            info->defaultName, std::string(info->defaultName) + " [veltra." + names.nodeTypeName(type) + "]",
            ApiDocPage(type)));
    }
    // Graph types follow the same rule as node types, but are searched by their default name and
    // shown with their graph type name in brackets.
    std::vector<NodeGraphType> graphTypes;
    items.graphTypes(graphTypes);
    for (const NodeGraphType type : graphTypes) {
        const NodeGraphInfo* info = items.graphInfo(type);
        if (info == nullptr || info->defaultName == nullptr) continue;
        index.add(makeRef<BrowserSearchIndexEntry>(
            info->defaultName, std::string(info->defaultName) + " [veltra." + names.graphTypeName(type) + "]",
            ApiDocPage(type)));
    }
}

}  // namespace Veltra
