// The XML scene reader: parsing, the walk over the root graph elements and the element readers.
#include "files/VlsReader.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <vector>

#include "files/AttributeText.h"
#include "files/LegacySceneReader.h"
#include "files/ValueText.h"
#include "foundation/Log.h"
#include "nodes/ItemRegistry.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLError;

// Turns scene text into the contents of one or two root graphs while the constructor runs. read()
// parses the text and passes documents with another root element to the legacy reader. Otherwise
// visitGraph() finds the element for each target, and tinyxml2's visitor calls VisitEnter() and
// VisitExit() over its subtree. Two stacks carry the context: itemStack_ holds the graph or node
// whose attributes are read, owners_ the graph or pin that receives new items. Ids, shared arrays,
// animators and waiting connections live in maps that span both graphs. Results come out through
// status_, errorText_ and the version reference.
constexpr const char* kRootElementName = "VLS2";

// An attribute read as scanf's %u or %d read it: leading white space, an optional sign, decimal digits;
// whatever follows is ignored.
template <typename T>
XMLError queryInteger(const XMLElement& element, const char* name, T& value) {
    // Both failure returns come before value is written, so a caller's initial value serves as its
    // default.
    const char* text = element.Attribute(name);
    if (text == nullptr) return tinyxml2::XML_NO_ATTRIBUTE;
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_signed_v<T>) {
        const long long parsed = std::strtoll(text, &end, 10);
        if (end == text) return tinyxml2::XML_WRONG_ATTRIBUTE_TYPE;
        // Out-of-range signed text is clamped: "99999999999" gives 2147483647 for int32_t.
        if (parsed > std::numeric_limits<T>::max()) value = std::numeric_limits<T>::max();
        else if (parsed < std::numeric_limits<T>::min()) value = std::numeric_limits<T>::min();
        else value = static_cast<T>(parsed);
    } else {
        // A minus sign is accepted and wraps: "-1" becomes 4294967295 in a uint32_t. Casting that
        // id to int32_t for the maps gives -1 again, so negative ids still match each other.
        const unsigned long long parsed = std::strtoull(text, &end, 10);
        if (end == text) return tinyxml2::XML_WRONG_ATTRIBUTE_TYPE;
        value = static_cast<T>(parsed);
    }
    return tinyxml2::XML_SUCCESS;
}

// A float attribute; absent or not a number leaves the value.
void queryFloat(const XMLElement& element, const char* name, float& value) {
    const char* text = element.Attribute(name);
    if (text == nullptr) return;
    ValueTextReader reader(text);
    reader.read(value);
}

// "inspectable": a decimal integer (not 0 is true), "true" or "false"; anything else counts as true.
bool readInspectable(const XMLElement& element) {
    const char* text = element.Attribute("inspectable");
    if (text == nullptr) return true;
    bool value = true;
    if (element.QueryBoolAttribute("inspectable", &value) != tinyxml2::XML_SUCCESS) return true;
    return value;
}

// A missing attribute and an empty one both give an empty string. Where the difference matters, as
// for the root graph's name, the caller asks the element itself.
std::string attributeText(const XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

// Reads a single graph. With no optional target, a missing graph element is an error and a legacy
// document is read without its preview.
VlsReader::VlsReader(const char* text, size_t length, const FileName& basePath, RootNodeGraph& target,
                     uint32_t& version, const RefPtr<Package>& package, AssetResolveCallback resolveCallback,
                     void* userData)
    : basePath_(basePath),
      registry_(ItemRegistry::instance()),
      package_(package),
      resolveCallback_(resolveCallback),
      userData_(userData) {
    read(text, length, &target, nullptr, version);
}

// Reads a required graph and, if optional is not null, a second one whose absence is just a
// warning.
VlsReader::VlsReader(const char* text, size_t length, const FileName& basePath, RootNodeGraph& required,
                     RootNodeGraph* optional, uint32_t& version, const RefPtr<Package>& package,
                     const RelinkMap* relinkMap, AssetResolveCallback resolveCallback, void* userData)
    : basePath_(basePath),
      registry_(ItemRegistry::instance()),
      package_(package),
      resolveCallback_(resolveCallback),
      userData_(userData) {
    // Must come before read(), which does the whole load inside this constructor.
    if (relinkMap != nullptr) relinkMap_ = *relinkMap;
    read(text, length, &required, optional, version);
}

VlsReader::~VlsReader() = default;

bool VlsReader::parseDocument(tinyxml2::XMLDocument& document, const char* text, size_t length) {
    // Callers may count the terminating zero in length. One such byte is dropped: "<a/>" passed
    // with length 5 is parsed as 4 characters.
    if (length > 0 && text[length - 1] == '\0') --length;
    if (document.Parse(text, length) == tinyxml2::XML_SUCCESS) return true;
    const char* first = document.ErrorStr();
    const char* second = document.ErrorName();
    errorText_ = std::string("XML error: ") + (first != nullptr ? first : "") + "\n" +
                 (second != nullptr ? second : "");
    status_ = kSyntaxError;
    return false;
}

void VlsReader::read(const char* text, size_t length, RootNodeGraph* required, RootNodeGraph* optional,
                     uint32_t& version) {
    // Entities are decoded and white space around text is kept, so a string value such as " a "
    // keeps its blanks.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (text == nullptr) length = 0;
    // Null text is parsed as an empty document, which tinyxml2 rejects, so it ends as
    // kSyntaxError. The caller's version and graphs stay untouched on this path.
    if (!parseDocument(document, text != nullptr ? text : "", length)) return;

    const XMLElement* root = document.FirstChildElement();
    if (root == nullptr || std::string_view(root->Name()) != kRootElementName) {
        readLegacy(document, required, optional, version);
        return;
    }

    // A missing or unreadable version counts as 0 and does not change status_.
    int32_t documentVersion = 0;
    queryInteger(*root, "version", documentVersion);
    version = static_cast<uint32_t>(documentVersion);

    // The optional graph goes first, so that the required graph has the last word on status_:
    // kWarning for a missing optional graph can be raised to kError afterwards, while the reverse
    // order would let the warning cover the error. It also means that ids from the optional graph
    // are already known when the required one is read.
    RootNodeGraph* targets[2] = {optional, required};
    for (RootNodeGraph* graph : targets) {
        if (graph == nullptr) continue;
        graph->initVersion(static_cast<uint32_t>(documentVersion), true);
        visitGraph(*root, *graph, graph == optional);
    }
    // Conversion waits until both graphs are filled, because items_, arrays_ and
    // pendingConnections_ hold raw pointers into the first graph while the second is being read.
    // It runs even if status_ is kError by now.
    for (RootNodeGraph* graph : targets)
        if (graph != nullptr) graph->convertAndEvaluate(true);
}

// Needs a non-null required graph. On failure it returns before version is set and before either
// graph is converted. On success version is the fixed kLegacySceneVersion, not a number taken from
// the document, and nodes that failed lower the result to kWarning.
void VlsReader::readLegacy(const tinyxml2::XMLDocument& document, RootNodeGraph* required,
                           RootNodeGraph* optional, uint32_t& version) {
    LegacySceneReader legacy(this);
    const bool read = optional != nullptr
                          ? readLegacySceneWithPreview(legacy, document, *required, *optional, errorText_)
                          : readLegacyScene(legacy, document, *required, errorText_);
    if (!read) {
        logErrorLine(errorText_);
        status_ = kError;
        return;
    }
    version = kLegacySceneVersion;
    status_ = legacy.failedNodes() ? kWarning : kSuccess;
    if (optional != nullptr) optional->convertAndEvaluate(true);
    required->convertAndEvaluate(true);
}

// Reads the first "graph" child whose type equals the target's type; later children of that type
// are ignored. A child without a readable type is reported as an error, compares as type 0, and
// the search goes on.
void VlsReader::visitGraph(const XMLElement& root, RootNodeGraph& graph, bool optional) {
    for (const XMLElement* child = root.FirstChildElement("graph"); child != nullptr;
         child = child->NextSiblingElement("graph")) {
        uint32_t type = 0;
        reportQueryError(queryInteger(*child, "type", type));
        if (type != static_cast<uint32_t>(graph.type())) continue;
        // State tied to one walk is reset here. The id maps, pinsRead_ and pinsFilled_ are left
        // alone on purpose of sharing them between the two graphs. rootElementId_ has to be known
        // before Accept(), whose first VisitEnter() is for this same element.
        currentRoot_ = &graph;
        rootElementId_ = 0;
        reportQueryError(queryInteger(*child, "id", rootElementId_));
        depth_ = 0;
        skipDepth_ = -1;
        owners_.clear();
        itemStack_.clear();
        child->Accept(this);
        return;
    }
    errorText_ = "could not find XML element for graph \"" + graph.name() + "\"";
    if (optional) {
        status_ = kWarning;
        logWarning(errorText_);
    } else {
        status_ = kError;
        logLine(errorText_);
    }
}

// While skipDepth_ is not -1 the element is just counted, not read. depth_ grows after the reader
// has run, so a reader sees the depth of its own element. Returning true keeps the walk going
// through the children.
bool VlsReader::VisitEnter(const XMLElement& element, const tinyxml2::XMLAttribute*) {
    if (skipDepth_ == -1) {
        const std::string_view name = element.Name();
        if (name == "graph") readGraphElement(element);
        else if (name == "node") readNodeElement(element);
        else if (name == "pin") readPinElement(element);
        else if (name == "attr") readAttrElement(element);
        else if (name == "anim") readAnimElement(element);
        else logFmt("%sinvalid element %s", indentation().c_str(), element.Name());
    }
    ++depth_;
    return true;
}

// Undoes what the matching reader pushed: a graph is on both stacks, a node on itemStack_, a pin
// on owners_, while "attr" and "anim" push nothing. For a node's pin in the root graph, itemStack_
// is {graph, node} and owners_ is {graph, pin}. File names are resolved before the pop, while the
// finished item is still on top with all its attributes read.
bool VlsReader::VisitExit(const XMLElement& element) {
    --depth_;
    if (skipDepth_ == -1) {
        const std::string_view name = element.Name();
        if (name == "graph") {
            resolveItemFileNames(topItem());
            if (!owners_.empty()) owners_.pop_back();
            if (!itemStack_.empty()) itemStack_.pop_back();
        } else if (name == "node") {
            resolveItemFileNames(topItem());
            if (!itemStack_.empty()) itemStack_.pop_back();
        } else if (name == "pin") {
            if (!owners_.empty()) owners_.pop_back();
        } else if (name != "attr" && name != "anim") {
            logFmt("%sinvalid element %s", indentation().c_str(), element.Name());
        }
    } else if (skipDepth_ >= static_cast<int32_t>(depth_)) {
        skipDepth_ = -1;
    }
    return true;
}

// An empty stack goes to orNull() as nullptr, so callers always work with a reference and need no
// test of their own.
NodeItemOwner& VlsReader::topOwner() { return orNull(owners_.empty() ? nullptr : owners_.back()); }

NodeItem& VlsReader::topItem() { return orNull(itemStack_.empty() ? nullptr : itemStack_.back()); }

// Asking also marks the pin as filled, so call this once per element and after the type check;
// otherwise an element of unknown type would use up the pin's place. Owners that are not pins take
// any number of items.
bool VlsReader::ownerTakesItem(const XMLElement& element) {
    const NodePin* pin = topOwner().asPin();
    if (pin == nullptr || pinsFilled_.insert(pin).second) return true;
    logFmt("%spin \"%s\" already holds an item, element %s is skipped", indentation().c_str(), pin->name(),
           element.Name());
    return false;
}

// Records kError but does not stop the walk. Success and other result codes leave status_ as it
// was. For optional attributes, callers either ignore the result or pass on just the wrong-type
// case.
void VlsReader::reportQueryError(XMLError result) {
    if (result == tinyxml2::XML_WRONG_ATTRIBUTE_TYPE)
        logFmt("%sattribute has the wrong type", indentation().c_str());
    else if (result == tinyxml2::XML_NO_ATTRIBUTE)
        logFmt("%sno attribute found", indentation().c_str());
    else
        return;
    errorText_ = "XML error (missing attribute)";
    status_ = kError;
}

// y is tried after x was read, so "12.5" gives {12.5, 0} and a missing attribute gives {0, 0}.
Vec2<float> VlsReader::readPosition(const XMLElement& element) const {
    Vec2<float> position{0, 0};
    const char* text = element.Attribute("position");
    if (text == nullptr) return position;
    ValueTextReader reader(text);
    if (reader.read(position.x)) reader.read(position.y);
    return position;
}

// The first item with an id keeps it. A later duplicate stays in its graph, but connections that
// look up the id reach the first one.
void VlsReader::addItem(uint32_t id, NodeItem* item) {
    const auto [it, inserted] = items_.emplace(static_cast<int32_t>(id), item);
    if (!inserted) logFmt("duplicate item with id %d", static_cast<int32_t>(id));
}

void VlsReader::readGraphElement(const XMLElement& element) {
    uint32_t id = 0;
    uint32_t type = 0;
    reportQueryError(queryInteger(element, "id", id));
    reportQueryError(queryInteger(element, "type", type));

    NodeGraph* graph = nullptr;
    // The root graph already exists, so it is reused rather than created. The empty stack matters:
    // a nested graph that repeats the root's id must not be taken for the root.
    if (id == rootElementId_ && currentRoot_ != nullptr && itemStack_.empty()) {
        graph = currentRoot_;
        if (const char* name = element.Attribute("name")) graph->setName(name);
    } else {
        NodeGraphType graphType = static_cast<NodeGraphType>(type);
        if (registry_.graphInfo(graphType) == nullptr) {
            // An unknown graph type is loaded as GT_STANDARD unless the element says it is not
            // inspectable; in that case the whole subtree is skipped.
            if (readInspectable(element)) graphType = GT_STANDARD;
            if (registry_.graphInfo(graphType) == nullptr) {
                skipElement();
                return;
            }
        }
        if (!ownerTakesItem(element)) {
            skipElement();
            return;
        }
        graph = topOwner().createGraph(graphType, 0, attributeText(element, "name"), false, readPosition(element));
        if (graph != nullptr) {
            int32_t collapse = 0;
            // A missing "collapse" is normal and means 0; one that is not a number is reported and
            // also means 0.
            const XMLError result = queryInteger(element, "collapse", collapse);
            if (result == tinyxml2::XML_WRONG_ATTRIBUTE_TYPE) reportQueryError(result);
            graph->setCollapseState(result == tinyxml2::XML_SUCCESS ? collapse : 0);
        }
    }
    if (graph == nullptr) {
        skipElement();
        return;
    }
    addItem(id, graph);
    owners_.push_back(graph->asOwner());
    itemStack_.push_back(graph);
}

void VlsReader::readNodeElement(const XMLElement& element) {
    uint32_t id = 0;
    uint32_t type = 0;
    reportQueryError(queryInteger(element, "id", id));
    reportQueryError(queryInteger(element, "type", type));
    const NodeType nodeType = static_cast<NodeType>(type);
    if (registry_.nodeInfo(nodeType) == nullptr) {
        skipElement();
        return;
    }
    if (!ownerTakesItem(element)) {
        skipElement();
        return;
    }
    Node* node =
        topOwner().createNode(nodeType, 0, attributeText(element, "name"), false, false, readPosition(element));
    if (node == nullptr) {
        skipElement();
        return;
    }
    int32_t collapse = 0;
    const XMLError result = queryInteger(element, "collapse", collapse);
    if (result == tinyxml2::XML_WRONG_ATTRIBUTE_TYPE) reportQueryError(result);
    node->setCollapseState(result == tinyxml2::XML_SUCCESS ? collapse : 0);

    // Pins read before this node may be waiting for its id. If two pins had connect="7", node 7
    // finds both entries here and tries to link each.
    const auto [first, last] = pendingConnections_.equal_range(static_cast<int32_t>(id));
    for (auto it = first; it != last; ++it) {
        NodePin& destination = *it->second;
        if (!destination.canConnectTo(node, true)) continue;
        // The one connection that keeps a pin's own item is to the output of the graph it owns; any other
        // would delete the item this file gave the pin, which the reader still refers to.
        NodeItem* owned = destination.ownedItem();
        // Example: a pin with connect="12" contains graph 11, which contains node 12. When node 12
        // is read, the pin already owns graph 11, and node 12's owner is that graph, so the link
        // is made.
        if (owned != nullptr && !(owned->isGraph() && node->owner() == owned->asGraph().asOwner())) {
            logFmt("%spin \"%s\" already holds an item, its connection is skipped", indentation().c_str(),
                   destination.name());
            continue;
        }
        destination.connectTo(node, 0);
    }
    // Refused entries are dropped too, so a later node with a duplicate id finds nothing waiting.
    pendingConnections_.erase(first, last);

    addItem(id, node);
    itemStack_.push_back(node);
}

void VlsReader::readPinElement(const XMLElement& element) {
    const std::string name = attributeText(element, "name");
    // 64 bits wide so that -1 can mean "no connection" without clashing with an id: connect="-1"
    // is read as 4294967295.
    int64_t connect = -1;
    {
        uint32_t value = 0;
        if (queryInteger(element, "connect", value) == tinyxml2::XML_SUCCESS) connect = value;
    }
    uint32_t dynamicType = 0;
    if (queryInteger(element, "dynamicType", dynamicType) != tinyxml2::XML_SUCCESS) dynamicType = 0;

    NodeItem& current = topItem();
    // A pin element that is not inside a real node, for example directly under a graph, is handled
    // on the fallback node, so the lookups below need no special case.
    Node& node = current.isNode() && &current != &NullNode::instance() ? current.asNode() : nullNodeFallback();
    NodePin* pin = nullptr;
    // A nonzero dynamicType creates the pin. Otherwise the name is looked up among the static pins
    // first, then among dynamic pins that already exist. Those follow the static ones: with 3
    // static pins, dynamic index 1 is pinIx(4).
    if (dynamicType != 0) {
        pin = node.addDynamicPinForLoading(static_cast<NodePinType>(dynamicType), name);
    } else {
        if (const auto position = node.staticPins().infoSet().positionOf(std::string_view(name)))
            pin = &node.staticPins()[*position];
        else if (const auto it = node.dynamicPinIndex().find(name); it != node.dynamicPinIndex().end())
            pin = node.pinIx(node.staticPinCount() + it->second);
    }
    if (pin == nullptr) {
        skipElement();
        return;
    }
    // Guards the pin against a second element, whose link or nested item could displace what the
    // first one set up.
    if (!pinsRead_.insert(pin).second) {
        logFmt("%spin \"%s\" appears twice, the second is skipped", indentation().c_str(), name.c_str());
        skipElement();
        return;
    }
    // No test for an owned item is needed here, unlike in readNodeElement(): this is the pin's
    // first element and its children have not been read yet. An id that belongs to a graph passes
    // nullptr instead of a source.
    if (connect != -1) {
        const auto it = items_.find(static_cast<int32_t>(connect));
        if (it != items_.end()) {
            NodeItem* source = it->second;
            if (source->isNode()) {
                if (pin->canConnectTo(source, true))
                    pin->connectTo(source, 0);
                else
                    logFmt("failed to connect source node \"%s\" to pin \"%s\"", source->name().c_str(),
                           pin->name());
            } else {
                pin->connectTo(nullptr, 0);
            }
        } else {
            // The source comes later in the document; readNodeElement() makes the link when it
            // reads a node with this id.
            pendingConnections_.emplace(static_cast<int32_t>(connect), pin);
        }
    }
    // Items nested in this element are now created inside the pin, until VisitExit() pops it.
    owners_.push_back(pin);
}

void VlsReader::readAttrElement(const XMLElement& element) {
    const std::string name = attributeText(element, "name");
    uint32_t type = 0;
    reportQueryError(queryInteger(element, "type", type));
    int64_t arrayId = -1;
    int64_t animatorId = -1;
    {
        uint32_t value = 0;
        if (queryInteger(element, "arrayId", value) == tinyxml2::XML_SUCCESS) arrayId = value;
        if (queryInteger(element, "animatorId", value) == tinyxml2::XML_SUCCESS) animatorId = value;
    }

    NodeItem& item = topItem();
    const auto position = item.attributes().infoSet().positionOf(std::string_view(name));
    // Attributes this item type does not know are dropped without a message.
    if (!position) return;
    const uint32_t index = *position;
    const Attribute& attribute = item.attributes().attributeIx(index);

    // An animator id takes precedence over text. Without one, text is the value, and an array with
    // both text and an id is registered for reuse: if one attr has arrayId="5" and text, a later
    // one with arrayId="5" and no text copies its value.
    if (animatorId == -1) {
        const char* text = element.GetText();
        const bool isArray = attribute.info().isArray;
        if (text != nullptr) {
            setAttributeFromText(&item, index, static_cast<AttributeType>(type), text);
            if (arrayId != -1 && isArray) arrays_[static_cast<uint32_t>(arrayId)] = {&item, index};
        } else if (isArray) {
            if (arrayId == -1)
                logFmt("%sattribute \"%s\" of item \"%s\" is an array attribute, but doesn't have an array ID",
                       indentation().c_str(), name.c_str(), item.name().c_str());
            else if (!copySharedArray(item, index, static_cast<uint32_t>(arrayId)))
                // The empty array: all empty arrays of a document share one id and hold no text.
                setAttributeFromText(&item, index, static_cast<AttributeType>(type), "");
        } else if (attribute.info().type == AT_STRING || attribute.info().type == AT_FILENAME) {
            // An empty text or file name, cleared on purpose.
            setAttributeFromText(&item, index, static_cast<AttributeType>(type), "");
        } else {
            logFmt("%sempty attribute \"%s\" on item \"%s\"", indentation().c_str(), name.c_str(),
                   item.name().c_str());
        }
        return;
    }
    // There is no waiting list for animators, so the "anim" element has to precede the attributes
    // that name its id.
    const auto it = animators_.find(static_cast<uint32_t>(animatorId));
    if (it != animators_.end())
        item.setAnimatorIx(index, it->second, 0);
    else
        logFmt("%sinvalid animator ID for attribute \"%s\" of item \"%s\"", indentation().c_str(), name.c_str(),
               item.name().c_str());
}

// Returns false if no array with text was registered under the id. Entries hold an item pointer
// and an index, not the values, so the source item must still exist; the checks on already filled
// pins help keep it alive.
bool VlsReader::copySharedArray(NodeItem& item, uint32_t attributeIndex, uint32_t arrayId) {
    const auto it = arrays_.find(arrayId);
    if (it == arrays_.end()) return false;
    const auto [sourceItem, sourceIndex] = it->second;
    item.copyAttributeFromIx(sourceItem->attributes().attributeIx(sourceIndex), attributeIndex, 0);
    return true;
}

void VlsReader::readAnimElement(const XMLElement& element) {
    uint32_t id = 0;
    reportQueryError(queryInteger(element, "id", id));
    // status_ is not reset per element, so an error recorded earlier also ends the reading here.
    // It also ensures that the kWarning below never replaces a kError.
    if (status_ == kError) return;
    const char* kind = element.Attribute("type");
    if (kind == nullptr || std::string_view(kind) != "regular") {
        status_ = kWarning;
        logWarning("couldn't load animated data from VLS file.");
        return;
    }
    const char* text = element.GetText();
    if (text == nullptr) return;

    float period = 0;
    queryFloat(element, "period", period);
    std::vector<float> pattern;
    if (const char* patternText = element.Attribute("pattern")) {
        // Reads times up to the first text that is not a number; without the attribute the pattern
        // stays empty.
        ValueTextReader reader(patternText);
        float time = 0;
        while (reader.read(time)) pattern.push_back(time);
    }
    uint32_t animationType = ANIMATION_ONCE;
    queryInteger(element, "animationType", animationType);
    float endTime = kEndTimeAuto;
    queryFloat(element, "endTime", endTime);

    RefPtr<RegularAnimator> animator = makeRef<RegularAnimator>(pattern, period, endTime);
    uint32_t dataType = 0;
    reportQueryError(queryInteger(element, "dataType", dataType));
    if (status_ == kError) return;
    int32_t timeSamples = 0;
    queryInteger(element, "numtimes", timeSamples);
    // Negative sample counts are passed as 0. Cast directly, -4 would become 18446744073709551612.
    readAnimatorValues(*animator, static_cast<AttributeType>(dataType),
                       static_cast<uint64_t>(timeSamples > 0 ? timeSamples : 0), text,
                       static_cast<AnimationType>(animationType));
    // Registered last, so attributes can find the animator once its values are read. A repeated id
    // replaces the earlier entry for the attributes that follow.
    animators_[id] = animator;
}

}  // namespace Veltra
