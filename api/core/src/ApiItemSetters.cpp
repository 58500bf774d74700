// ApiItem: the setters of attribute values, generated for every value form and key. Each runs the same steps:
// the action line (apiNodeSystem), the diagnosis of a missing key, the lookup, the model's store, the changed
// flag into the item's dirty flag, and the evaluation when asked (also after a miss).
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

#include "ApiAttributeLookup.h"
#include "ApiElementCopy.h"
#include "ApiItemSupport.h"
#include "ApiSetterForms.h"
#include "veltra/ApiItem.h"

namespace Veltra {

// Named apart from the other ApiItem sources, with which this one may share a unity translation unit.
namespace itemsetters {
namespace {

// The three keys of an attribute: the action lines that name them and their lookups.
struct IdKey {
    AttributeId id;

    void logScalar(const ApiItem* handle, const char* value) const {
        logPrefixFmt("apiNodeSys", "setting attribute %s (%d) of %s to %s", attributeIdName(id),
                     static_cast<int>(id), describeHandle(handle).c_str(), value);
    }
    void logArray(const ApiItem* handle, const char* typeName, const void* data, uint64_t count) const {
        logPrefixFmt("apiNodeSys", "setting attribute %s (%d) of %s to %s array %p with size %llu",
                     attributeIdName(id), static_cast<int>(id), describeHandle(handle).c_str(), typeName, data,
                     static_cast<unsigned long long>(count));
    }
    void diagnose(const ApiItem* handle) const { diagnoseMissing(handle, id); }
    Attribute& find(AttributeSet& set) const { return set.attribute(id); }
};

struct NameKey {
    const char* name;

    void logScalar(const ApiItem* handle, const char* value) const {
        logPrefixFmt("apiNodeSys", "setting attribute '%s' of %s to %s", attributeNameText(name),
                     describeHandle(handle).c_str(), value);
    }
    void logArray(const ApiItem* handle, const char* typeName, const void* data, uint64_t count) const {
        logPrefixFmt("apiNodeSys", "setting attribute '%s' of %s to %s array %p with size %llu",
                     attributeNameText(name), describeHandle(handle).c_str(), typeName, data,
                     static_cast<unsigned long long>(count));
    }
    void diagnose(const ApiItem* handle) const { diagnoseMissing(handle, name); }
    Attribute& find(AttributeSet& set) const { return set.attribute(name); }
};

struct IndexKey {
    uint32_t index;

    void logScalar(const ApiItem* handle, const char* value) const {
        logPrefixFmt("apiNodeSys", "setting attribute [%u] of %s to %s", index, describeHandle(handle).c_str(),
                     value);
    }
    void logArray(const ApiItem* handle, const char* typeName, const void* data, uint64_t count) const {
        logPrefixFmt("apiNodeSys", "setting attribute [%u] of %s to %s array %p with size %llu", index,
                     describeHandle(handle).c_str(), typeName, data, static_cast<unsigned long long>(count));
    }
    void diagnose(const ApiItem* handle) const { diagnoseMissingIx(handle, index); }
    Attribute& find(AttributeSet& set) const { return set.attributeIx(index); }
};

// The store into a found attribute, its changed flag (also one left from an earlier store) into the item's
// dirty flag, then the evaluation when asked. A missing attribute stores nothing and leaves the dirty flag.
template <typename Key, typename Store>
void storeAndEvaluate(NodeItem& item, const Key& key, const Store& storeInto, bool evaluate) {
    AttributeSet& set = item.attributes();
    Attribute& attribute = key.find(set);
    if (&attribute != &nullAttribute) {
        storeInto(attribute);
        set.markDirty(attribute.changed());
    }
    if (evaluate) item.evaluate(false, true);
}

template <typename Form, typename Key>
void setScalar(const ApiItem* handle, const Key& key, typename Form::Arg value, bool evaluate) {
    if (apiNodeSystem != 0) {
        char text[Form::kTextSize];
        Form::format(text, value);
        key.logScalar(handle, text);
    }
    key.diagnose(handle);
    NodeItem& item = itemOrNull(handle);
    storeAndEvaluate(item, key, [&](Attribute& attribute) { Form::store(attribute, value); }, evaluate);
}

template <typename Form, typename Key>
void setArray(const ApiItem* handle, const Key& key, const typename Form::Element* data, uint64_t count,
              bool evaluate) {
    using Element = typename Form::Element;
    if (apiNodeSystem != 0) key.logArray(handle, Form::kTypeName, data, count);
    key.diagnose(handle);
    NodeItem& item = itemOrNull(handle);
    const RefPtr<ConstRefArray<Element>> array = copyElements(data, count);
    if (!array) {
        logError("array of %llu elements is too large", static_cast<unsigned long long>(count));
        return;
    }
    storeAndEvaluate(item, key, [&](Attribute& attribute) { Form::store(attribute, array); }, evaluate);
}

}  // namespace
}  // namespace itemsetters

#define VELTRA_API_SCALAR_SETTERS(Name, Param, ...) \
    void ApiItem::set(AttributeId id, Param value, bool evaluate) { \
        itemsetters::setScalar<setterforms::Name##Form>(this, itemsetters::IdKey{id}, value, evaluate); \
    } \
    void ApiItem::set(const char* name, Param value, bool evaluate) { \
        itemsetters::setScalar<setterforms::Name##Form>(this, itemsetters::NameKey{name}, value, evaluate); \
    } \
    void ApiItem::setIx(uint32_t index, Param value, bool evaluate) { \
        itemsetters::setScalar<setterforms::Name##Form>(this, itemsetters::IndexKey{index}, value, evaluate); \
    }
VELTRA_API_SCALAR_SETTER_FORMS(VELTRA_API_SCALAR_SETTERS)
#undef VELTRA_API_SCALAR_SETTERS

#define VELTRA_API_ARRAY_SETTERS(Name, ...) \
    void ApiItem::set(AttributeId id, const setterforms::Name##Form::Element* data, uint64_t count, \
                      bool evaluate) { \
        itemsetters::setArray<setterforms::Name##Form>(this, itemsetters::IdKey{id}, data, count, evaluate); \
    } \
    void ApiItem::set(const char* name, const setterforms::Name##Form::Element* data, \
                      uint64_t count, bool evaluate) { \
        itemsetters::setArray<setterforms::Name##Form>(this, itemsetters::NameKey{name}, data, count, evaluate); \
    } \
    void ApiItem::setIx(uint32_t index, const setterforms::Name##Form::Element* data, \
                        uint64_t count, bool evaluate) { \
        itemsetters::setArray<setterforms::Name##Form>(this, itemsetters::IndexKey{index}, data, count, evaluate); \
    }
VELTRA_API_ARRAY_SETTER_FORMS(VELTRA_API_ARRAY_SETTERS)
#undef VELTRA_API_ARRAY_SETTERS

}  // namespace Veltra
