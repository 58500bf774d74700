// The handle through which plug-ins reach one item of the node model, a node or a node graph. A handle is
// the item itself: it is never constructed, copied or deleted by a plug-in, and it is valid from the item's
// creation until the item is deleted. Members work on the caller's thread, never throw and record no undo;
// a null handle stands for the model's null item ("Tried to access null item"). Texts handed out are
// borrowed and never freed by the caller.
#ifndef VELTRA_API_ITEM_H
#define VELTRA_API_ITEM_H

#include <cstdint>

#include "veltra/ApiAnimValueKinds.h"
#include "veltra/ApiArrays.h"
#include "veltra/ApiTimeSampling.h"
#include "veltra/ApiTypes.h"
#include "veltra/ApiValueKinds.h"

namespace Veltra {

class ApiNode;
class ApiNodeGraph;
class ApiRootNodeGraph;

class VELTRA_API ApiItem {
public:
    ApiItem() = delete;
    ApiItem(const ApiItem&) = delete;
    ApiItem& operator=(const ApiItem&) = delete;
    ~ApiItem() = delete;

    // Identity, naming, position and state.
    // Valid until the item is renamed or deleted.
    const char* name() const;
    // Any text is accepted; the rename is announced also when the name stays the same. A null name is refused
    // with a logged error.
    void setName(const char* name);
    Vec2<float> position() const;
    // A linker node owned by a graph also takes its place, by x, among the graph's linkers.
    void setPosition(Vec2<float> position);
    // The time last applied to the item's attributes.
    float time() const;
    uint32_t version() const;
    NodePinType outType() const;
    // Makes the item, with the pins it feeds, the whole selection of the application.
    void select();

    // Type tests and casts.
    bool isNode() const;
    bool isGraph() const;
    bool isLinker() const;
    bool isInputLinker() const;
    bool isOutputLinker() const;
    // Null when the item is of the other kind.
    ApiNode* toNode();
    const ApiNode* toNode() const;
    ApiNodeGraph* toGraph();
    const ApiNodeGraph* toGraph() const;

    // Ownership and root.
    bool hasOwner() const;
    bool graphOwned() const;
    bool pinOwned() const;
    // Null unless a graph owns the item.
    ApiNodeGraph* graphOwner() const;
    // The node of the pin that owns the item, with the pin's index in pinIx; null (pinIx untouched) when no
    // pin owns it.
    ApiNode* pinOwner(uint32_t& pinIx) const;
    // The root graph at the top of the item's tree; null when that is no root graph.
    ApiRootNodeGraph* rootGraph();
    const ApiRootNodeGraph* rootGraph() const;

    // Item tree and deletion.
    // The item and every graph-owned item upstream of it, in ascending item id; a nested graph counts as one
    // item. An item without owner or owned by a pin gives itself alone.
    void collectItemTree(ApiItemArray& items);
    // Deletes every item of the owning graph that is not in the item's tree.
    void deleteUnconnectedItems();
    // Deletes the item and what it owns; an item without owner is deleted only when it is a root graph.
    void destroy();

    // Attribute queries: by id, by plain name or, for the members ending in Ix, by index. A missing key is
    // logged and read as the model's null attribute; hasAttr and findAttr ask without logging.
    uint32_t attrCount() const;
    bool hasAttr(AttributeId id) const;
    bool hasAttr(const char* name) const;
    // True with the attribute's index in index, or false with index untouched.
    bool findAttr(AttributeId id, uint32_t& index) const;
    bool findAttr(const char* name, uint32_t& index) const;
    AttributeId attrId(const char* name) const;
    AttributeId attrIdIx(uint32_t index) const;
    // The plain name, valid for the life of the process; "unknown" when missing.
    const char* attrName(AttributeId id) const;
    const char* attrNameIx(uint32_t index) const;
    AttributeType attrType(AttributeId id) const;
    AttributeType attrType(const char* name) const;
    AttributeType attrTypeIx(uint32_t index) const;
    // Never null; lives as long as the process.
    const ApiAttributeInfo* attrInfo(AttributeId id) const;
    const ApiAttributeInfo* attrInfo(const char* name) const;
    const ApiAttributeInfo* attrInfoIx(uint32_t index) const;
    bool attrAreDirty() const;
    bool isDirtyAttr(AttributeId id) const;
    bool isDirtyAttr(const char* name) const;
    bool isDirtyAttrIx(uint32_t index) const;

    // Attribute values, for every kind of veltra/ApiValueKinds.h: getFloat(id), getFloat(name) and
    // getFloatIx(index) return the value, get(id, value), get(name, value) and getIx(index, value) write it into
    // the caller's variable, on every path. A value of another type is converted as the model reads it (float
    // to int truncates, NaN and values beyond the int range give INT32_MIN; a matrix read of anything but a
    // matrix gives the identity); a missing key gives false, zeros, the identity, "" or {null, 0}. Texts never
    // are null. Texts and arrays are borrowed: valid until the attribute is written again or the item deleted.
    // An array read of an attribute that is no array of exactly that element type (texts: AT_STRING or
    // AT_FILENAME) gives {null, 0} and logs "Trying to fetch array from attribute with incorrect type.".
#define VELTRA_API_DECLARE_GETTERS(Stem, Type, Read)      \
    Type get##Stem(AttributeId id) const;                 \
    Type get##Stem(const char* name) const;               \
    Type get##Stem##Ix(uint32_t index) const;             \
    void get(AttributeId id, Type& value) const;          \
    void get(const char* name, Type& value) const;        \
    void getIx(uint32_t index, Type& value) const;
    VELTRA_API_VALUE_KINDS(VELTRA_API_DECLARE_GETTERS)
#undef VELTRA_API_DECLARE_GETTERS

    // Copying and clearing attributes. With evaluate the item is evaluated afterwards (its dependents too,
    // the update observers not); without, the change waits in the changed and dirty flags.
    // The attribute destId takes the value (when type and array flag match) and the animator of src's
    // attribute.
    void copyAttrFrom(AttributeId destId, const ApiItem& src, AttributeId srcId, bool evaluate);
    void copyAttrFrom(AttributeId destId, const ApiItem& src, const char* srcName, bool evaluate);
    void copyAttrFromIx(AttributeId destId, const ApiItem& src, uint32_t srcIx, bool evaluate);
    // Every attribute whose id src also has.
    void copyAttrFrom(const ApiItem& src, bool evaluate);
    // Back to the defaults.
    void clearAllAttr(bool evaluate);
    void clearAttr(AttributeId id, bool evaluate);
    void clearAttr(const char* name, bool evaluate);
    void clearAttrIx(uint32_t index, bool evaluate);

    // Setting attribute values, by id, by plain name or, for setIx, by index; the evaluate argument as above.
    // The node model converts the value into the attribute's type (a float into an int truncates, a scalar
    // writes the first component of a vector) and marks the attribute changed only when the stored value
    // changes; a scalar the attribute cannot take is dropped without a word. An array is copied at once (a
    // null pointer gives an empty array, a null text in it the empty text) and always counts as a change,
    // except empty over empty; one of the wrong type is refused with a logged error. A null text is the empty
    // text. No reference to the caller's values is kept.
    void set(AttributeId id, bool value, bool evaluate);
    void set(AttributeId id, int value, bool evaluate);
    void set(AttributeId id, const Vec2<int>& value, bool evaluate);
    void set(AttributeId id, const Vec3<int>& value, bool evaluate);
    void set(AttributeId id, const Vec4<int>& value, bool evaluate);
    void set(AttributeId id, float value, bool evaluate);
    void set(AttributeId id, const Vec2<float>& value, bool evaluate);
    void set(AttributeId id, const Vec3<float>& value, bool evaluate);
    void set(AttributeId id, const Vec4<float>& value, bool evaluate);
    void set(AttributeId id, const Matrix<float>& value, bool evaluate);
    void set(AttributeId id, const char* value, bool evaluate);
    void set(AttributeId id, const bool* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const int* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const Vec2<int>* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const Vec3<int>* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const Vec4<int>* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const float* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const Vec2<float>* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const Vec3<float>* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const Vec4<float>* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const Matrix<float>* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const char* const* data, uint64_t count, bool evaluate);
    void set(AttributeId id, const uint8_t* data, uint64_t count, bool evaluate);

    void set(const char* name, bool value, bool evaluate);
    void set(const char* name, int value, bool evaluate);
    void set(const char* name, const Vec2<int>& value, bool evaluate);
    void set(const char* name, const Vec3<int>& value, bool evaluate);
    void set(const char* name, const Vec4<int>& value, bool evaluate);
    void set(const char* name, float value, bool evaluate);
    void set(const char* name, const Vec2<float>& value, bool evaluate);
    void set(const char* name, const Vec3<float>& value, bool evaluate);
    void set(const char* name, const Vec4<float>& value, bool evaluate);
    void set(const char* name, const Matrix<float>& value, bool evaluate);
    void set(const char* name, const char* value, bool evaluate);
    void set(const char* name, const bool* data, uint64_t count, bool evaluate);
    void set(const char* name, const int* data, uint64_t count, bool evaluate);
    void set(const char* name, const Vec2<int>* data, uint64_t count, bool evaluate);
    void set(const char* name, const Vec3<int>* data, uint64_t count, bool evaluate);
    void set(const char* name, const Vec4<int>* data, uint64_t count, bool evaluate);
    void set(const char* name, const float* data, uint64_t count, bool evaluate);
    void set(const char* name, const Vec2<float>* data, uint64_t count, bool evaluate);
    void set(const char* name, const Vec3<float>* data, uint64_t count, bool evaluate);
    void set(const char* name, const Vec4<float>* data, uint64_t count, bool evaluate);
    void set(const char* name, const Matrix<float>* data, uint64_t count, bool evaluate);
    void set(const char* name, const char* const* data, uint64_t count, bool evaluate);
    void set(const char* name, const uint8_t* data, uint64_t count, bool evaluate);

    void setIx(uint32_t index, bool value, bool evaluate);
    void setIx(uint32_t index, int value, bool evaluate);
    void setIx(uint32_t index, const Vec2<int>& value, bool evaluate);
    void setIx(uint32_t index, const Vec3<int>& value, bool evaluate);
    void setIx(uint32_t index, const Vec4<int>& value, bool evaluate);
    void setIx(uint32_t index, float value, bool evaluate);
    void setIx(uint32_t index, const Vec2<float>& value, bool evaluate);
    void setIx(uint32_t index, const Vec3<float>& value, bool evaluate);
    void setIx(uint32_t index, const Vec4<float>& value, bool evaluate);
    void setIx(uint32_t index, const Matrix<float>& value, bool evaluate);
    void setIx(uint32_t index, const char* value, bool evaluate);
    void setIx(uint32_t index, const bool* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const int* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const Vec2<int>* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const Vec3<int>* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const Vec4<int>* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const float* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const Vec2<float>* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const Vec3<float>* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const Vec4<float>* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const Matrix<float>* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const char* const* data, uint64_t count, bool evaluate);
    void setIx(uint32_t index, const uint8_t* data, uint64_t count, bool evaluate);

    // Animation, by id, by plain name or, for the members ending in Ix, by index, for every type of
    // veltra/ApiAnimValueKinds.h. setAnim gives the attribute a new animator of the time sampling and a copy
    // of the values (replacing any earlier one): one value per time sample, or, with a timeSampleCount n
    // above 0 (for array attributes), the n samples of element 0, then those of element 1, and so on. Texts
    // are stored as AT_STRING. With evaluate the item and its dependents are evaluated (the update observers
    // are not told). Values of another type than the attribute's, or of the other form, are attached but
    // leave the attribute's value as it is (named under apiNodeSystem). A null name, a null text among the
    // values or a null pattern with a non-zero size is refused with a logged error and changes nothing.
    // getAnim borrows the animator's own pattern and values (valid while the attribute keeps that animator)
    // and fills every field of the sampling; an attribute without such values gives null, 0, period 0,
    // ANIMATION_ONCE and ApiTimeSampling::endTimeAuto(), with timeSampleCount 0.
#define VELTRA_API_DECLARE_ANIMATION(Type)                                                                   \
    void setAnim(AttributeId id, const ApiTimeSampling& sampling, Type const* values, uint64_t count,          \
                 bool evaluate);                                                                             \
    void setAnim(AttributeId id, const ApiTimeSampling& sampling, uint64_t timeSampleCount, Type const* values, \
                 uint64_t count, bool evaluate);                                                             \
    void setAnim(const char* name, const ApiTimeSampling& sampling, Type const* values, uint64_t count,        \
                 bool evaluate);                                                                             \
    void setAnim(const char* name, const ApiTimeSampling& sampling, uint64_t timeSampleCount,                 \
                 Type const* values, uint64_t count, bool evaluate);                                         \
    void setAnimIx(uint32_t index, const ApiTimeSampling& sampling, Type const* values, uint64_t count,        \
                   bool evaluate);                                                                           \
    void setAnimIx(uint32_t index, const ApiTimeSampling& sampling, uint64_t timeSampleCount,                 \
                   Type const* values, uint64_t count, bool evaluate);                                       \
    void getAnim(AttributeId id, ApiTimeSampling& sampling, ApiArray<Type>& values) const;                    \
    void getAnim(AttributeId id, ApiTimeSampling& sampling, size_t& timeSampleCount, ApiArray<Type>& values)  \
        const;                                                                                               \
    void getAnim(const char* name, ApiTimeSampling& sampling, ApiArray<Type>& values) const;                  \
    void getAnim(const char* name, ApiTimeSampling& sampling, size_t& timeSampleCount,                        \
                 ApiArray<Type>& values) const;                                                              \
    void getAnimIx(uint32_t index, ApiTimeSampling& sampling, ApiArray<Type>& values) const;                  \
    void getAnimIx(uint32_t index, ApiTimeSampling& sampling, size_t& timeSampleCount,                        \
                   ApiArray<Type>& values) const;
    VELTRA_API_ANIM_VALUE_KINDS(VELTRA_API_DECLARE_ANIMATION)
#undef VELTRA_API_DECLARE_ANIMATION

    // Removes the attribute's animator; the attribute keeps the value it last took. Nothing is evaluated.
    void clearAnim(AttributeId id);
    void clearAnim(const char* name);
    void clearAnimIx(uint32_t index);
    // Evaluates the item and the items it feeds, without telling the update observers.
    void evaluate();
};

}  // namespace Veltra

#endif  // VELTRA_API_ITEM_H
