// Attributes of node items: one Attribute record per valid AttributeInfo, gathered in an AttributeSet.
//
// Scalars live in the record, texts as owned copies, arrays as references to shared, immutable
// ConstRefArrays that are replaced, never written in place. Every value operation goes through the
// record's AttributeInfo. Failed lookups report and continue on nullAttribute.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/AttributeInfo.h"

namespace Veltra {


class Attribute {
public:
    explicit Attribute(const AttributeInfo& info);
    Attribute(const Attribute& other);
    Attribute& operator=(const Attribute&) = delete;
    ~Attribute();

    const AttributeInfo& info() const { return *info_; }
    bool animated() const { return animated_; }
    bool changed() const { return changed_; }
    void setAnimated(bool animated) { animated_ = animated; }
    void setChanged(bool changed) { changed_ = changed; }
    const RefPtr<AttributeAnimator>& animator() const { return animator_; }
    // The shared array object of an array attribute (null for an empty array or a single value); attributes
    // that hold the same object share their values.
    const RefCounter* arrayObject() const { return array_.get(); }

    // Frees a text or drops an array reference.
    void destroyValue();
    // Copies the value when both infos have the same type and array flag; otherwise does nothing.
    void copyValueFrom(const Attribute& other);
    bool equals(const Attribute& other) const;
    bool notEquals(const Attribute& other) const { return !equals(other); }
    // Attaches (or with null removes) the animator and applies it at the time.
    void setAnimator(const RefPtr<AttributeAnimator>& animator, float time);
    // Used by the owner of the record to share an animator without applying it.
    void shareAnimator(const RefPtr<AttributeAnimator>& animator) { animator_ = animator; }

    // Value operations of the info.
    void resetToDefault() { info_->ops.resetToDefault(*this); }
    void print(std::ostream& out) const { info_->ops.print(*this, out); }
    bool getBool() const;
    int32_t getInt() const;
    Vec2<int> getInt2() const;
    Vec3<int> getInt3() const;
    Vec4<int> getInt4() const;
    float getFloat() const;
    Vec2<float> getFloat2() const;
    Vec3<float> getFloat3() const;
    Vec4<float> getFloat4() const;
    Matrix<float> getMatrix() const;
    // Never null; the empty text when the attribute holds none.
    const char* getString() const;
    void getString(const char*& text, uint64_t& length) const { info_->ops.getString(*this, text, length); }
    unsigned char getByte() const;
    void setBool(bool v) { info_->ops.setBool(*this, v); }
    void setInt(int32_t v) { info_->ops.setInt(*this, v); }
    void setInt2(Vec2<int> v) { info_->ops.setInt2(*this, v); }
    void setInt3(Vec3<int> v) { info_->ops.setInt3(*this, v); }
    void setInt4(Vec4<int> v) { info_->ops.setInt4(*this, v); }
    void setFloat(float v) { info_->ops.setFloat(*this, v); }
    void setFloat2(Vec2<float> v) { info_->ops.setFloat2(*this, v); }
    void setFloat3(Vec3<float> v) { info_->ops.setFloat3(*this, v); }
    void setFloat4(Vec4<float> v) { info_->ops.setFloat4(*this, v); }
    void setMatrix(const Matrix<float>& v) { info_->ops.setMatrix(*this, v); }
    // A null text is the empty text.
    void setString(const char* text);
    // size counts the terminating zero.
    void setString(const char* text, uint64_t size) { info_->ops.setString(*this, text, size); }
    void setByte(unsigned char v) { info_->ops.setByte(*this, v); }
    void arrayData(const void*& data, uint64_t& bytes) const { info_->ops.arrayData(*this, data, bytes); }

    // Typed arrays. A getter of the wrong type logs and gives the shared empty array; a setter of the wrong
    // type logs and changes nothing. An empty or null array is stored as none.
    RefPtr<ConstRefArray<bool>> getBoolArray() const;
    RefPtr<ConstRefArray<unsigned char>> getByteArray() const;
    RefPtr<ConstRefArray<int>> getIntArray() const;
    RefPtr<ConstRefArray<Vec2<int>>> getInt2Array() const;
    RefPtr<ConstRefArray<Vec3<int>>> getInt3Array() const;
    RefPtr<ConstRefArray<Vec4<int>>> getInt4Array() const;
    RefPtr<ConstRefArray<float>> getFloatArray() const;
    RefPtr<ConstRefArray<Vec2<float>>> getFloat2Array() const;
    RefPtr<ConstRefArray<Vec3<float>>> getFloat3Array() const;
    RefPtr<ConstRefArray<Vec4<float>>> getFloat4Array() const;
    RefPtr<ConstRefArray<Matrix<float>>> getMatrixArray() const;
    RefPtr<ConstRefArray<char const*>> getStringArray() const;
    void setBoolArray(const RefPtr<ConstRefArray<bool>>& array);
    void setByteArray(const RefPtr<ConstRefArray<unsigned char>>& array);
    void setIntArray(const RefPtr<ConstRefArray<int>>& array);
    void setInt2Array(const RefPtr<ConstRefArray<Vec2<int>>>& array);
    void setInt3Array(const RefPtr<ConstRefArray<Vec3<int>>>& array);
    void setInt4Array(const RefPtr<ConstRefArray<Vec4<int>>>& array);
    void setFloatArray(const RefPtr<ConstRefArray<float>>& array);
    void setFloat2Array(const RefPtr<ConstRefArray<Vec2<float>>>& array);
    void setFloat3Array(const RefPtr<ConstRefArray<Vec3<float>>>& array);
    void setFloat4Array(const RefPtr<ConstRefArray<Vec4<float>>>& array);
    void setMatrixArray(const RefPtr<ConstRefArray<Matrix<float>>>& array);
    void setStringArray(const RefPtr<ConstRefArray<char const*>>& array);

private:
    friend struct AttributeAccess;

    template <typename T>
    RefPtr<ConstRefArray<T>> getArray(bool typeMatches) const;
    template <typename T>
    void setArray(bool typeMatches, const RefPtr<ConstRefArray<T>>& array);
    bool isArrayOf(AttributeType type) const { return info_->isArray && info_->type == type; }

    const AttributeInfo* info_;
    bool animated_ = false;
    union {
        int32_t ints[4];
        float floats[12];
    } value_;
    char* text_ = nullptr;
    uint64_t textSize_ = 0;  // counts the terminating zero; 0 when there is no text
    RefPtr<RefCounter> array_;
    bool changed_ = false;
    RefPtr<AttributeAnimator> animator_;
};

// The attribute every failed lookup continues on: reads neutral values, ignores writes.
extern Attribute nullAttribute;

void reportInvalidAttributeId(AttributeId id);
void reportInvalidAttributeName(const char* name);
void reportInvalidAttributeIndex(uint32_t index);

// The shared empty arrays of the twelve element types. They are also made on first use.
void createSharedEmptyArrays();
void releaseSharedEmptyArrays();
template <typename T>
RefPtr<ConstRefArray<T>> sharedEmptyArray();

class AttributeSet {
public:
    explicit AttributeSet(const AttributeInfoSet& infoSet);
    AttributeSet(const AttributeSet& other);
    // Upgrade: records of the new info set, copied from the old set where it has the id.
    AttributeSet(const AttributeInfoSet& newInfoSet, const AttributeSet& oldSet);
    AttributeSet& operator=(const AttributeSet&) = delete;
    ~AttributeSet();

    const AttributeInfoSet& infoSet() const { return *infoSet_; }
    uint32_t count() const { return static_cast<uint32_t>(attributes_.size()); }
    float time() const { return time_; }
    bool dirty() const { return dirty_; }
    void markDirty(bool changed) { dirty_ = dirty_ || changed; }

    // Lookups; a miss reports and gives nullAttribute.
    Attribute& attribute(AttributeId id);
    const Attribute& attribute(AttributeId id) const;
    Attribute& attribute(const char* name);
    const Attribute& attribute(const char* name) const;
    Attribute& attributeIx(uint32_t index);
    const Attribute& attributeIx(uint32_t index) const;

    // Copy one attribute's value and animator into the addressed record; a miss reports and writes nothing.
    void copyAttributeFrom(AttributeId id, const Attribute& source);
    void copyAttributeFromByName(const char* name, const Attribute& source);
    void copyAttributeFromIx(uint32_t index, const Attribute& source);

    // Copies every attribute whose id both sets have.
    void assignFrom(const AttributeSet& other);
    void copyChangedFlags(const AttributeSet& other);
    // Applies every animator at the time.
    void setTime(float time);
    void resetAll();
    void clearChangedFlags();
    bool hasChangedAttribute(const AttributeInfoTable& table) const;
    bool containsAllOf(const AttributeInfoTable& table) const;
    // Null when the info set already matches the current version; otherwise this set moves to the current
    // version and the returned set holds the old records.
    std::unique_ptr<AttributeSet> upgradeToCurrentVersion();

private:
    Attribute* findAttribute(AttributeId id);
    void copyInto(Attribute* target, const Attribute& source);

    const AttributeInfoSet* infoSet_;
    std::vector<Attribute> attributes_;
    float time_ = 0;
    bool dirty_ = false;
};

}  // namespace Veltra
