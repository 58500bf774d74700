// Linker lists: a graph's input or output linker nodes rebuilt from a Lua list of linker descriptions, and
// the scripted pin descriptions that the same tables give the inputs of scripted and render-job graphs.
// Every refusal is a Lua error raised while the list is read; what was done before it stays.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <utility>

#include "foundation/RefCounter.h"
#include "nodes/NodePinInfo.h"
#include "veltra/ApiTypes.h"

namespace Veltra {

class ApiNodeGraph;
class ScriptedPinInfo;

// The linker nodes of a graph take node types 20000 + pin type (inputs) and 30000 + pin type (outputs).
inline constexpr int32_t kInputLinkerBaseType = 20000;
inline constexpr int32_t kOutputLinkerBaseType = 30000;
// A "fromNodeType" without a "fromPinId".
inline constexpr const char* kPinReferenceMessage =
    "Expecting fromNodeType and fromPinId keys with integer values to reference existing pin info";
// The range naming every linker.
inline constexpr Vec2<int> kAllLinkers{1, 2147483647};

// Rebuilds the input (or output) linkers named by the 1-based inclusive range from the list at stack index
// 2: a table describes a linker (reused by label and type, else made), any other value keeps the linker at
// its place, nil ends the list. Linkers of the range left undescribed are destroyed; all are laid out in
// order at x = 100 * i (y -100 for inputs, 100 for outputs). Leaves an array of the list's linkers on top and
// returns the 1-based range of the linkers placed.
std::pair<int, int> updateInputLinkers(lua_State* state, ApiNodeGraph* graph, bool inputs, Vec2<int> range);
// updateInputLinkers for the input linkers of a scripted or render-job graph, then the scripted pin
// descriptions of the tables and the input pins brought in line. Raises "You can only rearrange the input
// linkers of a scripted graph in the evaluate function." while the graph's inputs are locked.
void rearrangeInputLinkers(lua_State* state, ApiNodeGraph* graph, Vec2<int> range);
// Destroys the input linkers of the range of a scripted or render-job graph, lays out the others and brings
// the input pins in line.
void removeScriptedInputLinkers(lua_State* state, Vec2<int> range, ApiNodeGraph* graph);

// A scripted pin description read from the table at the index, for a linker of existingType (0: any).
RefPtr<ScriptedPinInfo> readScriptedPinInfo(lua_State* state, int tableIndex, NodePinType existingType);
// Pops the value on top of the stack: nil gives null, a string or number a copy kept by the description.
const char* readPooledString(lua_State* state, ScriptedPinInfo& info);
// The number-keyed entries of the table at the index (ascending by value), kept by the description; null
// and count 0 for no table or no such entry.
const EnumPinValue* readEnumValues(lua_State* state, int tableIndex, ScriptedPinInfo& info, uint32_t& count);

}  // namespace Veltra
