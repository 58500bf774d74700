// The one typed value the scripting host exchanges between its own code and Lua (LuaValue), the
// homogeneous list of such values (LuaValueArray) and the registry reference of a Lua function
// (LuaFunctionRef). Plain value types: copied freely, never shared between threads. Handles and raw pointers
// are not owned; an IMAGE value holds one count of its image.
//
// Misuse by the host's own code (a getter of the wrong type, an index out of range) is logged as an ERROR
// line and answered with the default value of the type asked for; nothing outside a value or array is read.
#pragma once

#include <boost/variant.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "imaging/ImageBuffer.h"

namespace Veltra {

class ApiItem;
class ApiItemArray;
class ApiNode;
class ApiNodeArray;
class ApiNodeGraph;
class LuaComponent;
class LuaGridLayout;

// A reference into the registry of the Lua state that made it (a luaL_ref result). Copies share the
// reference; nothing here ever releases it.
struct LuaFunctionRef {
    static constexpr int32_t kNoRef = -2;   // LUA_NOREF
    static constexpr int32_t kRefNil = -1;  // LUA_REFNIL

    int32_t ref = kNoRef;

    bool isValid() const { return ref != kNoRef && ref != kRefNil; }
    friend bool operator==(const LuaFunctionRef&, const LuaFunctionRef&) = default;
};

class LuaValue {
public:
    enum Type : int32_t {
        APIITEM = 1,
        APINODE = 2,
        APINODEGRAPH = 3,
        BOOLEAN = 4,
        COMPONENT = 5,
        FLOAT = 6,
        FUNCTION = 7,
        GRIDLAYOUT = 8,
        IMAGE = 9,
        INTEGER = 10,
        POINTER = 11,
        STRING = 12,
    };

    // The payload alternatives; their positions are not the type numbers.
    using Payload = boost::variant<bool, int32_t, float, std::string, LuaFunctionRef, ApiNodeGraph*, ApiNode*,
                                   ApiItem*, LuaComponent*, RefPtr<ImageBuffer>, LuaGridLayout*>;

    // The default of the type; a number outside 1..12 logs "Invalid type %d" and keeps the number as the type
    // with a false payload.
    explicit LuaValue(Type type);
    LuaValue(bool value);
    LuaValue(int32_t value);
    LuaValue(float value);
    // Stored as the nearest float.
    LuaValue(double value);
    // A null text is the empty text.
    LuaValue(const char* text);
    LuaValue(const std::string& text);
    LuaValue(LuaFunctionRef function);
    LuaValue(ApiItem* item);
    LuaValue(ApiNode* node);
    LuaValue(ApiNodeGraph* graph);
    LuaValue(LuaComponent* component);
    LuaValue(LuaGridLayout* layout);
    // Shares the image: one more count.
    LuaValue(const RefPtr<ImageBuffer>& image);
    LuaValue(void* pointer);
    // A raw image pointer would otherwise become an uncounted POINTER: images come as counted references.
    LuaValue(ImageBuffer* image) = delete;

    Type type() const { return type_; }
    // The Lua type tag of the value's type.
    int luaType() const { return luaTypeOf(type_); }
    // The display text, at most 999 characters.
    std::string print() const;

    ApiItem* toItem() const;
    ApiNode* toNode() const;
    ApiNodeGraph* toNodeGraph() const;
    bool toBool() const;
    LuaComponent* toComponent() const;
    float toFloat() const;
    LuaFunctionRef toFunction() const;
    LuaGridLayout* toGridLayout() const;
    // A new counted reference for the caller.
    RefPtr<ImageBuffer> toImage() const;
    int32_t toInt() const;
    void* toPointer() const;
    // Valid while the value lives unchanged.
    const char* toString() const;

    // "APIITEM" .. "STRING"; "UNKNOWN_TYPE" for any other number.
    static const char* typeName(int32_t type);
    // LUA_TUSERDATA, LUA_TBOOLEAN, ...; -1 (LUA_TNONE) for any other number.
    static int luaTypeOf(int32_t type);
    // A shared default value of the type, made once (the same for every caller).
    static const LuaValue& defaultOf(Type type);

private:
    struct Unchecked {};
    LuaValue(Type type, Unchecked);
    bool hasType(Type wanted) const;

    Type type_;
    Payload payload_;
    void* pointer_ = nullptr;
};

class LuaValueArray {
public:
    // count copies of the type's default.
    LuaValueArray(size_t count, LuaValue::Type type);
    // APIITEM or APINODE elements, in the array's order.
    explicit LuaValueArray(const ApiItemArray& items);
    explicit LuaValueArray(const ApiNodeArray& nodes);
    // INTEGER elements, the values in order.
    LuaValueArray(const int32_t* values, size_t length);
    // INTEGER or FLOAT elements, x first.
    explicit LuaValueArray(const Vec2<int>& vector);
    explicit LuaValueArray(const Vec4<int>& vector);
    explicit LuaValueArray(const Vec2<float>& vector);
    explicit LuaValueArray(const Vec4<float>& vector);
    // STRING elements in list order.
    explicit LuaValueArray(const std::vector<std::string>& texts);

    LuaValue::Type type() const { return type_; }
    size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    int luaType() const { return LuaValue::luaTypeOf(type_); }

    // Past the end: logged, and the shared default of the element type.
    const LuaValue& at(size_t index) const;
    // Stores a copy with the value's own type; past the end it is logged and nothing changes.
    void set(size_t index, const LuaValue& value);
    // "{ " then each element's printed form and ", ", then "}".
    std::string print() const;

private:
    LuaValue::Type type_;
    std::vector<LuaValue> elements_;
};

}  // namespace Veltra
