// The handle through which plug-ins reach a node: its creation, its pins (by id, by name or, for the members
// ending in Ix, by index: the static pins first in their description's order, then the dynamic pins in the
// order they were added), its connections, the items its pins own, and the values that reach its pins. A
// node handle is an item handle (veltra/ApiItem.h) and follows its rules: the node itself, never constructed
// or deleted by a plug-in; a null handle stands for the model's null node ("Tried to access null node"),
// which has no pins. A missing pin is logged and read as the model's null pin. Nothing here records undo.
#ifndef VELTRA_API_NODE_H
#define VELTRA_API_NODE_H

#include <cstdint>

#include "veltra/ApiArrays.h"
#include "veltra/ApiInfo.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiPinValueKinds.h"
#include "veltra/ApiTypes.h"

namespace Veltra {

class ApiNodeGraph;

class VELTRA_API ApiNode : public ApiItem {
public:
    ApiNode() = delete;
    ApiNode(const ApiNode&) = delete;
    ApiNode& operator=(const ApiNode&) = delete;
    ~ApiNode() = delete;

    // A node of the type in the graph, evaluated, with its pins' default inputs when configurePins is set;
    // null (logged) for a type that is unknown or internal.
    static ApiNode* create(NodeType type, ApiNodeGraph& graph, bool configurePins);
    // The type's description (veltra/ApiInfo.h), living as long as the process.
    const ApiNodeInfo* info() const;
    NodeType type() const;
    // Gives every pin without input the default input of its description, then evaluates the node.
    void configureEmptyPins();
    // Asks the node for a dynamic pin of the type, as a loaded scene does; true when one was added (only node
    // types with variable inputs add one, and they may name it themselves).
    bool addDynamicPinForLoading(NodePinType type, const char* name);
    uint32_t pinCount() const;
    uint32_t staticPinCount() const;
    uint32_t dynPinCount() const;

    // Pin queries. hasPin and findPin ask without logging; findPin leaves index untouched on a miss. An id
    // reaches static pins only; a name is matched exactly, static pins before dynamic ones.
    bool hasPin(PinId id) const;
    bool hasPin(const char* name) const;
    bool hasPinIx(uint32_t index) const;
    bool findPin(PinId id, uint32_t& index) const;
    bool findPin(const char* name, uint32_t& index) const;
    PinId pinId(const char* name) const;
    PinId pinIdIx(uint32_t index) const;
    // Texts live as long as the node (a dynamic pin's as long as the pin).
    const char* pinName(PinId id) const;
    const char* pinNameIx(uint32_t index) const;
    const char* pinLabel(PinId id) const;
    const char* pinLabel(const char* name) const;
    const char* pinLabelIx(uint32_t index) const;
    NodePinType pinType(PinId id) const;
    NodePinType pinType(const char* name) const;
    NodePinType pinTypeIx(uint32_t index) const;
    const ApiNodePinInfo* pinInfo(PinId id) const;
    const ApiNodePinInfo* pinInfo(const char* name) const;
    const ApiNodePinInfo* pinInfoIx(uint32_t index) const;
    // The node feeding the pin (an owned graph's output linker for the pin), or null.
    ApiNode* connectedNode(PinId id) const;
    ApiNode* connectedNode(const char* name) const;
    ApiNode* connectedNodeIx(uint32_t index) const;
    // The first node behind the pin that is no linker, or null.
    ApiNode* inputNode(PinId id) const;
    ApiNode* inputNode(const char* name) const;
    ApiNode* inputNodeIx(uint32_t index) const;
    // The node or graph the pin owns, or null.
    ApiItem* ownedItem(PinId id) const;
    ApiItem* ownedItem(const char* name) const;
    ApiItem* ownedItemIx(uint32_t index) const;
    // Whether source may feed the pin (null always may: it disconnects).
    bool canConnectTo(PinId id, const ApiNode* source, bool checkCycles) const;
    bool canConnectTo(const char* name, const ApiNode* source, bool checkCycles) const;
    bool canConnectToIx(uint32_t index, const ApiNode* source, bool checkCycles) const;

    // Pin changes. connectTo feeds the pin from source (null disconnects and deletes what the pin owned);
    // with doChecks a connection across owners, of the wrong type or closing a cycle is refused with a logged
    // reason. evaluate evaluates the node afterwards, also when nothing changed.
    void connectTo(PinId id, ApiNode* source, bool evaluate, bool doChecks);
    void connectTo(const char* name, ApiNode* source, bool evaluate, bool doChecks);
    void connectToIx(uint32_t index, ApiNode* source, bool evaluate, bool doChecks);
    // A new node or graph owned by the pin, replacing what fed it; null (logged) when the type is internal or
    // does not fit the pin.
    ApiNode* createInternal(PinId id, NodeType type, bool configurePins, bool evaluate);
    ApiNode* createInternal(const char* name, NodeType type, bool configurePins, bool evaluate);
    ApiNode* createInternalIx(uint32_t index, NodeType type, bool configurePins, bool evaluate);
    ApiNodeGraph* createInternal(PinId id, NodeGraphType type, bool evaluate);
    ApiNodeGraph* createInternal(const char* name, NodeGraphType type, bool evaluate);
    ApiNodeGraph* createInternalIx(uint32_t index, NodeGraphType type, bool evaluate);
    // A copy of the item, with what it owns, owned by the pin; null when it does not fit the pin.
    ApiItem* copyFrom(PinId id, const ApiItem* item, bool evaluate);
    ApiItem* copyFrom(const char* name, const ApiItem* item, bool evaluate);
    ApiItem* copyFromIx(uint32_t index, const ApiItem* item, bool evaluate);

    // The node of every pin this node feeds, in the order of the pins' nodes and positions (a node fed on two
    // pins comes twice), and in pinNames those pins' names, or null when the node feeds nothing. The names
    // stay valid until the next call on the same thread.
    void destinationNodes(ApiNodeArray& nodes, const char**& pinNames) const;

    // Pin values, for every type of veltra/ApiPinValueKinds.h: getPinFloat(id), getPinFloat(name) and
    // getPinFloatIx(index) return what reaches the pin, getPinValue(id, value), getPinValue(name, value) and
    // getPinValueIx(index, value) write it into the caller's variable; setPinValue(id, value, evaluate) and its
    // name and index forms write into the first node behind the pin that is no linker. Values are clamped to
    // the pin's range, an enum pin takes the first enum value not below the number; a pin nothing feeds reads
    // its default and takes nothing. A pin of another type logs and reads false, zeros, the identity or "".
    // evaluate evaluates the written node and what depends on it, without notifying the update observers.
    // A text read is borrowed from the node feeding the pin: valid until that value changes.
#define VELTRA_API_DECLARE_PIN_VALUES(Stem, Type, Arg, Read, Write, Text) \
    Type getPin##Stem(PinId id) const;                                    \
    Type getPin##Stem(const char* name) const;                            \
    Type getPin##Stem##Ix(uint32_t index) const;                          \
    void getPinValue(PinId id, Type& value) const;                        \
    void getPinValue(const char* name, Type& value) const;                \
    void getPinValueIx(uint32_t index, Type& value) const;                \
    void setPinValue(PinId id, Arg value, bool evaluate);                 \
    void setPinValue(const char* name, Arg value, bool evaluate);         \
    void setPinValueIx(uint32_t index, Arg value, bool evaluate);
    VELTRA_API_PIN_VALUE_KINDS(VELTRA_API_DECLARE_PIN_VALUES)
#undef VELTRA_API_DECLARE_PIN_VALUES

    // Kept for modules written against older versions; does nothing.
    void storeToDb();
};

}  // namespace Veltra

#endif  // VELTRA_API_NODE_H
