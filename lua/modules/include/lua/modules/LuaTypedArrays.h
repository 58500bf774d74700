// The typed array checks: a regular Lua array (exactly the keys 1 to n) at an argument into an owned,
// contiguous native array of one element type. Each raises "Expecting regular array as argument %d" for
// anything else, Lua's argument error for a key that is no number, and the element check's own error for a
// bad element; the buffer is owned by the returned object, so an error frees it.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "veltra/ApiTypes.h"

namespace Veltra {

template <typename Element>
class LuaArrayBuffer {
public:
    explicit LuaArrayBuffer(size_t count) : elements_(count != 0 ? new Element[count]() : nullptr), size_(count) {}

    Element* data() { return elements_.get(); }
    const Element* data() const { return elements_.get(); }
    size_t size() const { return size_; }
    Element& operator[](size_t index) { return elements_[index]; }
    const Element& operator[](size_t index) const { return elements_[index]; }

private:
    std::unique_ptr<Element[]> elements_;
    size_t size_;
};

// Texts with the pointers to them; the pointers stay valid while the buffer lives.
class LuaStringArrayBuffer {
public:
    explicit LuaStringArrayBuffer(size_t count) : texts_(count), pointers_(count, "") {}
    // Moving keeps the pointers valid (a moved vector keeps its elements); a copy would point into the original.
    LuaStringArrayBuffer(LuaStringArrayBuffer&&) = default;
    LuaStringArrayBuffer& operator=(LuaStringArrayBuffer&&) = default;

    void set(size_t index, const char* text) {
        texts_[index] = text;
        pointers_[index] = texts_[index].c_str();
    }
    const char* const* data() const { return pointers_.data(); }
    size_t size() const { return pointers_.size(); }

private:
    std::vector<std::string> texts_;
    std::vector<const char*> pointers_;
};

LuaArrayBuffer<bool> checkBoolArray(lua_State* state, int argument);
LuaArrayBuffer<int> checkIntArray(lua_State* state, int argument);
LuaArrayBuffer<Vec2<int>> checkInt2Array(lua_State* state, int argument);
LuaArrayBuffer<Vec3<int>> checkInt3Array(lua_State* state, int argument);
LuaArrayBuffer<Vec4<int>> checkInt4Array(lua_State* state, int argument);
LuaArrayBuffer<float> checkFloatArray(lua_State* state, int argument);
LuaArrayBuffer<Vec2<float>> checkFloat2Array(lua_State* state, int argument);
LuaArrayBuffer<Vec3<float>> checkFloat3Array(lua_State* state, int argument);
LuaArrayBuffer<Vec4<float>> checkFloat4Array(lua_State* state, int argument);
// Each element's low 8 bits.
LuaArrayBuffer<uint8_t> checkByteArray(lua_State* state, int argument);
LuaArrayBuffer<Matrix<float>> checkMatrixArray(lua_State* state, int argument);
// A number element is taken in its text form.
LuaStringArrayBuffer checkStringArray(lua_State* state, int argument);

}  // namespace Veltra
