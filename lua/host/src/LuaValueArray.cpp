// LuaValueArray: the constructors from counts, API arrays, vectors and texts, the checked element access and
// printing.
#include "lua/host/LuaValue.h"

#include "foundation/Log.h"
#include "veltra/ApiArrays.h"

namespace Veltra {

namespace {

// Builds and reads lists of LuaValue that carry one declared element type. The constructors set
// that type and fill the elements from the source in order, and the type remains known even when
// the list is empty. Element access counts from 0 and is checked: a bad index is logged here as a
// half-open range, such as "Index 3 not in [0,3)" for three elements, and then reading falls back
// on the type's default while writing does nothing.
void logIndexOutOfRange(size_t index, size_t size) {
    logError("Index %lu not in [%lu,%lu)", static_cast<unsigned long>(index), 0ul, static_cast<unsigned long>(size));
}

}  // namespace

LuaValueArray::LuaValueArray(size_t count, LuaValue::Type type) : type_(type) {
    // The checked constructor names an unknown type once; every element is a copy of that value.
    elements_.assign(count, LuaValue(type));
}

// Each pointer goes to the LuaValue constructor chosen by its static type, which sets the
// element's tag.
LuaValueArray::LuaValueArray(const ApiItemArray& items) : type_(LuaValue::APIITEM) {
    elements_.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) elements_.emplace_back(items.get(i));
}

LuaValueArray::LuaValueArray(const ApiNodeArray& nodes) : type_(LuaValue::APINODE) {
    elements_.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) elements_.emplace_back(nodes.get(i));
}

// With length 0 the loop never reads values, so the pointer may then be null.
LuaValueArray::LuaValueArray(const int32_t* values, size_t length) : type_(LuaValue::INTEGER) {
    elements_.reserve(length);
    for (size_t i = 0; i < length; ++i) elements_.emplace_back(values[i]);
}

// The braces refuse a narrowing conversion at compile time; x becomes element 0 and y element 1.
LuaValueArray::LuaValueArray(const Vec2<int>& vector) : type_(LuaValue::INTEGER) {
    elements_ = {LuaValue(int32_t{vector.x}), LuaValue(int32_t{vector.y})};
}

LuaValueArray::LuaValueArray(const Vec4<int>& vector) : type_(LuaValue::INTEGER) {
    elements_ = {LuaValue(int32_t{vector.x}), LuaValue(int32_t{vector.y}), LuaValue(int32_t{vector.z}),
                 LuaValue(int32_t{vector.w})};
}

LuaValueArray::LuaValueArray(const Vec2<float>& vector) : type_(LuaValue::FLOAT) {
    elements_ = {LuaValue(vector.x), LuaValue(vector.y)};
}

LuaValueArray::LuaValueArray(const Vec4<float>& vector) : type_(LuaValue::FLOAT) {
    elements_ = {LuaValue(vector.x), LuaValue(vector.y), LuaValue(vector.z), LuaValue(vector.w)};
}

LuaValueArray::LuaValueArray(const std::vector<std::string>& texts) : type_(LuaValue::STRING) {
    elements_.reserve(texts.size());
    for (const std::string& text : texts) elements_.emplace_back(text);
}

// The reference points into the array or at a shared static default, so it may end with the array.
const LuaValue& LuaValueArray::at(size_t index) const {
    if (index < elements_.size()) return elements_[index];
    logIndexOutOfRange(index, elements_.size());
    return LuaValue::defaultOf(type_);
}

// A bad index never grows the array.
void LuaValueArray::set(size_t index, const LuaValue& value) {
    if (index >= elements_.size()) {
        logIndexOutOfRange(index, elements_.size());
        return;
    }
    if (value.type() != type_)
        logError("Expected value of type %s but got type %s instead", LuaValue::typeName(type_),
                 LuaValue::typeName(value.type()));
    elements_[index] = value;
}

// The separator follows the last element too: 1 and 2 print as "{ 1, 2, }", and an empty array as
// "{ }".
std::string LuaValueArray::print() const {
    std::string text = "{ ";
    for (const LuaValue& element : elements_) {
        text += element.print();
        text += ", ";
    }
    text += "}";
    return text;
}

}  // namespace Veltra
