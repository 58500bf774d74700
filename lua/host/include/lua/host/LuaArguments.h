// How system objects, vectors and matrices cross into Lua and back: the push helpers (each pushes one
// value) and the check helpers that read an argument by stack index and raise the Lua error of a bad one.
// Nodes and graphs are userdata holding the item's address and id, alive only while the state's environment
// tracks that id at that address; images hold one counted reference. Vectors are arrays of 2 to 4 numbers,
// matrices arrays of 3 rows of 4; both are read by the keys 1 to n.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "foundation/FileName.h"
#include "foundation/RefCounter.h"
#include "veltra/ApiTypes.h"

class ImageBuffer;

namespace Veltra {

class ApiItem;
class ApiNode;
class ApiNodeGraph;
class LuaComponent;
class LuaGridLayout;

// The metatable names of the object kinds.
inline constexpr const char* kNodeMetatable = "veltra.node";
inline constexpr const char* kNodeGraphMetatable = "veltra.nodegraph";
inline constexpr const char* kComponentMetatable = "veltra.gui";
inline constexpr const char* kGridLayoutMetatable = "veltra.gridlayout";
inline constexpr const char* kImageMetatable = "veltra.image";
inline constexpr const char* kTimerMetatable = "veltra.timer";
inline constexpr const char* kGraphScriptMetatable = "veltra.graphscript";

// ---- pushes (null pushes nil)
void pushNode(lua_State* state, ApiNode* node);
void pushNodeGraph(lua_State* state, ApiNodeGraph* graph);
void pushItem(lua_State* state, ApiItem* item);
void pushComponent(lua_State* state, LuaComponent* component);
void pushGridLayout(lua_State* state, LuaGridLayout* layout);
void pushImage(lua_State* state, const RefPtr<ImageBuffer>& image);
void pushInt2(lua_State* state, const Vec2<int>& vector);
void pushInt3(lua_State* state, const Vec3<int>& vector);
void pushInt4(lua_State* state, const Vec4<int>& vector);
void pushFloat2(lua_State* state, const Vec2<float>& vector);
void pushFloat3(lua_State* state, const Vec3<float>& vector);
void pushFloat4(lua_State* state, const Vec4<float>& vector);
void pushMatrix(lua_State* state, const Matrix<float>& matrix);
void pushJuceString(lua_State* state, const juce::String& text);
void pushString(lua_State* state, const char* text);
void pushStdString(lua_State* state, const std::string& text);
// A new table holding the strings under the keys 1 to n, in list order.
void pushStringArray(lua_State* state, const std::vector<std::string>& strings);

// ---- checks
ApiNode* checkNode(lua_State* state, int index);
ApiNodeGraph* checkNodeGraph(lua_State* state, int index);
// A node or a graph: "veltra.nodegraph or veltra.node expected." for anything else.
ApiItem* checkItem(lua_State* state, int index);
LuaComponent* checkComponent(lua_State* state, int index);
LuaGridLayout* checkGridLayout(lua_State* state, int index);
RefPtr<ImageBuffer> checkImage(lua_State* state, int index);
void checkImage(lua_State* state, int index, RefPtr<ImageBuffer>& image);
bool checkBoolean(lua_State* state, int index);
int32_t checkInt(lua_State* state, int index);
void checkInt(lua_State* state, int index, int32_t& value);
// The low 8 bits of an integer.
uint8_t checkByte(lua_State* state, int index);
float checkFloat(lua_State* state, int index);
// Valid while the value stays on the stack.
const char* checkString(lua_State* state, int index);
// An absolute path: "path \"%s\" is not absolute" otherwise; text that is not UTF-8 is refused too.
FileName checkFileName(lua_State* state, int index);
juce::File checkFile(lua_State* state, int index);
Vec2<uint8_t> checkByte2(lua_State* state, int index);
Vec3<uint8_t> checkByte3(lua_State* state, int index);
Vec4<uint8_t> checkByte4(lua_State* state, int index);
Vec2<int> checkInt2(lua_State* state, int index);
Vec3<int> checkInt3(lua_State* state, int index);
Vec4<int> checkInt4(lua_State* state, int index);
Vec2<float> checkFloat2(lua_State* state, int index);
Vec3<float> checkFloat3(lua_State* state, int index);
Vec4<float> checkFloat4(lua_State* state, int index);
Matrix<float> checkMatrix(lua_State* state, int index);

// ---- the attribute type a Lua value asks for
// For a base type of AT_INT..AT_FLOAT4: a number gives the family's scalar type, a table of 2 to 4
// elements its vector type, anything else AT_UNKNOWN. Other base types come back unchanged.
AttributeType attributeTypeOfArgument(lua_State* state, int index, AttributeType baseType);
// The same for a table of values, decided by its first element; the base type for an empty table or a
// value that is no table.
AttributeType attributeTypeOfValues(lua_State* state, int index, AttributeType baseType);

}  // namespace Veltra
