// The older XML scene reader: documents, graphs, nodes, pins, input tree copies, the old preview render
// target, the roughness conversion and the old application preferences.
#include "files/LegacySceneReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string_view>

#include "files/AttributeText.h"
#include "files/LegacyNames.h"
#include "files/PrefsVisitor.h"
#include "files/VlsReader.h"
#include "foundation/Log.h"
#include "nodes/ItemRegistry.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Builds a node graph from an older XML scene, macro or preferences document. readLegacyScene
// checks the root name, then readLegacyGraph and readLegacyNode call each other down the nesting,
// with readLegacyNodePin filling pins from nested nodes or from temporary graphs. Connections are
// made once all nodes of a graph exist. The reader object carries the format number, the last
// error and the list of materials whose roughness still needs converting; that list holds plain
// pointers, so whatever deletes or copies nodes has to keep it up to date. The conversion runs
// last, over the finished graph.
constexpr const char* kNoGraphMessage = "XML error: no Node or NodeGraph present.";
// Old documents are outside input: copies of input trees stop this deep, and after this many items (shared
// sources are copied once per use, so a small document could otherwise ask for an exponential number).
constexpr uint32_t kMaxCopyDepth = 64;
constexpr uint32_t kMaxCopiedItems = 20000;
constexpr const char* kCopyLimitMessage = "Error loading VLS file: input tree too deep, too large or cyclic.";

struct LegacyRoot {
    std::string_view name;
    uint32_t format;
    bool macro;
};

// The format is compared as a plain number: 1022 and 1023 fall under the limit of 1029 for the
// roughness conversion, 1030 and 1031 do not. "VLS_1_0_2_Scene" shares 1022 with
// "VLS_1_0_22_Scene", so both are read alike.
constexpr LegacyRoot kLegacyRoots[] = {
    {"VLS_1_0_31_Scene", 1031, false}, {"VLS_1_0_30_Scene", 1030, false}, {"VLS_1_0_23_Scene", 1023, false},
    {"VLS_1_0_22_Scene", 1022, false}, {"VLS_1_0_2_Scene", 1022, false},  {"VLS_1_0_31_Macro", 1031, true},
    {"VLS_1_0_30_Macro", 1030, true},  {"VLS_1_0_23_Macro", 1023, true},
};

// A missing child and a child without text both give an empty string, so callers can't tell them
// apart.
std::string childText(const XMLElement& element, const char* name) {
    const XMLElement* child = element.FirstChildElement(name);
    const char* text = child != nullptr ? child->GetText() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

// An unsigned decimal child text; false when the child is missing or holds no number.
bool childUnsigned(const XMLElement& element, const char* name, uint32_t& value) {
    const XMLElement* child = element.FirstChildElement(name);
    const char* text = child != nullptr ? child->GetText() : nullptr;
    if (text == nullptr) return false;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    // If end has not moved, no digits were read and value is left as it was. Text after the digits
    // is ignored, so "12 x" gives 12.
    if (end == text) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// The length is compared first because the subtraction is unsigned and would wrap around for a
// text shorter than the suffix.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool isHeaderName(std::string_view name) {
    return name == "name" || name == "typename" || name == "id" || name == "position";
}

// A pin is fed either by an item it owns or by a connected node elsewhere; both count as input.
bool hasInput(const NodePin& pin) { return pin.ownedItem() != nullptr || pin.source() != nullptr; }

// The item a connected source stands for: a linker inside a graph stands for that graph.
NodeItem* sourceItem(Node* source) {
    if (source == nullptr) return nullptr;
    // A linker owned by a pin, or one lying directly in a graph without an owner, has no enclosing
    // graph item to stand for and is returned itself.
    if (source->isLinker() && source->owner() != nullptr && !source->owner()->isPin()) {
        NodeGraph* graph = source->owner()->asGraph();
        if (graph != nullptr && graph->owner() != nullptr) return graph;
    }
    return source;
}

// A node fits by its single output type, a graph as soon as it has an output node of the pin's
// type.
bool fitsPin(NodeItem& item, const NodePin& pin) {
    if (item.isNode()) return item.asNode().outputType() == pin.type();
    return item.asGraph().findFirstOutputNode(pin.type()) != nullptr;
}

// The pins of two items of the same kind paired by position.
std::vector<std::pair<NodePin*, NodePin*>> pairPins(NodeItem& original, NodeItem& copy) {
    std::vector<std::pair<NodePin*, NodePin*>> pairs;
    if (original.isNode() && copy.isNode()) {
        Node& a = original.asNode();
        Node& b = copy.asNode();
        // The copy may have fewer or more pins than the original, so only positions present in
        // both are paired.
        const uint32_t count = std::min(a.pinCount(), b.pinCount());
        for (uint32_t i = 0; i < count; ++i) pairs.emplace_back(a.pinIx(i), b.pinIx(i));
    } else if (original.isGraph() && copy.isGraph()) {
        // A graph takes its inputs through its input linkers, so the pins to pair are the P_INPUT
        // pins of those linkers, in order.
        const auto& a = original.asGraph().inputLinkers();
        const auto& b = copy.asGraph().inputLinkers();
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            NodePin* pa = a[i]->pin(P_INPUT);
            NodePin* pb = b[i]->pin(P_INPUT);
            if (pa != nullptr && pb != nullptr) pairs.emplace_back(pa, pb);
        }
    }
    return pairs;
}

// Goes through text because attributes are written here with setAttributeFromText. Nine
// significant digits are enough to get the same float back.
void setFloatText(NodeItem& item, uint32_t index, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    setAttributeFromText(&item, index, AT_FLOAT, text);
}

void setFloat3Text(NodeItem& item, uint32_t index, Vec3<float> value) {
    char text[96];
    std::snprintf(text, sizeof text, "%.9g %.9g %.9g", value.x, value.y, value.z);
    setAttributeFromText(&item, index, AT_FLOAT3, text);
}

// Has to run while the graph still exists, since it collects the graph's items to know which
// pointers to drop from the list.
void forgetItemsOf(std::vector<Node*>& materials, NodeGraph& graph) {
    ItemSet items;
    NodeItem::collectItemTree(&graph, items);
    std::erase_if(materials, [&](Node* node) { return items.count(node) != 0; });
}

// Whether the item is the container or lies inside it (in its graph, or owned by a pin of one of its nodes).
bool liesInside(const NodeItem* item, const NodeItem* container) {
    while (item != nullptr) {
        if (item == container) return true;
        const NodeItemOwner* owner = item->owner();
        const NodeItem* up = owner != nullptr ? &owner->ownerItem() : nullptr;
        // An owner whose item is the item itself ends the climb; without this test the loop would
        // never finish.
        item = up != item ? up : nullptr;
    }
    return false;
}

// Gives the node's empty pins their defaults. A pin whose own item gives it no input (a node group without an
// output) gets a default in its place, which deletes that item with everything in it: the materials listed for
// the roughness conversion inside it are forgotten. (The default is made before the old item is deleted, so
// a replaced item never shares its address with the new one.)
void configureEmptyPinsForgettingDeleted(std::vector<Node*>& materials, Node& node) {
    struct OwnedItem {
        const NodePin* pin;
        const NodeItem* item;
        std::vector<const Node*> materialsInside;
    };
    // The materials inside each owned item are noted before configureEmptyPins runs, because
    // afterwards a replaced item can no longer be walked.
    std::vector<OwnedItem> owned;
    for (uint32_t i = 0; i < node.pinCount(); ++i) {
        const NodePin* pin = node.pinIx(i);
        if (pin->ownedItem() == nullptr) continue;
        OwnedItem entry{pin, pin->ownedItem(), {}};
        for (const Node* material : materials)
            if (liesInside(material, entry.item)) entry.materialsInside.push_back(material);
        if (!entry.materialsInside.empty()) owned.push_back(std::move(entry));
    }
    node.configureEmptyPins(0);
    // Addresses only from here: a deleted item is never looked at.
    for (const OwnedItem& entry : owned) {
        // A pin that still owns the same item lost nothing, so its materials stay listed.
        if (entry.pin->ownedItem() == entry.item) continue;
        std::erase_if(materials, [&](const Node* material) {
            return std::find(entry.materialsInside.begin(), entry.materialsInside.end(), material) !=
                   entry.materialsInside.end();
        });
    }
}

}  // namespace

// Returns 0 for null or an unlisted name. isMacro is written only on a match, so the caller has to
// give it a starting value.
uint32_t legacyFormatOfRoot(const char* rootName, bool* isMacro) {
    if (rootName == nullptr) return 0;
    for (const LegacyRoot& root : kLegacyRoots) {
        if (root.name != rootName) continue;
        if (isMacro != nullptr) *isMacro = root.macro;
        return root.format;
    }
    return 0;
}

// Lets one reader object serve several documents. The material list has to be emptied as well, as
// its pointers belong to the graph of the previous document.
void LegacySceneReader::reset() {
    formatNumber_ = 0;
    errorText_.clear();
    warningFlags_ = 0;
    legacyMaterials_.clear();
}

// Keeps only the latest message. readLegacyGraph carries on after a failed node, so the text can
// be set although the document as a whole was read.
void LegacySceneReader::failNode(const std::string& text) {
    errorText_ = text;
    logErrorLine(text);
}

// Logs one message per bit until the next reset, even if a later call brings a different text. The
// bit must be below 32 for the shift to be defined.
void LegacySceneReader::warnOnce(uint32_t bit, const char* message) {
    if ((warningFlags_ & (1u << bit)) != 0) return;
    warningFlags_ |= 1u << bit;
    logWarning(std::string(message));
}

bool readLegacyScene(LegacySceneReader& reader, const XMLDocument& document, RootNodeGraph& target,
                     std::string& errorText) {
    errorText.clear();
    // Comes before setFormatNumber, because reset sets the number back to 0.
    reader.reset();
    const XMLElement* root = document.FirstChildElement();
    bool macro = false;
    reader.setFormatNumber(legacyFormatOfRoot(root != nullptr ? root->Name() : nullptr, &macro));
    if (reader.formatNumber() == 0) {
        errorText = "VLS version not supported.";
        return false;
    }
    target.initVersion(kLegacySceneVersion, true);
    // Has to be decided before the scene branches, which would treat the preferences Node as a
    // holder of a childgraph or as a macro.
    if (isLegacyPreferencesDocument(document)) {
        readLegacyPreferences(document, target);
        return true;
    }

    const XMLElement* node = root->FirstChildElement("Node");
    // A scene keeps its graph inside a Node, under childgraph and NodeGraph. A macro is either one
    // Node, created directly in the target, or a bare NodeGraph whose content goes into the
    // target.
    if (!macro) {
        const XMLElement* child = node != nullptr ? node->FirstChildElement("childgraph") : nullptr;
        const XMLElement* graph = child != nullptr ? child->FirstChildElement("NodeGraph") : nullptr;
        if (graph == nullptr) {
            errorText = kNoGraphMessage;
            return false;
        }
        // The result is not needed: with a graph given and no wanted id the call returns true, and
        // nodes that fail are skipped with a warning.
        readLegacyGraph(reader, *graph, &target, nullptr, 0, nullptr);
    } else if (node != nullptr) {
        // Here the single node is the whole document, so its failure fails the read, unlike a
        // failure among the nodes of a graph.
        if (!readLegacyNode(reader, *node, *target.asOwner(), nullptr, nullptr)) {
            errorText = reader.errorText();
            return false;
        }
    } else {
        const XMLElement* graph = root->FirstChildElement("NodeGraph");
        if (graph == nullptr) {
            errorText = kNoGraphMessage;
            return false;
        }
        readLegacyGraph(reader, *graph, &target, nullptr, 0, nullptr);
    }
    // Waits until all connections exist, since the conversion looks at who else uses a roughness
    // source. A 1023 document is converted, a 1030 one is not.
    if (reader.formatNumber() <= 1029) convertLegacyRoughness(reader);
    return true;
}

// Reads the scene, then rebuilds its old preview render target in the settings graph. A document
// without a preview graph or target still returns true, with no render target created in settings.
bool readLegacySceneWithPreview(LegacySceneReader& reader, const XMLDocument& document, RootNodeGraph& scene,
                                RootNodeGraph& settings, std::string& errorText) {
    if (!readLegacyScene(reader, document, scene, errorText)) return false;
    settings.initVersion(kLegacySceneVersion, true);

    std::vector<NodeItem*> found;
    scene.findItemsByName("Preview Configuration", found, false);
    const auto graphIt = std::find_if(found.begin(), found.end(), [](NodeItem* i) { return i->isGraph(); });
    if (graphIt == found.end()) return true;
    NodeGraph& preview = (*graphIt)->asGraph();
    // The old graph, and below it the old target, stay in the scene under new names; only the
    // inputs are copied over to settings.
    preview.setName("Old Preview Configuration");

    found.clear();
    preview.findItemsByName("Mesh Preview RenderTarget", found, false);
    const auto targetIt = std::find_if(found.begin(), found.end(), [](NodeItem* i) {
        return i->isNode() && i->asNode().type() == NT_RENDERTARGET;
    });
    if (targetIt == found.end()) return true;
    Node& old = (*targetIt)->asNode();
    old.setName("Old Mesh Preview RenderTarget");

    Node* fresh = settings.createNode(NT_RENDERTARGET, 0, "Mesh Preview RenderTarget", false, true, {0, 0});
    if (fresh == nullptr) return true;
    // Pins are matched by position up to the shorter of the two lists, and P_GEOMETRY is left out,
    // so the new target keeps its own geometry input.
    for (uint32_t i = 0; i < old.pinCount() && i < fresh->pinCount(); ++i) {
        NodePin* pin = old.pinIx(i);
        if (pin == nullptr || pin->id() == P_GEOMETRY || !hasInput(*pin)) continue;
        NodeItem* input = pin->ownedItem() != nullptr ? pin->ownedItem() : sourceItem(pin->source());
        // The roughness conversion is already done at this point, so the copies carry converted
        // values. Copying first would swap the listed scene materials for their copies and leave
        // the originals unconverted.
        copyInputTreeIntoPin(reader, input, *fresh->pinIx(i));
    }
    return true;
}

// Reads the nodes, then the connections. With a wantedId other than 0 it also hands out the item
// of that id, or returns false before any connection is made if there is none. inputLinkers
// receives the graph's input linkers in document order, which readLegacyNode relies on.
bool readLegacyGraph(LegacySceneReader& reader, const XMLElement& graphElement, NodeGraph* graph,
                     std::vector<Node*>* inputLinkers, uint32_t wantedId, NodeItem** item) {
    if (graph == nullptr) return false;
    std::map<uint32_t, NodeItem*> items;
    if (const XMLElement* nodes = graphElement.FirstChildElement("nodes")) {
        for (const XMLElement* node = nodes->FirstChildElement(); node != nullptr;
             node = node->NextSiblingElement("Node")) {
            NodeItem* created = nullptr;
            uint32_t id = 0;
            if (!readLegacyNode(reader, *node, *graph->asOwner(), &created, &id)) {
                reader.warnOnce(0, "Failed to load one or more nodes");
                continue;
            }
            // Some nodes are skipped on purpose and report success without an item. They get no
            // entry in the map, so connections naming them are dropped further down.
            if (created == nullptr) continue;
            // If an id occurs twice, the later item takes its place and connections go to that
            // one.
            items[id] = created;
            if (inputLinkers != nullptr && created->isNode() && created->asNode().isInputLinker())
                inputLinkers->push_back(&created->asNode());
        }
    }
    if (wantedId != 0) {
        const auto it = items.find(wantedId);
        if (it == items.end()) return false;
        if (item != nullptr) *item = it->second;
    }

    // Connections come after all nodes, so they may name nodes in any order. One that is
    // incomplete, names an unknown id or doesn't fit is skipped silently.
    const XMLElement* connections = graphElement.FirstChildElement("nodepinconnections");
    const XMLElement* connection = connections != nullptr ? connections->FirstChildElement() : nullptr;
    for (; connection != nullptr; connection = connection->NextSiblingElement("nodepinconnection")) {
        uint32_t sourceId = 0, destId = 0, destPin = 0;
        if (!childUnsigned(*connection, "sourceid", sourceId) || !childUnsigned(*connection, "destid", destId) ||
            !childUnsigned(*connection, "destpinid", destPin))
            continue;
        const auto sourceIt = items.find(sourceId);
        const auto destIt = items.find(destId);
        if (sourceIt == items.end() || destIt == items.end()) continue;

        NodeItem* source = sourceIt->second;
        if (source->isGraph()) {
            const auto& outputs = source->asGraph().outputLinkers();
            // Only the graph's id is given as the source, not which output is meant, so a graph is
            // usable as a source only if it has exactly one output linker.
            if (outputs.size() != 1) continue;
            source = outputs.front();
        }
        NodePin* pin = nullptr;
        NodeItem* dest = destIt->second;
        if (dest->isGraph()) {
            const auto& linkers = dest->asGraph().inputLinkers();
            // For a graph the old pin number counts its input linkers, starting at 0.
            if (destPin >= linkers.size()) continue;
            pin = linkers[destPin]->pin(P_INPUT);
        } else {
            Node& node = dest->asNode();
            const PinId id = legacyPinIdAt(node.type(), destPin);
            // Numbers without a fixed id are taken as the pin's position, which reaches pins added
            // while loading: 2 on NT_MAT_MAP has no id and becomes pinIx(2).
            pin = id != P_UNKNOWN ? node.pin(id) : node.pinIx(destPin);
        }
        if (pin != nullptr && pin->canConnectTo(source, true)) pin->connectTo(source, 0);
    }
    return true;
}

// Creates one item in the owner, a graph or a pin, and fills it in a fixed order: header, item,
// inner graph, parameters, pins, defaults. False means failure with a message in the reader. True
// with a null item means the node was left out deliberately. idOut is written only when an item
// was created.
bool readLegacyNode(LegacySceneReader& reader, const XMLElement& nodeElement, NodeItemOwner& owner,
                    NodeItem** itemOut, uint32_t* idOut) {
    std::string name, typeName;
    uint32_t id = 0;
    Vec2<float> position{0, 0};
    const XMLElement* child = nodeElement.FirstChildElement();
    // The header ends at the first element with another name, and everything from there on is
    // handled as content, so child keeps its position after the loop.
    for (; child != nullptr && isHeaderName(child->Name()); child = child->NextSiblingElement()) {
        const std::string_view header = child->Name();
        const char* text = child->GetText();
        if (header == "name") {
            name = text != nullptr ? text : "";
        } else if (header == "typename") {
            typeName = text != nullptr ? text : "";
        } else if (header == "id") {
            id = text != nullptr ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 0;
        } else if (text != nullptr) {
            float x = 0, y = 0;
            // Positions are scaled by 1000 across and 400 down: "0.5 0.25" becomes 500, 100. A
            // single number is accepted and leaves y at 0.
            if (std::sscanf(text, "%f %f", &x, &y) >= 1) position = {x * 1000.0f, y * 400.0f};
        }
    }
    const XMLElement* firstAfterHeader = child;
    if (itemOut != nullptr) *itemOut = nullptr;
    // Tested before type and id, so this node is left out without error even if it has neither.
    if (name == "%%SYSTEM%%") return true;
    if (typeName.empty()) {
        reader.failNode("Error loading VLS file: missing node type.");
        return false;
    }
    // Id 0 stands for a missing or unreadable id, and readLegacyGraph also uses 0 for "no wanted
    // node", so no item may carry it.
    if (id == 0) {
        reader.failNode("Error loading VLS file: missing node ID.");
        return false;
    }

    const ItemRegistry& registry = ItemRegistry::instance();
    // Reads pintype only inside the first element after the header; if it is elsewhere, the type
    // is unknown and no linker is created.
    auto linkerPinType = [&]() -> NodePinType {
        uint32_t number = 0;
        if (firstAfterHeader == nullptr || !childUnsigned(*firstAfterHeader, "pintype", number)) return PT_UNKNOWN;
        return pinTypeFromLegacyLinkerType(number);
    };
    auto createLinker = [&](uint32_t base, NodePinType pinType) -> Node* {
        if (pinType == PT_UNKNOWN) return nullptr;
        // Linker node types are the base plus the pin type. The old numbers in kLinkerNumbers
        // follow another order and must have been turned into a pin type before this sum. The
        // registry lookup rejects sums that are no known node type.
        const NodeType type = static_cast<NodeType>(base + static_cast<uint32_t>(pinType));
        if (registry.nodeInfo(type) == nullptr) return nullptr;
        return owner.createNode(type, 0, name, false, false, position);
    };

    NodeItem* item = nullptr;
    const std::string_view typeView = typeName;
    if (typeView == "node group" || typeView == "macro" || typeView == "texture macro" ||
        typeView == "material macro" || typeView == "emission macro") {
        item = owner.createGraph(GT_STANDARD, 0, name, false, position);
    } else if (endsWith(typeView, " output")) {
        // Cuts off the 7 characters of " output", and below the 6 of " input", so "float input"
        // leaves "float". An unknown word gives PT_UNKNOWN and ends as an unknown node type.
        item = createLinker(30000, legacyPinTypeFromName(typeView.substr(0, typeView.size() - 7)));
    } else if (endsWith(typeView, " input")) {
        item = createLinker(20000, legacyPinTypeFromName(typeView.substr(0, typeView.size() - 6)));
    } else if (typeView == "macroinput") {
        const NodePinType pinType = linkerPinType();
        item = createLinker(20000, pinType);
        // A name that merely repeats the type, such as "float (in)" on a float input, is cleared;
        // any other name is kept.
        if (item != nullptr) {
            for (const auto& entry : {"bool", "float", "int", "transform", "texture", "emission", "material",
                                      "camera", "environment", "imager", "kernel", "geometry", "medium",
                                      "phasefunction", "postprocessing", "rendertarget"})
                if (legacyPinTypeFromName(entry) == pinType && name == std::string(entry) + " (in)")
                    item->setName("");
        }
    } else if (typeView == "terminator") {
        item = createLinker(30000, linkerPinType());
        if (item != nullptr && !owner.isPin()) {
            NodeGraph* graph = owner.asGraph();
            NodeItemOwner* graphOwner = graph != nullptr ? graph->owner() : nullptr;
            // When the graph itself sits in a pin, its new output linker is connected to that pin
            // at once, as no connection element inside the graph can name the pin outside it.
            if (graphOwner != nullptr && graphOwner->isPin()) {
                NodePin* pin = graphOwner->asPin();
                if (pin->canConnectTo(item, true)) pin->connectTo(item, 0);
            }
        }
    } else if (typeView == "null emission") {
        return true;
    } else {
        const NodeType type = legacyNodeTypeFromName(typeView);
        const NodeInfo* info = type != NT_UNKNOWN ? registry.nodeInfo(type) : nullptr;
        if (info != nullptr) {
            // Only a pin demands a type. An owning graph takes a node of any output type.
            if (owner.isPin() && owner.asPin()->type() != info->outputType) {
                reader.failNode("Error loading VLS file: node type (" + typeName + ") doesn't match pin type (" +
                                TypeRegistry::instance().pinTypeName(owner.asPin()->type()) + ").");
                return false;
            }
            item = owner.createNode(type, 0, name, false, false, position);
        }
    }
    if (item == nullptr) {
        reader.failNode("Error loading VLS file: unknown node type: " + typeName + ".");
        return false;
    }

    // The inner graph is read before the pins, because the pins of a graph element are applied to
    // the input linkers found inside it.
    std::vector<Node*> linkers;
    if (item->isGraph()) {
        const XMLElement* childGraph = nodeElement.FirstChildElement("childgraph");
        const XMLElement* graph = childGraph != nullptr ? childGraph->FirstChildElement("NodeGraph") : nullptr;
        if (graph != nullptr) readLegacyGraph(reader, *graph, &item->asGraph(), &linkers, 0, nullptr);
    }

    for (const XMLElement* part = firstAfterHeader; part != nullptr; part = part->NextSiblingElement()) {
        const std::string_view partName = part->Name();
        if (partName == "parameters" || partName == "objmeshimportparams") {
            for (const XMLElement* value = part->FirstChildElement(); value != nullptr;
                 value = value->NextSiblingElement()) {
                uint32_t index = 0;
                AttributeType type = AT_UNKNOWN;
                // The old value names are tried first, as they also supply the type. Otherwise the
                // parameter name is taken as an attribute name with the type left at AT_UNKNOWN,
                // and a name the item doesn't have is skipped.
                if (!legacyValueAttribute(*item, value->Name(), index, type)) {
                    const auto position = item->attributes().infoSet().positionOf(std::string_view(value->Name()));
                    if (!position) continue;
                    index = *position;
                }
                const char* text = value->GetText();
                setAttributeFromText(item, index, type, text != nullptr ? text : "");
            }
        } else if (partName == "linkedfilename") {
            if (const auto position = item->attributes().infoSet().positionOf(A_FILENAME)) {
                const char* text = part->GetText();
                setAttributeFromText(item, *position, AT_UNKNOWN, text != nullptr ? text : "");
            }
        } else if (partName == "inputnodepins") {
            // For a graph, the first NodePin goes to the first input linker, the second to the
            // next, whatever id they carry. Surplus pins are ignored.
            size_t linkerIndex = 0;
            for (const XMLElement* pin = part->FirstChildElement("NodePin"); pin != nullptr;
                 pin = pin->NextSiblingElement("NodePin")) {
                if (item->isNode()) {
                    readLegacyNodePin(reader, *pin, *item);
                } else if (linkerIndex < linkers.size()) {
                    readLegacyNodePin(reader, *pin, *linkers[linkerIndex++]);
                }
            }
        }
    }

    if (item->isNode()) {
        Node& node = item->asNode();
        if (reader.owner() != nullptr) reader.owner()->resolveItemFileNames(node);
        if (reader.formatNumber() <= 1029 && (node.type() == NT_MAT_GLOSSY || node.type() == NT_MAT_SPECULAR)) {
            reader.legacyMaterials().push_back(&node);
            // Has to happen before the defaults are filled in: an empty index pin of an old glossy
            // material gets 1.0, and afterwards it would no longer be empty.
            NodePin* index = node.type() == NT_MAT_GLOSSY ? node.pin(P_INDEX) : nullptr;
            if (index != nullptr && !hasInput(*index)) {
                if (Node* value = index->createNode(NT_FLOAT, 0, "", false, false, {0, 0}))
                    if (const auto position = value->attributes().infoSet().positionOf(A_VALUE))
                        setFloatText(*value, *position, 1.0f);
            }
        }
        // Comes after the pins have been read, so that only pins the document left without input
        // are filled.
        configureEmptyPinsForgettingDeleted(reader.legacyMaterials(), node);
    }
    if (itemOut != nullptr) *itemOut = item;
    if (idOut != nullptr) *idOut = id;
    return true;
}

// Finds the pin the element means and feeds it from a nested Node or from an internal graph. If
// the pin can't be found the element is ignored.
void readLegacyNodePin(LegacySceneReader& reader, const XMLElement& pinElement, NodeItem& item) {
    if (!item.isNode()) return;
    Node& node = item.asNode();
    const std::string typeName = childText(pinElement, "typename");
    uint32_t index = 0;
    if (!childUnsigned(pinElement, "id", index)) index = 0;
    // Names the node of the internal graph that feeds the pin, node 1 if absent. With 0,
    // readLegacyGraph looks for no node, so found stays null and nothing is copied.
    uint32_t baseNodeId = 1;
    if (!childUnsigned(pinElement, "basenodeid", baseNodeId)) baseNodeId = 1;

    NodePin* pin = nullptr;
    if (node.isLinker()) {
        pin = node.pin(P_INPUT);
    } else if (const PinId id = legacyPinIdAt(node.type(), index); id != P_UNKNOWN) {
        pin = node.pin(id);
    } else if (const NodePinType type = legacyDynamicPinType(node.type(), index); type != PT_UNKNOWN) {
        // Adds a pin on each call, so the added pins stand in the order of their elements. Number
        // 4 on NT_TEX_GRADIENT is past its fixed pins and adds a PT_FLOAT pin.
        pin = node.addDynamicPinForLoading(type, typeName);
    }
    if (pin == nullptr) return;

    if (const XMLElement* own = pinElement.FirstChildElement("Node")) {
        // A failure here doesn't fail the outer node: a pin left empty gets its default when
        // readLegacyNode finishes that node.
        readLegacyNode(reader, *own, *pin, nullptr, nullptr);
        return;
    }
    const XMLElement* internal = pinElement.FirstChildElement("internalnodegraph");
    const XMLElement* graph = internal != nullptr ? internal->FirstChildElement("NodeGraph") : nullptr;
    if (graph == nullptr) return;
    // The internal graph is only a workspace, deleted at the end of this function; the wanted node
    // and what feeds it are copied into the pin.
    auto temporary = std::make_unique<RootNodeGraph>(standardGraphInfo(), "", kLegacySceneVersion);
    NodeItem* found = nullptr;
    readLegacyGraph(reader, *graph, temporary.get(), nullptr, baseNodeId, &found);
    if (!temporary->items().empty() && found != nullptr) copyInputTreeIntoPin(reader, found, *pin);
    // Must follow the copy, which moves list entries from originals to copies. What is still
    // listed from the temporary graph now would dangle once it is deleted.
    forgetItemsOf(reader.legacyMaterials(), *temporary);
}

namespace {

// Connections cannot form cycles, but a hostile document can nest deeply: the copy stops at a depth limit.
// Returns false once a limit was hit, which ends the whole copy.
bool copyInputTreeIntoPinAtDepth(LegacySceneReader& reader, NodeItem* item, NodePin& pin, uint32_t depth,
                                 uint32_t& copied) {
    // An item that doesn't fit leaves this pin as it is, and returning true lets the copy go on
    // with the other pins.
    if (item == nullptr || !fitsPin(*item, pin)) return true;
    // Depth starts at 0, so 64 is still copied and 65 ends it; likewise the 20000th item passes
    // and the next one stops everything.
    if (depth > kMaxCopyDepth || ++copied > kMaxCopiedItems) {
        logErrorLine(kCopyLimitMessage);
        return false;
    }
    NodeItem* copy = pin.copyItem(item, 0, nullptr, false);
    if (copy == nullptr) return true;
    if (item->isNode() && copy->isNode())
        std::replace(reader.legacyMaterials().begin(), reader.legacyMaterials().end(), &item->asNode(),
                     &copy->asNode());
    for (const auto& [original, into] : pairPins(*item, *copy)) {
        // Only connected inputs are followed here. An input owned by the pin belongs to the item
        // just copied and is not copied a second time.
        if (original->source() == nullptr || original->ownedItem() != nullptr) continue;
        if (!copyInputTreeIntoPinAtDepth(reader, sourceItem(original->source()), *into, depth + 1, copied))
            return false;
    }
    return true;
}

}  // namespace

// The item count starts anew for each call, so the limits apply per pin filled. After a limit is
// hit, what was copied so far stays in the pin.
void copyInputTreeIntoPin(LegacySceneReader& reader, NodeItem* item, NodePin& pin) {
    uint32_t copied = 0;
    copyInputTreeIntoPinAtDepth(reader, item, pin, 0, copied);
}

namespace {

bool isLegacyMaterial(const std::vector<Node*>& materials, const Node* node) {
    return std::find(materials.begin(), materials.end(), node) != materials.end();
}

// Returns the node whose value may be changed in place, or null if something other than the given
// pin of listed materials also uses it. An item owned by the pin needs no such check.
Node* findConvertibleRoughnessSource(NodePin& pin, const std::vector<Node*>& materials, PinId pinId) {
    if (NodeItem* owned = pin.ownedItem()) return owned->isNode() ? &owned->asNode() : nullptr;
    Node* source = pin.source();
    // Climbs from linker to linker until it reaches a real node, for at most kMaxCopyDepth steps.
    for (uint32_t step = 0; source != nullptr && step < kMaxCopyDepth; ++step) {
        for (NodePin* destination : source->destinations()) {
            // Being passed on through another linker does not rule the source out; the other
            // destinations must all be roughness pins of listed materials.
            if (destination->node().isLinker()) continue;
            if (destination->id() != pinId || !isLegacyMaterial(materials, &destination->node())) return nullptr;
        }
        if (!source->isLinker()) return source;
        NodePin* input = source->pin(P_INPUT);
        if (input == nullptr) return nullptr;
        if (NodeItem* owned = input->ownedItem()) return owned->isNode() ? &owned->asNode() : nullptr;
        source = input->source();
    }
    return nullptr;
}

}  // namespace

void convertLegacyRoughness(LegacySceneReader& reader) {
    std::set<Node*> converted;
    for (Node* material : reader.legacyMaterials()) {
        NodePin* pin = material->pin(P_ROUGHNESS);
        if (pin == nullptr || !hasInput(*pin)) continue;
        Node* source = findConvertibleRoughnessSource(*pin, reader.legacyMaterials(), P_ROUGHNESS);
        // Several materials can share one source, and it must be converted once only: 0.04 becomes
        // 0.4, and a second pass would make it about 0.82.
        if (source == nullptr || !converted.insert(source).second) continue;
        const auto position = source->attributes().infoSet().positionOf(A_VALUE);
        if (!position) continue;
        const Attribute& value = source->attributes().attributeIx(*position);
        // Only constant float and colour textures are changed. Other sources, even those with an
        // A_VALUE, keep what they have.
        if (source->type() == NT_TEX_FLOAT)
            setFloatText(*source, *position, legacyRoughnessValue(value.getFloat()));
        else if (source->type() == NT_TEX_RGB)
            setFloat3Text(*source, *position, legacyRoughnessColour(value.getFloat3()));
    }
}

// Maps the old roughness to the new scale with two curves that meet at 1/9, where both give 2/3.
// 0.04 gives 0.4, 0.25 gives 0.75, and 0 and 1 stay as they are. Negative values are returned
// unchanged, since they have no square root.
float legacyRoughnessValue(float c) {
    if (c < 0) return c;
    return c < 0.11111111f ? 2.0f * std::sqrt(c) : (std::sqrt(c) + 1.0f) / 2.0f;
}

// Converts the brightness and scales the three parts alike, which keeps their proportions. A grey
// of 0.25 has luminance 0.25, so the scale is 0.75 / 0.25 = 3 and each part becomes 0.75.
Vec3<float> legacyRoughnessColour(Vec3<float> colour) {
    const float luminance = 0.3f * colour.x + 0.59f * colour.y + 0.11f * colour.z;
    // Written as a negation so that NaN is returned unchanged too, along with zero and negative
    // luminance, which can't serve as divisor here.
    if (!(luminance > 0)) return colour;
    const float scale = legacyRoughnessValue(luminance) / luminance;
    return {colour.x * scale, colour.y * scale, colour.z * scale};
}

// Needs both the marker name and a parameters element on the first Node. The root name is not
// looked at, so the format has to be checked separately.
bool isLegacyPreferencesDocument(const XMLDocument& document) {
    const XMLElement* root = document.FirstChildElement();
    const XMLElement* node = root != nullptr ? root->FirstChildElement("Node") : nullptr;
    if (node == nullptr || node->FirstChildElement("parameters") == nullptr) return false;
    return childText(*node, "name") == "%%%APPLICATIONPREFERENCES%%%";
}

void readLegacyPreferences(const XMLDocument& document, RootNodeGraph& graph) {
    graph.initVersion(kLegacySceneVersion, true);
    // Created before the parameters are looked up, so a document without them still goes through
    // node creation and only logs an error.
    Node* preferences = graph.createNode(NT_LOCAL_APP_PREFS, 0, "", false, false, {0, 0});
    const XMLElement* root = document.FirstChildElement();
    const XMLElement* node = root != nullptr ? root->FirstChildElement("Node") : nullptr;
    const XMLElement* parameters = node != nullptr ? node->FirstChildElement("parameters") : nullptr;
    if (parameters == nullptr) {
        logErrorLine("No xml parameters element found.");
        return;
    }
    PrefsVisitor visitor(preferences);
    parameters->Accept(&visitor);
}

}  // namespace Veltra
