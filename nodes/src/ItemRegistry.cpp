#include "nodes/ItemRegistry.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/Log.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

namespace {

constexpr size_t kInitialBuckets = 16;
constexpr size_t kDumpLineSize = 10239;

template <typename Map>
void prepare(Map& map) {
    map.max_load_factor(1.0f);
    map.rehash(kInitialBuckets);
}

// Collects the dump lines, into a text or the log.
class DumpWriter {
public:
    explicit DumpWriter(std::string* text) : text_(text) {}

    void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[kDumpLineSize];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        emit(buffer);
    }
    // The text, then the value between double quotes, then the tail.
    void quoted(const char* text, const char* value, const char* tail = "") {
        line("%s\"%s\"%s", text, value != nullptr ? value : "", tail);
    }

private:
    void emit(const char* lineText) {
        if (text_ != nullptr) {
            text_->append(lineText);
            text_->push_back('\n');
        } else {
            logLine(std::string(lineText));
        }
    }

    std::string* text_;
};

void dumpVersion(DumpWriter& out, uint32_t minVersion, uint32_t endVersion) {
    if (minVersion != 0 || endVersion != 0xFFFFFFFF)
        out.line("      Version:     %u .. %u", minVersion, endVersion - 1);
}

void dumpAttributes(DumpWriter& out, const AttributeInfoTable& table) {
    if (table.count() == 0) return;
    const TypeRegistry& names = TypeRegistry::instance();
    out.line("%s", "");
    out.line("  Attributes:");
    for (uint32_t i = 0; i < table.count(); ++i) {
        const AttributeInfo& a = table[i];
        const auto id = static_cast<AttributeId>(a.id);
        out.line("%s", "");
        out.quoted((std::string("    ") + names.attributeIdName(id) + " (").c_str(), names.attributeName(id), ")");
        out.line("      Type:          %s%s (%d)", names.attributeTypeName(static_cast<AttributeType>(a.type)),
                 a.isArray ? "[]" : "", static_cast<int>(a.type));
        out.line("      Description:   %s", a.description != nullptr ? a.description : "");
        if (!a.isArray) {
            const Vec4<int>& n = a.defaultInts;
            const Vec4<float>& f = a.defaultFloats;
            switch (a.type) {
                case AT_BOOL: out.line("      Default value: %s", n.x != 0 ? "true" : "false"); break;
                case AT_INT: out.line("      Default value: %d", n.x); break;
                case AT_INT2: out.line("      Default value: %d, %d", n.x, n.y); break;
                case AT_INT3: out.line("      Default value: %d, %d, %d", n.x, n.y, n.z); break;
                case AT_INT4: out.line("      Default value: %d, %d, %d, %d", n.x, n.y, n.z, n.w); break;
                case AT_FLOAT: out.line("      Default value: %f", f.x); break;
                case AT_FLOAT2: out.line("      Default value: %f, %f", f.x, f.y); break;
                case AT_FLOAT3: out.line("      Default value: %f, %f, %f", f.x, f.y, f.z); break;
                case AT_FLOAT4: out.line("      Default value: %f, %f, %f, %f", f.x, f.y, f.z, f.w); break;
                case AT_STRING:
                case AT_FILENAME: out.quoted("      Default value: ", a.defaultString); break;
                default: break;
            }
        }
        dumpVersion(out, a.minVersion, a.endVersion);
    }
}

void dumpPins(DumpWriter& out, const NodePinInfoTable& table) {
    if (table.count() == 0) return;
    const TypeRegistry& names = TypeRegistry::instance();
    out.line("%s", "");
    out.line("  Pins:");
    for (uint32_t i = 0; i < table.count(); ++i) {
        const NodePinInfo& p = table[i];
        out.line("%s", "");
        out.quoted((std::string("    ") + names.pinIdName(p.id) + " (").c_str(), p.name, ")");
        out.line("      Type:        %s (%d)", names.pinTypeName(p.type), static_cast<int>(p.type));
        out.line("      Description: %s", p.description);
        out.quoted("      Label:       ", p.label);
        dumpVersion(out, p.minVersion, p.endVersion);
    }
}

void dumpNode(DumpWriter& out, const NodeInfo& info) {
    const TypeRegistry& names = TypeRegistry::instance();
    out.line("%s", "");
    out.line("%s (%d)", names.nodeTypeName(info.type), static_cast<int>(info.type));
    out.line("%s", "");
    out.line("  Output type:        %s (%d)", names.pinTypeName(info.outputType), static_cast<int>(info.outputType));
    out.quoted("  Category:           ", info.category);
    out.quoted("  Default name:       ", info.defaultName);
    if (info.isLinker) out.line("  Linker:             %s", info.isOutputLinker ? "output" : "input");
    out.line("  Init with pin def.: %s", info.takesPinDefaultValues ? "yes" : "no");
    dumpAttributes(out, info.attributeInfos);
    dumpPins(out, info.pinInfos);
}

void dumpGraph(DumpWriter& out, const NodeGraphInfo& info) {
    const TypeRegistry& names = TypeRegistry::instance();
    out.line("%s", "");
    out.line("%s (%d)", names.graphTypeName(info.type), static_cast<int>(info.type));
    out.line("%s", "");
    out.line("  Output type:  %s (%d)", names.pinTypeName(info.outputType), static_cast<int>(info.outputType));
    out.quoted("  Category:     ", info.category);
    out.quoted("  Default name: ", info.defaultName);
    out.line("  Inspectable:  %s", info.isInspectable ? "yes" : "no");
    dumpAttributes(out, info.attributeInfos);
}

void heading(DumpWriter& out, const char* title, const char* rule) {
    out.line("%s", "");
    out.line("%s", "");
    out.line("%s", title);
    out.line("%s", rule);
}

}  // namespace

ItemRegistry& ItemRegistry::instance() {
    static ItemRegistry registry;
    return registry;
}

ItemRegistry::ItemRegistry() {
    prepare(nodeInfos_);
    prepare(graphInfos_);
    prepare(nodeCreatorIndex_);
    prepare(graphCreatorIndex_);
}

void ItemRegistry::registerNodeInfo(const NodeInfo& info) {
    if (info.creator == nullptr) {
        logError("Tried to register NULL as node creator");
        return;
    }
    if (!nodeInfos_.emplace(info.type, &info).second) {
        logError("Tried to register multiple node infos under the same type %d", static_cast<int>(info.type));
        return;
    }
    if (info.isInternal) return;
    CreatorEntry entry;
    entry.iconId = info.iconId;
    entry.outputType = info.outputType;
    entry.nodeInfo = &info;
    registerItem(info.category, std::move(entry));
}

void ItemRegistry::registerGraphInfo(const NodeGraphInfo& info) {
    if (info.creator == nullptr) {
        logError("Tried to register NULL as node graph creator");
        return;
    }
    if (!graphInfos_.emplace(info.type, &info).second) {
        logError("Tried to register multiple node graph infos under the same type %d", static_cast<int>(info.type));
        return;
    }
    if (info.isInternal) return;
    CreatorEntry entry;
    entry.iconId = info.iconId;
    entry.outputType = info.outputType;
    entry.graphInfo = &info;
    registerItem(info.category, std::move(entry));
}

void ItemRegistry::registerItemCreator(const char* categoryPath, NodePinType outputType, int32_t iconId,
                                       CreateFunction function) {
    if (function == nullptr) {
        logError("Tried to register NULL as item creator");
        return;
    }
    if (categoryPath == nullptr || *categoryPath == '\0') {
        logError("Tried to register item creator without category");
        return;
    }
    CreatorEntry entry;
    entry.iconId = iconId;
    entry.outputType = outputType;
    entry.createFunction = function;
    registerItem(categoryPath, std::move(entry));
}

void ItemRegistry::registerItem(const char* categoryPath, CreatorEntry entry) {
    juce::StringArray parts;
    parts.addTokens(juce::String::fromUTF8(categoryPath != nullptr ? categoryPath : ""), "|", "");
    if (parts.isEmpty()) {
        logError("Can't register items with an empty category!");
        return;
    }
    const int last = parts.size() - 1;
    if (last > 0) {
        if (parts[0].isNotEmpty()) {
            logError("The category path must start with a '|'");
            return;
        }
        for (int i = 1; i < last; ++i) {
            if (parts[i].isEmpty()) {
                logError("Sub-categories must not be an empty string!");
                return;
            }
        }
    }
    entry.name = parts[last].toStdString();
    const auto index = static_cast<uint32_t>(creators_.size());
    if (entry.nodeInfo != nullptr) nodeCreatorIndex_[entry.nodeInfo->type] = index;
    if (entry.graphInfo != nullptr) graphCreatorIndex_[entry.graphInfo->type] = index;
    creators_.push_back(entry);
    if (last == 0) return;

    CategoryNode* node = &rootCategory_;
    for (int i = 1; i < last; ++i) node = &node->subCategories[parts[i].toStdString()];
    const CategoryItem item{entry.iconId, index};
    if (!node->items.emplace(entry.name, item).second) {
        logError("Duplicate category path found");
        return;
    }
    const bool linker = entry.nodeInfo != nullptr && entry.nodeInfo->isLinker;
    if (entry.outputType != PT_UNKNOWN && !linker) creatorsByOutputType_[entry.outputType].items[entry.name] = item;
}

void ItemRegistry::nodeTypes(std::vector<NodeType>& types) const {
    const size_t first = types.size();
    for (const auto& [type, info] : nodeInfos_)
        if (!info->isInternal) types.push_back(type);
    std::sort(types.begin() + static_cast<std::ptrdiff_t>(first), types.end());
}

void ItemRegistry::graphTypes(std::vector<NodeGraphType>& types) const {
    const size_t first = types.size();
    for (const auto& [type, info] : graphInfos_)
        if (!info->isInternal) types.push_back(type);
    std::sort(types.begin() + static_cast<std::ptrdiff_t>(first), types.end());
}

std::string ItemRegistry::nodeCategory(NodeType type) const {
    const auto it = nodeCreatorIndex_.find(type);
    if (it == nodeCreatorIndex_.end()) return {};
    const NodeInfo* info = creators_[it->second].nodeInfo;
    return info != nullptr && info->category != nullptr ? std::string(info->category) : std::string();
}

std::string ItemRegistry::graphCategory(NodeGraphType type) const {
    const auto it = graphCreatorIndex_.find(type);
    if (it == graphCreatorIndex_.end()) return {};
    const NodeGraphInfo* info = creators_[it->second].graphInfo;
    return info != nullptr && info->category != nullptr ? std::string(info->category) : std::string();
}

std::string ItemRegistry::nodeCreatorName(NodeType type) const {
    const auto it = nodeCreatorIndex_.find(type);
    return it == nodeCreatorIndex_.end() ? std::string() : creators_[it->second].name;
}

std::string ItemRegistry::graphCreatorName(NodeGraphType type) const {
    const auto it = graphCreatorIndex_.find(type);
    return it == graphCreatorIndex_.end() ? std::string() : creators_[it->second].name;
}

const CategoryNode& ItemRegistry::itemsForOutputType(NodePinType type) const {
    static const CategoryNode empty;
    if (type == PT_UNKNOWN) return empty;
    const auto it = creatorsByOutputType_.find(type);
    return it == creatorsByOutputType_.end() ? empty : it->second;
}

std::map<std::string, uint32_t> ItemRegistry::creatorsForPinType(NodePinType type) const {
    std::map<std::string, uint32_t> creators;
    for (const auto& [name, item] : itemsForOutputType(type).items) {
        const CreatorEntry& entry = creators_[item.creatorIndex];
        if (entry.nodeInfo != nullptr || entry.graphInfo != nullptr) creators.emplace(name, item.creatorIndex);
    }
    return creators;
}

void ItemRegistry::compatibleTypes(NodePinType type, std::vector<NodeGraphType>& graphTypes,
                                   std::vector<NodeType>& nodeTypes) const {
    for (const auto& [name, item] : itemsForOutputType(type).items) {
        const CreatorEntry& entry = creators_[item.creatorIndex];
        if (entry.nodeInfo != nullptr)
            nodeTypes.push_back(entry.nodeInfo->type);
        else if (entry.graphInfo != nullptr)
            graphTypes.push_back(entry.graphInfo->type);
    }
}

void ItemRegistry::creatableNodeTypes(std::vector<NodeType>& types) const {
    for (const auto& [type, info] : nodeInfos_)
        if (!info->isInternal) types.push_back(type);
}

void ItemRegistry::creatableGraphTypes(std::vector<NodeGraphType>& types) const {
    for (const auto& [type, info] : graphInfos_)
        if (!info->isInternal) types.push_back(type);
}

bool ItemRegistry::canCreateNode(NodeType type) const {
    const NodeInfo* info = nodeInfo(type);
    return info != nullptr && !info->isInternal;
}

bool ItemRegistry::canCreateGraph(NodeGraphType type) const {
    const NodeGraphInfo* info = graphInfo(type);
    return info != nullptr && !info->isInternal;
}

const NodeInfo* ItemRegistry::nodeInfo(NodeType type) const {
    const auto it = nodeInfos_.find(type);
    return it == nodeInfos_.end() ? nullptr : it->second;
}

const NodeGraphInfo* ItemRegistry::graphInfo(NodeGraphType type) const {
    const auto it = graphInfos_.find(type);
    return it == graphInfos_.end() ? nullptr : it->second;
}

NodeItem* ItemRegistry::createItem(uint32_t creatorIndex, bool notify, NodeItemOwner* owner, const char* name,
                                   bool recordUndo, Vec2<float> position) const {
    if (owner == nullptr) {
        logError("Can't create node item for null owner");
        return nullptr;
    }
    if (creatorIndex >= creators_.size()) {
        logError("Unknown creator index %d", static_cast<int>(creatorIndex));
        return nullptr;
    }
    const CreatorEntry& entry = creators_[creatorIndex];
    const int level = 3 + (notify ? 1 : 0);
    const std::string itemName = name != nullptr ? name : "";
    if (entry.nodeInfo != nullptr)
        return owner->createNode(entry.nodeInfo->type, level, itemName, recordUndo, true, position);
    if (entry.graphInfo != nullptr)
        return owner->createGraph(entry.graphInfo->type, level, itemName, recordUndo, position);
    return entry.createFunction(nullptr, owner, notify, name, recordUndo, position);
}

NodeItem* ItemRegistry::replaceItem(uint32_t creatorIndex, NodeItem* item, bool notify, bool recordUndo) const {
    if (item == nullptr) {
        logError("Can't replace null item");
        return nullptr;
    }
    if (creatorIndex >= creators_.size()) {
        logError("Unknown creator index %d", static_cast<int>(creatorIndex));
        return nullptr;
    }
    const CreatorEntry& entry = creators_[creatorIndex];
    if (entry.nodeInfo != nullptr) return item->replaceByNode(entry.nodeInfo->type, notify, recordUndo, true);
    if (entry.graphInfo != nullptr) return item->replaceByGraph(entry.graphInfo->type, notify, recordUndo);
    return entry.createFunction(item, nullptr, notify, item->name().c_str(), recordUndo, item->position());
}

void ItemRegistry::dumpToLog() const { dump(nullptr); }

void ItemRegistry::dumpToString(std::string& text) const {
    text.clear();
    dump(&text);
}

void ItemRegistry::dump(std::string* text) const {
    const TypeRegistry& names = TypeRegistry::instance();
    std::vector<const NodeGraphInfo*> graphs;
    for (const auto& [type, info] : graphInfos_) graphs.push_back(info);
    std::sort(graphs.begin(), graphs.end(), [&](const NodeGraphInfo* a, const NodeGraphInfo* b) {
        return std::strcmp(names.graphTypeName(a->type), names.graphTypeName(b->type)) < 0;
    });
    std::vector<const NodeInfo*> nodes, linkers;
    for (const auto& [type, info] : nodeInfos_) (info->isLinker ? linkers : nodes).push_back(info);
    const auto byName = [&](const NodeInfo* a, const NodeInfo* b) {
        return std::strcmp(names.nodeTypeName(a->type), names.nodeTypeName(b->type)) < 0;
    };
    std::sort(nodes.begin(), nodes.end(), byName);
    std::sort(linkers.begin(), linkers.end(), byName);

    DumpWriter out(text);
    heading(out, " NODE GRAPHS", "=============");
    for (const NodeGraphInfo* info : graphs) dumpGraph(out, *info);
    heading(out, " NODES", "=======");
    for (const NodeInfo* info : nodes) dumpNode(out, *info);
    heading(out, " LINKER NODES", "==============");
    for (const NodeInfo* info : linkers) dumpNode(out, *info);
}

}  // namespace Veltra
