// ApiItem: the attribute value getters, generated for every kind of veltra/ApiValueKinds.h in both
// families (returning the value, or writing it into the caller's variable) and all three key forms. Each
// is the key's lookup and the model's typed read: the conversions, the fallbacks and the wrong-type
// message are the model's, so a getter reads an attribute exactly as the rest of the program does.
#include "ApiAttributeLookup.h"
#include "nodes/Attribute.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiValueKinds.h"

namespace Veltra {

namespace {

// A single value or a text is handed out as the model read it.
template <typename Value>
Value handOut(Value value) {
    return value;
}

// An array is handed out as a view of the shared array's own elements: the read's reference is given back
// when the full expression ends, and the attribute (or, for the fallbacks, the shared empty array) still
// holds the array. The shared empty arrays have no elements: {null, 0}.
template <typename Element>
ApiArray<Element> handOut(const RefPtr<ConstRefArray<Element>>& array) {
    return {const_cast<Element*>(array->data()), static_cast<size_t>(array->size())};
}

}  // namespace

#define VELTRA_API_DEFINE_GETTERS(Stem, Type, Read)                                                         \
    Type ApiItem::get##Stem(AttributeId id) const { return handOut(lookup(this, id).Read()); }               \
    Type ApiItem::get##Stem(const char* name) const { return handOut(lookup(this, name).Read()); }           \
    Type ApiItem::get##Stem##Ix(uint32_t index) const { return handOut(lookupIx(this, index).Read()); }      \
    void ApiItem::get(AttributeId id, Type& value) const { value = get##Stem(id); }                          \
    void ApiItem::get(const char* name, Type& value) const { value = get##Stem(name); }                      \
    void ApiItem::getIx(uint32_t index, Type& value) const { value = get##Stem##Ix(index); }
VELTRA_API_VALUE_KINDS(VELTRA_API_DEFINE_GETTERS)
#undef VELTRA_API_DEFINE_GETTERS

}  // namespace Veltra
