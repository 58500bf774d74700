// The documentation of the node and nodegraph functions, as the help functions and the API browser show it.
// The attribute and animator functions read the same in both modules.
#include "LuaNodeModuleDocs.h"

#include <vector>

#include "LuaDocTexts.h"
#include "lua/host/LuaApiRegistry.h"

namespace Veltra {
namespace {

using luadoc::ArgumentText;
using luadoc::FunctionDoc;
using luadoc::arguments;

// Builds lists of documentation entries for two Lua modules and hands them to the API registry.
// addNodeModuleDocs runs document once per module, on a list that joins the module's own functions
// with the shared ones from itemDocs. The argument constants up to kRange are reused across
// entries, so an argument reads the same wherever it occurs; being constexpr, they need no
// initialization at run time. No native function is bound here: an entry reaches its function
// through the module name and the function name, so both must be spelled as they were registered.
constexpr ArgumentText kNode{"node", "node", "A node."};
// Stands for the first argument in itemDocs, where a node and a graph are equally valid. It also
// describes the item to be copied in copyFrom, copyFromIx and copyItemTree. Functions that accept
// just one kind use kNode or kGraph.
constexpr ArgumentText kItem{"item", "item", "A node or a node graph."};
constexpr ArgumentText kGraph{"graph", "graph", "A node graph."};
// Has its own type string because the time and import functions act on a whole scene:
// getAnimationTimeSpan, updateTime, importFromFile and importFromString take it, and
// createRootGraph returns it. A nested graph has an owner, so it does not qualify.
constexpr ArgumentText kRoot{"rootGraph", "rootgraph", "A root node graph (a graph without an owner)."};
// The type "multi" marks an argument that takes more than one Lua type. A number here is an id,
// not a position: 3 means the pin with id 3 in getPinInfo, but the third pin in getPinInfoIx,
// which takes kPinIx.
constexpr ArgumentText kPin{"pin", "multi", "Name (string) or id (number) of the pin."};
// With getPinCount returning 4, the indices run from 1 to 4, and 0 names no pin.
constexpr ArgumentText kPinIx{"index", "index", "Index of the pin, counted from 1."};
constexpr ArgumentText kAttr{"attribute", "multi", "Name (string) or id (number) of the attribute."};
// Shares its name and type with kPinIx and differs in the description, so using the wrong one
// compiles and shows the reader a wrong text. The range follows getAttributeCount.
constexpr ArgumentText kAttrIx{"index", "index", "Index of the attribute, counted from 1."};
// Passing false lets a script make several changes and evaluate once: three setAttribute calls
// with false, then one call of evaluate. In the animator setters this argument stands before
// animationType and endTime, so a script that gives either of those has to fill this position too.
constexpr ArgumentText kEvaluate{"evaluate", "boolean", "Evaluate the item afterwards (optional, default true)."};
// Serves as a parameter of the setters and as the result of the getters, so both directions
// promise the same Lua form.
constexpr ArgumentText kValue{"value", "value", "The value; its Lua form follows the attribute's type."};
// The type carries its full module path because the table is defined in veltra.util and not in the
// module being documented. Lifetime depends on the direction: the raw setters copy the elements,
// while an array from a raw getter must not be used after the attribute changes.
constexpr ArgumentText kCArray{"cArray", "veltra.util.PROPS_C_ARRAY", "A table wrapping a C array."};
constexpr ArgumentText kTimes{"times", "table", "Nil, one number or a table of sample times."};
constexpr ArgumentText kValues{"values", "table", "The values, one per time sample."};
// Its position varies between functions. getAnimator returns times, period, values, whereas
// setAnimator takes times, values, period, and setArrayAnimator puts numTimes before the period. A
// script therefore has to reorder the results of the getter before it passes them to a setter.
constexpr ArgumentText kPeriod{"period", "number", "The length of one period of the animation."};
constexpr ArgumentText kNumTimes{"numTimes", "integer", "The number of time samples per array element."};
constexpr ArgumentText kAnimationType{"animationType", "animationType",
                                    "LOOP, PINGPONG or ONCE (optional, default ONCE)."};
constexpr ArgumentText kEndTime{"endTime", "number", "End of the animation (optional, derived from the values)."};
// The position in the list matters, which is why false exists as a placeholder: {false, {label and
// type}} keeps the first linker and describes the second one anew.
constexpr ArgumentText kLinkers{"linkers", "table",
                              "List of linker descriptions: a table describes a linker by label and type, false "
                              "keeps the existing linker at that position."};
// Both ends belong to the range: {2, 3} covers the second and the third linker. Leaving it out
// covers the whole list of linkers.
constexpr ArgumentText kRange{"range", "vec", "{first, last}, the 1-based linkers replaced (optional, all)."};

// The functions both modules share, with the first argument an item.
std::vector<FunctionDoc> itemDocs() {
    // Each entry holds the name, the description, the parameters and the results, in this order;
    // an empty pair of braces in the last place means that the function returns nothing. The texts
    // go to both modules unchanged, so an entry belongs here only if it exists in both and its
    // wording fits a node as well as a graph. The list is built anew on each call, which is what
    // allows the callers to move its entries out.
    return {
        {"updateProperties", "Sets the properties given in the table; only name and position change the item.",
         {kItem, {"properties", "table", "Table with PROPS_NODE_ITEM keys."}}, {}},
        {"getProperties", "Returns the properties of the item.", {kItem},
         {{"properties", "table", "PROPS_NODE_ITEM."}}},
        {"__index", "Reads a property of the item (or a function of its module).",
         {kItem, {"key", "string", "The property."}}, {{"value", "value", "The value, or nil for an unknown key."}}},
        {"__newindex", "Writes a property of the item.",
         {kItem, {"key", "string", "The property."}, {"value", "value", "Its new value."}}, {}},
        {"getAttributeCount", "Returns the number of attributes of the item.", {kItem},
         {{"count", "integer", "Number of attributes."}}},
        {"getAttributeInfo", "Returns the information of an attribute.", {kItem, kAttr},
         {{"info", "PROPS_ATTR_INFO", "Information about the attribute."}}},
        {"getAttributeInfoIx", "Returns the information of an attribute by index.", {kItem, kAttrIx},
         {{"info", "PROPS_ATTR_INFO", "Information about the attribute."}}},
        {"clearAttribute", "Resets an attribute to its default value.", {kItem, kAttr, kEvaluate}, {}},
        {"clearAttributeIx", "Resets an attribute, given by index, to its default value.", {kItem, kAttrIx, kEvaluate},
         {}},
        {"setAttribute", "Sets the value of an attribute.", {kItem, kAttr, kValue, kEvaluate}, {}},
        {"setAttributeIx", "Sets the value of an attribute given by index.", {kItem, kAttrIx, kValue, kEvaluate}, {}},
        {"setRawArrayAttribute", "Sets an array attribute from a C array; the item copies the elements.",
         {kItem, kAttr, kCArray, kEvaluate}, {}},
        {"setRawArrayAttributeIx", "Sets an array attribute, given by index, from a C array.",
         {kItem, kAttrIx, kCArray, kEvaluate}, {}},
        {"getAttribute", "Returns the value of an attribute.", {kItem, kAttr}, {kValue}},
        {"getAttributeIx", "Returns the value of an attribute by index (the first attribute without an index).",
         {kItem, kAttrIx}, {kValue}},
        {"getRawArrayAttribute", "Returns the attribute's array as a C array, valid until the attribute changes.",
         {kItem, kAttr}, {kCArray}},
        {"getRawArrayAttributeIx", "Returns the array of an attribute given by index as a C array.", {kItem, kAttrIx},
         {kCArray}},
        {"getAnimator", "Returns the animation of an attribute, or nothing without one.", {kItem, kAttr},
         {kTimes, kPeriod, kValues, {"isArray", "boolean", "Whether the attribute is an array."}, kNumTimes}},
        {"getAnimatorIx", "Returns the animation of an attribute given by index.", {kItem, kAttrIx},
         {kTimes, kPeriod, kValues, {"isArray", "boolean", "Whether the attribute is an array."}, kNumTimes}},
        {"setAnimator", "Animates an attribute.",
         {kItem, kAttr, kTimes, kValues, kPeriod, kEvaluate, kAnimationType, kEndTime}, {}},
        {"setAnimatorIx", "Animates an attribute given by index.",
         {kItem, kAttrIx, kTimes, kValues, kPeriod, kEvaluate, kAnimationType, kEndTime}, {}},
        {"setArrayAnimator", "Animates an array attribute with numTimes samples per element.",
         {kItem, kAttr, kTimes, kValues, kNumTimes, kPeriod, kEvaluate, kAnimationType, kEndTime}, {}},
        {"setArrayAnimatorIx", "Animates an array attribute given by index.",
         {kItem, kAttrIx, kTimes, kValues, kNumTimes, kPeriod, kEvaluate, kAnimationType, kEndTime}, {}},
        {"clearAnimator", "Removes the animation of an attribute.", {kItem, kAttr}, {}},
        {"clearAnimatorIx", "Removes the animation of an attribute given by index.", {kItem, kAttrIx}, {}},
        {"evaluate", "Evaluates the item (needed after setting up complex nodes without evaluation).", {kItem}, {}},
        {"deleteUnconnectedItems",
         "Deletes every item of the owner graph that is not connected, directly or indirectly, as an input of "
         "this item.",
         {kItem}, {}},
    };
}

// Returns the complete list for "node": the functions that need a node or its pins first, then the
// shared item functions. A function that graphs have under the same name, such as create or
// copyFrom, is described separately here because its parameters differ.
std::vector<FunctionDoc> nodeDocs() {
    // Kept apart from kNode, which describes a node passed in; this one describes the node that
    // create returns.
    const ArgumentText result{"node", "node", "The node."};
    // For lookups that may find nothing, such as getConnectedNode on an empty pin. Scripts have to
    // test the result before using it.
    const ArgumentText orNil{"node", "node", "The node, or nil."};
    // Two pairs are easily confused. If a pin is fed by a linker and that linker by node A,
    // getConnectedNode gives the linker and getInputNode gives A. In copyAttributeFromIx the index
    // applies to the source attribute only; the destination attribute is still given by its id, as
    // in copyAttributeFrom.
    std::vector<FunctionDoc> docs = {
        {"create", "Creates a node in a graph (graphOwner), in a pin (pinOwnerNode with pinOwnerName, pinOwnerId or "
                   "pinOwnerIx) or in the script's graph.",
         {{"properties", "table", "PROPS_NODE_ITEM keys; type is required."}}, {result}},
        {"destroy", "Deletes the node.", {kNode}, {}},
        {"__eq", "Whether both handles hold the same node.", {kNode, {"other", "node", "Another node."}},
         {{"equal", "boolean", "True for the same node."}}},
        {"getNodeInfo", "Returns the information of the node's type.", {kNode},
         {{"info", "PROPS_NODE_INFO", "Information about the node type."}}},
        {"configureEmptyPins", "Gives every empty pin that has one its default node.", {kNode}, {}},
        {"getPinCount", "Returns the number of pins (static and dynamic).", {kNode},
         {{"count", "integer", "Number of pins."}}},
        {"getPinInfo", "Returns the information of a pin.", {kNode, kPin},
         {{"info", "PROPS_PIN_INFO", "Information about the pin."}}},
        {"getPinInfoIx", "Returns the information of a pin by index.", {kNode, kPinIx},
         {{"info", "PROPS_PIN_INFO", "Information about the pin."}}},
        {"connectTo", "Connects the source node to a pin of the node.",
         {kNode, kPin, {"source", "node", "The node feeding the pin."}}, {}},
        {"connectToIx", "Connects the source node to a pin of the node, given by index.",
         {kNode, kPinIx, {"source", "node", "The node feeding the pin."}}, {{"source", "node", "The source node."}}},
        {"disconnect", "Disconnects a pin.", {kNode, kPin}, {}},
        {"disconnectIx", "Disconnects a pin given by index.", {kNode, kPinIx}, {}},
        {"getConnectedNode", "Returns the node connected to a pin.", {kNode, kPin}, {orNil}},
        {"getConnectedNodeIx", "Returns the node connected to a pin given by index.", {kNode, kPinIx}, {orNil}},
        {"getInputNode", "Returns the first node behind a pin that is no linker.", {kNode, kPin}, {orNil}},
        {"getInputNodeIx", "Returns the first node behind a pin, given by index, that is no linker.", {kNode, kPinIx},
         {orNil}},
        {"getDestinationNodes", "Returns the pins this node is connected to.", {kNode},
         {{"destinations", "table", "Array of tables {node = destination node, pin = pin name}."}}},
        {"getOwnedItem", "Returns the node or graph a pin owns.", {kNode, kPin},
         {{"item", "item", "The owned item, or nil."}}},
        {"getOwnedItemIx", "Returns the node or graph a pin, given by index, owns.", {kNode, kPinIx},
         {{"item", "item", "The owned item, or nil."}}},
        {"copyAttributeFrom", "Copies an attribute's value from another item.",
         {{"destination", "item", "The item to write."}, {"destinationId", "integer", "Id of its attribute."},
          {"source", "item", "The item to read."}, kAttr, kEvaluate},
         {}},
        {"copyAttributeFromIx", "Copies an attribute's value, given by index, from another item.",
         {{"destination", "item", "The item to write."}, {"destinationId", "integer", "Id of its attribute."},
          {"source", "item", "The item to read."}, kAttrIx, kEvaluate},
         {}},
        {"setPinValue", "Sets the value behind a pin.", {kNode, kPin, kValue, kEvaluate}, {}},
        {"setPinValueIx", "Sets the value behind a pin given by index.", {kNode, kPinIx, kValue, kEvaluate}, {}},
        {"getPinValue", "Returns the value that reaches a pin.", {kNode, kPin}, {kValue}},
        {"getPinValueIx", "Returns the value that reaches a pin given by index.", {kNode, kPinIx}, {kValue}},
        {"copyFrom", "Makes the pin own a copy of the item.", {kNode, kPin, kItem},
         {{"copy", "item", "The copy, or nil when it does not fit the pin."}}},
        {"copyFromIx", "Makes the pin, given by index, own a copy of the item.", {kNode, kPinIx, kItem},
         {{"copy", "item", "The copy, or nil when it does not fit the pin."}}},
    };
    // The temporary list lives until the loop ends, so its entries can be moved instead of copied.
    // This relies on itemDocs returning by value: with a reference to one shared list, the first
    // module would empty the entries that the second one needs.
    for (FunctionDoc& doc : itemDocs()) docs.push_back(std::move(doc));
    return docs;
}

// Returns the complete list for "nodegraph" in the same layout as nodeDocs: the functions for
// graphs, then the shared ones, then one entry that has a counterpart in nodeDocs but not in
// itemDocs.
std::vector<FunctionDoc> nodeGraphDocs() {
    // Used in both directions: group takes such an array, while getOwnedItems, findItemsByName and
    // ungroup return one. The elements may be nodes and graphs mixed, unlike those of nodes below.
    const ArgumentText items{"items", "table", "Array of items."};
    // Shared by group, ungroup and updateTime. As it is the last parameter of each, a script can
    // simply leave it out.
    const ArgumentText sendUpdate{"sendUpdate", "boolean", "Notify the update observers (optional, default true)."};
    // The default differs from that of sendUpdate: leaving it out means false, so findNodes and
    // findItemsByName stay within the graph itself unless the script asks for more.
    const ArgumentText recurse{"recurse", "boolean", "Also search nested graphs (optional, default false)."};
    const ArgumentText nodes{"nodes", "table", "Array of nodes."};
    // The result of both import functions. It tells the version of the scene that was read, so a
    // script can adapt to older files.
    const ArgumentText version{"version", "integer", "The version the scene was saved with."};
    // The entries differ in which graphs they accept, and the first argument shows it only in
    // part: kRoot marks the functions for root graphs, but the limit of insertInputLinkers and
    // removeInputLinkers to scripted graphs is stated in their descriptions alone.
    std::vector<FunctionDoc> docs = {
        {"create", "Creates a graph in a graph (graphOwner), in a pin (pinOwnerNode) or in the script's graph.",
         {{"properties", "table", "PROPS_NODE_ITEM keys; type defaults to GT_STANDARD."}}, {kGraph}},
        {"createRootGraph", "Creates a root graph owned by the script, destroyed when the script ends.",
         {{"name", "string", "Its name (optional, default \"rootgraph\")."}}, {kRoot}},
        {"destroy", "Deletes the graph.", {kGraph}, {}},
        {"__eq", "Whether both handles hold the same graph.", {kGraph, {"other", "graph", "Another graph."}},
         {{"equal", "boolean", "True for the same graph."}}},
        {"getNodeGraphInfo", "Returns the information of the graph's type.", {kGraph},
         {{"info", "PROPS_GRAPH_INFO", "Information about the graph type."}}},
        {"getOwnedItems", "Returns the items of the graph.", {kGraph}, {items}},
        {"getInputNodes", "Returns the input linker nodes in their order.", {kGraph}, {nodes}},
        {"getOutputNodes", "Returns the output linker nodes in their order.", {kGraph}, {nodes}},
        {"findNodes", "Returns the nodes of a type.",
         {kGraph, {"type", "integer", "The node type."}, recurse}, {nodes}},
        {"findFirstNode", "Returns the first node of a type.", {kGraph, {"type", "integer", "The node type."}},
         {{"node", "node", "The node, or nil."}}},
        {"findFirstOutputNode", "Returns the first output linker of a pin type.",
         {kGraph, {"type", "integer", "The pin type."}}, {{"node", "node", "The linker, or nil."}}},
        {"findItemsByName", "Returns the items with exactly this name.",
         {kGraph, {"name", "string", "The name."}, recurse}, {items}},
        {"copyFromGraph", "Copies every item of the source graph into this graph.",
         {kGraph, {"source", "graph", "The graph to copy."}, {"origItems", "table", "Items whose copies to return."}},
         {{"copies", "table", "The copies of origItems, when given."}}},
        {"copyFrom", "Copies items (all of one owner) into this graph.",
         {kGraph, {"sourceItems", "table", "The items to copy."},
          {"origItems", "table", "Items copied along whose copies to return (optional)."}},
         {{"copies", "table", "The copies of the source items."},
          {"origCopies", "table", "The copies of origItems, when given."}}},
        {"copyItemTree", "Copies an item with every item feeding it into this graph.", {kGraph, kItem},
         {{"copy", "item", "The copy of the item."}}},
        {"group", "Moves the items into a new nested graph.", {kGraph, items, sendUpdate},
         {{"group", "graph", "The new graph."}}},
        {"ungroup", "Replaces the graph by its content in its parent graph.", {kGraph, sendUpdate}, {items}},
        {"unfold", "Lays out the graph's items.",
         {kGraph, {"recursive", "boolean", "Lay out nested graphs first (optional, default false)."}}, {}},
        {"getAnimationTimeSpan", "Returns the time span of the scene's animations.", {kRoot},
         {{"span", "vec", "{min, max}."}}},
        {"updateTime", "Moves the scene to a time.", {kRoot, {"time", "number", "The time."}, sendUpdate}, {}},
        {"importFromFile", "Replaces the content of the root graph by a scene file (.vls) or package (.tarq).",
         {kRoot, {"path", "path", "Absolute path of the file."}}, {version}},
        {"importFromString", "Replaces the content of the root graph by the scene text.",
         {kRoot, {"scene", "string", "The scene text."}, {"baseDirectory", "path", "Where asset paths resolve."}},
         {version}},
        {"deleteOwnedItems", "Deletes the graph's items, or those for which the filter returns true.",
         {kGraph, {"filter", "function", "Called with each item (optional)."}}, {}},
        {"setInputLinkers", "Rebuilds the input linkers of the graph from a list of descriptions.",
         {kGraph, kLinkers, kRange}, {{"linkers", "table", "The linker of each list element."}}},
        {"setOutputLinkers", "Rebuilds the output linkers of the graph from a list of descriptions.",
         {kGraph, kLinkers, kRange}, {{"linkers", "table", "The linker of each list element."}}},
        {"insertInputLinkers", "Inserts input linkers into a scripted graph before the linker at the position.",
         {kGraph, kLinkers, {"position", "number", "1-based position (optional, at the end)."}},
         {{"linkers", "table", "The new linkers."}}},
        {"removeInputLinkers", "Removes the input linkers of a scripted graph in the range.", {kGraph, kRange}, {}},
    };
    // Calls itemDocs a second time for a fresh list, since the entries given to nodeDocs were
    // moved away.
    for (FunctionDoc& doc : itemDocs()) docs.push_back(std::move(doc));
    // Added here and not in itemDocs because nodeDocs already lists it next to its Ix version.
    // Moving it to itemDocs without removing it there would document it twice for "node".
    docs.push_back({"copyAttributeFrom", "Copies an attribute's value from another item.",
                    {{"destination", "item", "The item to write."},
                     {"destinationId", "integer", "Id of its attribute."},
                     {"source", "item", "The item to read."}, kAttr, kEvaluate},
                    {}});
    return docs;
}

// Writes one list to the registry under the given module name. The lists passed in are temporaries
// that end with the calling statement, so nothing may keep a pointer or reference into the vector
// after the call returns.
void document(LuaApiRegistry& registry, const char* module, const std::vector<FunctionDoc>& docs) {
    // arguments() converts the parameters and the results separately, so the registry receives
    // them as two lists. An empty list stands for a function without parameters or without
    // results.
    for (const FunctionDoc& doc : docs)
        registry.setFunctionDoc(module, doc.name, doc.description, arguments(doc.params), arguments(doc.returns));
}

}  // namespace

void addNodeModuleDocs(LuaApiRegistry& registry) {
    // The module name keeps equal function names apart: create, destroy, __eq and copyFrom occur
    // in both lists with different texts, and so do the names from itemDocs with the same text.
    document(registry, "node", nodeDocs());
    document(registry, "nodegraph", nodeGraphDocs());
}

}  // namespace Veltra
