// Attribute and animator values from value text.
#include "files/AttributeText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/ValueText.h"
#include "foundation/Log.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"
#include "nodes/NullObjects.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

namespace {

// Turns value text into attribute values and animator data. setAttributeFromText and
// readAnimatorValues both branch on the element type: strings and file names are split from quoted
// text, bytes come from base64, and the numeric types go through withNumericType, whose callback
// receives a Tag that names the element type at compile time. The callback parses with parseArray
// or parseSingle and passes the result to the setArray, setSingle or giveValues that fits. Unread
// text after an array is logged while the elements before it are still used; invalid base64 is
// logged and leaves the target as it was.
template <typename T>
struct Tag {
    using Type = T;
};

// Calls f with the element type of a numeric value type (bool, the int and float vectors, the matrix);
// false for every other type.
template <typename F>
bool withNumericType(AttributeType type, F&& f) {
    // String, file name and byte types land in the default without f being called, so callers deal
    // with them first. f is compiled for each Tag listed here, so a new numeric type needs a case
    // plus matching setArray and setSingle overloads.
    switch (type) {
        case AT_BOOL: f(Tag<bool>{}); return true;
        case AT_INT: f(Tag<int32_t>{}); return true;
        case AT_INT2: f(Tag<Vec2<int>>{}); return true;
        case AT_INT3: f(Tag<Vec3<int>>{}); return true;
        case AT_INT4: f(Tag<Vec4<int>>{}); return true;
        case AT_FLOAT: f(Tag<float>{}); return true;
        case AT_FLOAT2: f(Tag<Vec2<float>>{}); return true;
        case AT_FLOAT3: f(Tag<Vec3<float>>{}); return true;
        case AT_FLOAT4: f(Tag<Vec4<float>>{}); return true;
        case AT_MATRIX: f(Tag<Matrix<float>>{}); return true;
        default: return false;
    }
}

// The elements of the text; unreadOffset gets the offset of text left after the last complete element, or
// npos when the whole text was read.
template <typename T>
RefPtr<ConstRefArray<T>> parseArray(const char* text, size_t& unreadOffset) {
    SourceArray<T> array;
    ValueTextReader reader(text);
    reader.readArray(array);
    // 0 can be a real offset, when nothing at the start of the text parses, so npos marks the
    // fully read case.
    unreadOffset = reader.atEnd() ? std::string::npos : reader.offset();
    return adoptSourceArray(array);
}

// No strings give a null reference, not an array of length zero. Otherwise the array gets its own
// copy, because callers pass a local vector that is destroyed before the array is.
RefPtr<ConstRefArray<char const*>> stringArray(const std::vector<std::string>& strings) {
    if (strings.empty()) return {};
    return makeRef<ConstRefArray<char const*>>(adoptStrings, copyStdStringArray(strings.data(), strings.size()),
                                               strings.size());
}

RefPtr<ConstRefArray<unsigned char>> byteArray(SourceArray<unsigned char>& bytes) { return adoptSourceArray(bytes); }

// One name for all numeric element types lets the generic lambda in applyText pick the typed
// setter by overload. String and byte arrays have no overload; applyText sets them directly.
void setArray(Attribute& a, const RefPtr<ConstRefArray<bool>>& v) { a.setBoolArray(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<int32_t>>& v) { a.setIntArray(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec2<int>>>& v) { a.setInt2Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec3<int>>>& v) { a.setInt3Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec4<int>>>& v) { a.setInt4Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<float>>& v) { a.setFloatArray(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec2<float>>>& v) { a.setFloat2Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec3<float>>>& v) { a.setFloat3Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Vec4<float>>>& v) { a.setFloat4Array(v); }
void setArray(Attribute& a, const RefPtr<ConstRefArray<Matrix<float>>>& v) { a.setMatrixArray(v); }

// One value from the start of the text; components that are missing or do not parse stay 0, and a bool
// without a token is true.
template <typename T>
T parseSingle(const char* text) {
    // Text after the value is neither looked at nor reported, unlike the leftover text of an
    // array.
    ValueTextReader reader(text);
    if constexpr (std::is_same_v<T, bool>) {
        bool value = true;
        reader.read(value);
        return value;
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float>) {
        T value{};
        reader.read(value);
        return value;
    } else if constexpr (std::is_same_v<T, Matrix<float>>) {
        T value{};
        // Fills row by row and stops at the first number that is missing or does not parse, so
        // text with numbers for one row sets the first row and leaves the rest 0.
        for (auto& row : value.m)
            for (float& v : row)
                if (!reader.read(v)) return value;
        return value;
    } else {
        T value{};
        // A failed component ends the reading: "1 x 3" for a Vec3 gives 1, 0, 0, not 1, 0, 3. The
        // requires checks compile the z and w reads only for vectors that have those members.
        if (reader.read(value.x) && reader.read(value.y)) {
            if constexpr (requires { value.z; }) {
                if (reader.read(value.z)) {
                    if constexpr (requires { value.w; }) reader.read(value.w);
                }
            }
        }
        return value;
    }
}

void setSingle(Attribute& a, bool v) { a.setBool(v); }
void setSingle(Attribute& a, int32_t v) { a.setInt(v); }
void setSingle(Attribute& a, Vec2<int> v) { a.setInt2(v); }
void setSingle(Attribute& a, Vec3<int> v) { a.setInt3(v); }
void setSingle(Attribute& a, Vec4<int> v) { a.setInt4(v); }
void setSingle(Attribute& a, float v) { a.setFloat(v); }
void setSingle(Attribute& a, Vec2<float> v) { a.setFloat2(v); }
void setSingle(Attribute& a, Vec3<float> v) { a.setFloat3(v); }
void setSingle(Attribute& a, Vec4<float> v) { a.setFloat4(v); }
void setSingle(Attribute& a, const Matrix<float>& v) { a.setMatrix(v); }

const char* attributeName(const Attribute& a) {
    return TypeRegistry::instance().attributeName(static_cast<AttributeId>(a.info().id));
}

// offset must lie inside text, so the caller has to rule out npos first. The excerpt is cut to 32
// characters to keep the log line short for long arrays.
void reportUnreadText(const Attribute& a, const NodeItem& item, const char* text, size_t offset) {
    logError("Value of attribute '%s' of '%s' has text that is not a value at offset %zu: '%.32s'",
             attributeName(a), item.name().c_str(), offset, text + offset);
}

// Sets the value; true when the text was applied.
bool applyText(Attribute& target, const NodeItem& item, AttributeType type, const char* text) {
    // The target's own info decides between array and single value, while the element type is the
    // caller's choice.
    const bool isArray = target.info().isArray;
    if (type == AT_STRING || type == AT_FILENAME) {
        if (isArray) {
            std::vector<std::string> strings;
            splitQuotedStrings(text, strings);
            target.setStringArray(stringArray(strings));
        } else {
            // A single string is taken as it stands, without quote splitting. The length counts
            // the terminating zero, so "ab" is passed with 3.
            target.setString(text, std::strlen(text) + 1);
        }
        return true;
    }
    if (type == AT_BYTE) {
        if (isArray) {
            SourceArray<unsigned char> bytes;
            // Has to return before setByteArray, which would replace the old value with whatever
            // was decoded up to the error.
            if (!appendBase64Bytes(text, bytes)) {
                logError("Value of attribute '%s' of '%s' is not valid base64; the attribute keeps its value",
                         attributeName(target), item.name().c_str());
                return false;
            }
            target.setByteArray(byteArray(bytes));
        } else {
            // Read as an int and clamped before the cast: 300 becomes 255 and -5 becomes 0, where
            // a bare cast would turn 300 into 44.
            const int32_t v = parseSingle<int32_t>(text);
            target.setByte(static_cast<unsigned char>(std::clamp(v, 0, 255)));
        }
        return true;
    }
    // An unsupported type returns false here, which keeps the caller from marking the attributes
    // dirty.
    return withNumericType(type, [&]<typename T>(Tag<T>) {
        if (isArray) {
            size_t unread = 0;
            RefPtr<ConstRefArray<T>> array = parseArray<T>(text, unread);
            // Leftover text does not stop the update: the elements read so far replace the old
            // array, even when there are none.
            if (unread != std::string::npos) reportUnreadText(target, item, text, unread);
            setArray(target, array);
        } else {
            setSingle(target, parseSingle<T>(text));
        }
    });
}

// A timeSampleCount of 0 is not passed on; the setData overload without a count is used instead.
template <typename T>
void giveValues(RegularAnimator& animator, const RefPtr<ConstRefArray<T>>& values, uint64_t timeSampleCount,
                AnimationType animationType) {
    if (timeSampleCount == 0)
        animator.setData(values, animationType);
    else
        animator.setData(values, timeSampleCount, animationType);
}

}  // namespace

void setAttributeFromText(NodeItem* item, uint32_t attributeIndex, AttributeType type, const char* text) {
    // orNull replaces a null item, so the rest of the method can work with a reference.
    NodeItem& target = orNull(item);
    AttributeSet& attributes = target.attributes();
    if (attributeIndex >= attributes.count()) {
        reportInvalidAttributeIndex(attributeIndex);
        return;
    }
    const AttributeInfo& info = attributes.attributeIx(attributeIndex).info();
    Attribute& attribute = attributes.attribute(static_cast<AttributeId>(info.id));
    if (&attribute == &nullAttribute) return;
    // AT_UNKNOWN means the text is read as the attribute's declared type. Null text counts as
    // empty, which gives true for a single bool and 0 for a single number.
    const AttributeType textType = type != AT_UNKNOWN ? type : static_cast<AttributeType>(info.type);
    if (applyText(attribute, target, textType, text != nullptr ? text : "")) attributes.markDirty(attribute.changed());
}

void readAnimatorValues(RegularAnimator& animator, AttributeType dataType, uint64_t timeSampleCount,
                        const char* text, AnimationType animationType) {
    if (text == nullptr) text = "";
    // Strings and file names share one array type, so dataType is passed along to tell them apart;
    // giveValues has no parameter for it.
    if (dataType == AT_STRING || dataType == AT_FILENAME) {
        std::vector<std::string> strings;
        splitQuotedStrings(text, strings);
        if (timeSampleCount == 0)
            animator.setData(stringArray(strings), animationType, dataType);
        else
            animator.setData(stringArray(strings), timeSampleCount, animationType, dataType);
        return;
    }
    if (dataType == AT_BYTE) {
        SourceArray<unsigned char> bytes;
        if (!appendBase64Bytes(text, bytes)) {
            logError("Animator values of data type %d are not valid base64; the animator keeps its values",
                     static_cast<int>(dataType));
            return;
        }
        giveValues(animator, byteArray(bytes), timeSampleCount, animationType);
        return;
    }
    // The result is not used: a data type without a case in withNumericType leaves the animator as
    // it is, with no log line.
    withNumericType(dataType, [&]<typename T>(Tag<T>) {
        size_t unread = 0;
        RefPtr<ConstRefArray<T>> values = parseArray<T>(text, unread);
        if (unread != std::string::npos)
            logError("Animator values of data type %d have text that is not a value at offset %zu: '%.32s'",
                     static_cast<int>(dataType), unread, text + unread);
        giveValues(animator, values, timeSampleCount, animationType);
    });
}

}  // namespace Veltra
