// LuaValue: construction, the typed getters with their type check, printing and the type tables.
#include "lua/host/LuaValue.h"

#include <lua.hpp>

#include <array>
#include <cstdio>

#include "foundation/Log.h"

namespace Veltra {

// Holds one value for exchange with Lua as a type tag and a boost variant, with raw pointers kept
// in a separate member. The constructors set tag and payload together, and the typed getters
// compare the tag through hasType before they read the variant, so a wrong request is logged and
// yields a zero value. Printing, type names and defaults are looked up by the same type number.
// The assertion ties LuaFunctionRef's two constants to Lua's own, so a mismatch stops the build.
static_assert(LuaFunctionRef::kNoRef == LUA_NOREF && LuaFunctionRef::kRefNil == LUA_REFNIL);

namespace {

constexpr size_t kPrintLimit = 999;  // the printed form is built for a 1,000-byte buffer

struct TypeRow {
    const char* name;
    int luaType;
};

// The row index is the LuaValue::Type number, so rows must stay in the order of the enumeration,
// with row 0 for unknown numbers. The Lua type alone does not identify a row: FLOAT and INTEGER
// share LUA_TNUMBER, and six rows share LUA_TUSERDATA.
constexpr std::array<TypeRow, 13> kTypeRows{{
    {"UNKNOWN_TYPE", LUA_TNONE},
    {"APIITEM", LUA_TUSERDATA},
    {"APINODE", LUA_TUSERDATA},
    {"APINODEGRAPH", LUA_TUSERDATA},
    {"BOOLEAN", LUA_TBOOLEAN},
    {"COMPONENT", LUA_TUSERDATA},
    {"FLOAT", LUA_TNUMBER},
    {"FUNCTION", LUA_TFUNCTION},
    {"GRIDLAYOUT", LUA_TUSERDATA},
    {"IMAGE", LUA_TUSERDATA},
    {"INTEGER", LUA_TNUMBER},
    {"POINTER", LUA_TLIGHTUSERDATA},
    {"STRING", LUA_TSTRING},
}};

// Guards the table lookups too, so a new type after STRING needs this bound, kTypeRows and the
// defaults extended together.
bool isKnownType(int32_t type) { return type >= LuaValue::APIITEM && type <= LuaValue::STRING; }

std::string pointerText(const void* pointer) {
    char text[64];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

}  // namespace

// Puts the matching alternative into the variant, because boost::get throws when the variant holds
// another one. The casts on nullptr pick which pointer alternative that is. It logs nothing, which
// lets defaultOf build its entry for unknown numbers quietly.
LuaValue::LuaValue(Type type, Unchecked) : type_(type), payload_(false) {
    switch (type) {
        case APIITEM: payload_ = static_cast<ApiItem*>(nullptr); break;
        case APINODE: payload_ = static_cast<ApiNode*>(nullptr); break;
        case APINODEGRAPH: payload_ = static_cast<ApiNodeGraph*>(nullptr); break;
        case COMPONENT: payload_ = static_cast<LuaComponent*>(nullptr); break;
        case FLOAT: payload_ = 0.0f; break;
        case FUNCTION: payload_ = LuaFunctionRef{}; break;
        case GRIDLAYOUT: payload_ = static_cast<LuaGridLayout*>(nullptr); break;
        case IMAGE: payload_ = RefPtr<ImageBuffer>(); break;
        case INTEGER: payload_ = int32_t{0}; break;
        case STRING: payload_ = std::string(); break;
        default: break;  // BOOLEAN, POINTER and unknown numbers keep false
    }
}

// An unknown number is logged but kept as the tag, with false as payload.
LuaValue::LuaValue(Type type) : LuaValue(type, Unchecked{}) {
    if (!isKnownType(type)) logError("Invalid type %d", static_cast<int>(type));
}

LuaValue::LuaValue(bool value) : type_(BOOLEAN), payload_(value) {}
LuaValue::LuaValue(int32_t value) : type_(INTEGER), payload_(value) {}
LuaValue::LuaValue(float value) : type_(FLOAT), payload_(value) {}
// Narrowing to float loses precision: 16777217.0 is stored as 16777216.
LuaValue::LuaValue(double value) : type_(FLOAT), payload_(static_cast<float>(value)) {}
// Without this overload a string literal would turn into a bool, since that standard conversion
// beats the one to std::string. Null becomes an empty string.
LuaValue::LuaValue(const char* text) : type_(STRING), payload_(std::string(text != nullptr ? text : "")) {}
LuaValue::LuaValue(const std::string& text) : type_(STRING), payload_(text) {}
LuaValue::LuaValue(LuaFunctionRef function) : type_(FUNCTION), payload_(function) {}
LuaValue::LuaValue(ApiItem* item) : type_(APIITEM), payload_(item) {}
LuaValue::LuaValue(ApiNode* node) : type_(APINODE), payload_(node) {}
LuaValue::LuaValue(ApiNodeGraph* graph) : type_(APINODEGRAPH), payload_(graph) {}
LuaValue::LuaValue(LuaComponent* component) : type_(COMPONENT), payload_(component) {}
LuaValue::LuaValue(LuaGridLayout* layout) : type_(GRIDLAYOUT), payload_(layout) {}
LuaValue::LuaValue(const RefPtr<ImageBuffer>& image) : type_(IMAGE), payload_(image) {}
// The variant keeps a mere false here; toPointer and print read pointer_ instead.
LuaValue::LuaValue(void* pointer) : type_(POINTER), payload_(false), pointer_(pointer) {}

// The match is exact and nothing is converted: toFloat on an INTEGER holding 3 logs the mismatch
// and returns 0.
bool LuaValue::hasType(Type wanted) const {
    if (type_ == wanted) return true;
    logError("Object type (%s) != Given type (%s)", typeName(type_), typeName(wanted));
    return false;
}

// A null result can mean a wrong type or a stored null; only the wrong type is logged.
ApiItem* LuaValue::toItem() const { return hasType(APIITEM) ? boost::get<ApiItem*>(payload_) : nullptr; }
ApiNode* LuaValue::toNode() const { return hasType(APINODE) ? boost::get<ApiNode*>(payload_) : nullptr; }
ApiNodeGraph* LuaValue::toNodeGraph() const {
    return hasType(APINODEGRAPH) ? boost::get<ApiNodeGraph*>(payload_) : nullptr;
}
bool LuaValue::toBool() const { return hasType(BOOLEAN) && boost::get<bool>(payload_); }
LuaComponent* LuaValue::toComponent() const {
    return hasType(COMPONENT) ? boost::get<LuaComponent*>(payload_) : nullptr;
}
float LuaValue::toFloat() const { return hasType(FLOAT) ? boost::get<float>(payload_) : 0.0f; }
LuaFunctionRef LuaValue::toFunction() const {
    return hasType(FUNCTION) ? boost::get<LuaFunctionRef>(payload_) : LuaFunctionRef{};
}
LuaGridLayout* LuaValue::toGridLayout() const {
    return hasType(GRIDLAYOUT) ? boost::get<LuaGridLayout*>(payload_) : nullptr;
}
RefPtr<ImageBuffer> LuaValue::toImage() const {
    return hasType(IMAGE) ? boost::get<RefPtr<ImageBuffer>>(payload_) : RefPtr<ImageBuffer>();
}
int32_t LuaValue::toInt() const { return hasType(INTEGER) ? boost::get<int32_t>(payload_) : 0; }
void* LuaValue::toPointer() const { return hasType(POINTER) ? pointer_ : nullptr; }
// The pointer leads into this value's own string, so it must not be used after the value is
// changed or destroyed.
const char* LuaValue::toString() const {
    return hasType(STRING) ? boost::get<std::string>(payload_).c_str() : "";
}

std::string LuaValue::print() const {
    std::string text;
    switch (type_) {
        case APIITEM: text = pointerText(boost::get<ApiItem*>(payload_)); break;
        case APINODE: text = pointerText(boost::get<ApiNode*>(payload_)); break;
        case APINODEGRAPH: text = pointerText(boost::get<ApiNodeGraph*>(payload_)); break;
        case COMPONENT: text = pointerText(boost::get<LuaComponent*>(payload_)); break;
        case GRIDLAYOUT: text = pointerText(boost::get<LuaGridLayout*>(payload_)); break;
        case IMAGE: text = pointerText(boost::get<RefPtr<ImageBuffer>>(payload_).get()); break;
        case POINTER: text = pointerText(pointer_); break;
        case BOOLEAN: text = boost::get<bool>(payload_) ? "true" : "false"; break;
        case FLOAT: {
            char number[kPrintLimit + 1];
            std::snprintf(number, sizeof number, "%f", static_cast<double>(boost::get<float>(payload_)));
            text = number;
            break;
        }
        case INTEGER: text = std::to_string(boost::get<int32_t>(payload_)); break;
        case STRING: text = "\"" + boost::get<std::string>(payload_) + "\""; break;
        case FUNCTION: text = "lua-function"; break;
        default: logError("Invalid type %d", static_cast<int>(type_)); break;
    }
    // The quotes count towards the limit: a STRING of 997 characters just fits, while one of 998
    // makes 1,000 and loses its closing quote.
    if (text.size() > kPrintLimit) text.resize(kPrintLimit);
    return text;
}

// Accepts any number; one outside the known range yields "UNKNOWN_TYPE" from row 0.
const char* LuaValue::typeName(int32_t type) { return kTypeRows[isKnownType(type) ? size_t(type) : 0].name; }

int LuaValue::luaTypeOf(int32_t type) { return kTypeRows[isKnownType(type) ? size_t(type) : 0].luaType; }

// The table is built on the first call and lives until the program ends, so callers may hold the
// reference. LuaValueArray::at hands it out for a bad index.
const LuaValue& LuaValue::defaultOf(Type type) {
    // Index 0 serves every unknown number: a false payload, as the checked constructor leaves it.
    static const std::array<LuaValue, 13> defaults = [] {
        // The entries stand in type number order, as the lookup below indexes them directly.
        return std::array<LuaValue, 13>{
            LuaValue(Type(0), Unchecked{}), LuaValue(APIITEM, Unchecked{}),  LuaValue(APINODE, Unchecked{}),
            LuaValue(APINODEGRAPH, Unchecked{}), LuaValue(BOOLEAN, Unchecked{}), LuaValue(COMPONENT, Unchecked{}),
            LuaValue(FLOAT, Unchecked{}), LuaValue(FUNCTION, Unchecked{}),  LuaValue(GRIDLAYOUT, Unchecked{}),
            LuaValue(IMAGE, Unchecked{}), LuaValue(INTEGER, Unchecked{}), LuaValue(POINTER, Unchecked{}),
            LuaValue(STRING, Unchecked{})};
    }();
    return defaults[isKnownType(type) ? size_t(type) : 0];
}

}  // namespace Veltra
