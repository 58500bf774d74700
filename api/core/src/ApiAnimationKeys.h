// The three ways in which the ApiItem animation members name an attribute (id, plain name, index): the
// texts their log lines name it by, the lookup without the model's report that the diagnostics use, and the
// node model's animator call for the key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ApiAttributeLookup.h"
#include "ApiItemSupport.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/NodeItem.h"

namespace Veltra::animationkeys {

struct IdKey {
    AttributeId id;

    bool named() const { return true; }
    // The attribute as the refusals name it.
    std::string text() const {
        return std::string(attributeIdName(id)) + " (" + std::to_string(static_cast<int>(id)) + ")";
    }
    void logSet(const ApiItem* handle, const char* typeName, const void* values, uint64_t count) const {
        logPrefixFmt("apiNodeSys", "setting animation of attribute %s (%d) of %s to %s array %p with size %llu",
                     attributeIdName(id), static_cast<int>(id), describeHandle(handle).c_str(), typeName, values,
                     static_cast<unsigned long long>(count));
    }
    void logClear(const ApiItem* handle) const {
        logPrefixFmt("apiNodeSys", "clearing animation from attribute %s (%d) of %s", attributeIdName(id),
                     static_cast<int>(id), describeHandle(handle).c_str());
    }
    void logMissing(const ApiItem* handle) const {
        logErrorFmt("%s doesn't have an attribute %s (%d)", describeHandle(handle).c_str(), attributeIdName(id),
                    static_cast<int>(id));
    }
    void logMismatch(const ApiItem* handle) const {
        logErrorFmt("type of attribute %s (%d) of %s doesn't match type of animation data", attributeIdName(id),
                    static_cast<int>(id), describeHandle(handle).c_str());
    }
    const Attribute* findQuietly(const AttributeSet& set) const {
        const auto position = set.infoSet().positionOf(id);
        return position ? &set.attributeIx(*position) : nullptr;
    }
    Attribute& find(AttributeSet& set) const { return set.attribute(id); }
    void attach(NodeItem& item, const RefPtr<AttributeAnimator>& animator, int level) const {
        item.setAnimator(id, animator, level);
    }
};

struct NameKey {
    const char* name;

    bool named() const { return name != nullptr; }
    std::string text() const {
        // Appended piece by piece: the compiler takes a literal put before a string for an overflow.
        std::string quoted(1, '\'');
        quoted += attributeNameText(name);
        quoted += '\'';
        return quoted;
    }
    void logSet(const ApiItem* handle, const char* typeName, const void* values, uint64_t count) const {
        logPrefixFmt("apiNodeSys", "setting animation of attribute '%s' of %s to %s array %p with size %llu",
                     attributeNameText(name), describeHandle(handle).c_str(), typeName, values,
                     static_cast<unsigned long long>(count));
    }
    void logClear(const ApiItem* handle) const {
        logPrefixFmt("apiNodeSys", "clearing animation from attribute '%s' of %s", attributeNameText(name),
                     describeHandle(handle).c_str());
    }
    void logMissing(const ApiItem* handle) const {
        logErrorFmt("%s doesn't have an attribute '%s'", describeHandle(handle).c_str(), attributeNameText(name));
    }
    void logMismatch(const ApiItem* handle) const {
        logErrorFmt("type of attribute '%s' of %s doesn't match type of animation data", attributeNameText(name),
                    describeHandle(handle).c_str());
    }
    const Attribute* findQuietly(const AttributeSet& set) const {
        if (name == nullptr) return nullptr;
        const auto position = set.infoSet().positionOf(std::string_view(name));
        return position ? &set.attributeIx(*position) : nullptr;
    }
    Attribute& find(AttributeSet& set) const { return set.attribute(name); }
    void attach(NodeItem& item, const RefPtr<AttributeAnimator>& animator, int level) const {
        item.setAnimatorByName(name, animator, level);
    }
};

struct IndexKey {
    uint32_t index;

    bool named() const { return true; }
    std::string text() const {
        std::string bracketed(1, '[');
        bracketed += std::to_string(index);
        bracketed += ']';
        return bracketed;
    }
    void logSet(const ApiItem* handle, const char* typeName, const void* values, uint64_t count) const {
        logPrefixFmt("apiNodeSys", "setting animation of attribute [%u] of %s to %s array %p with size %llu", index,
                     describeHandle(handle).c_str(), typeName, values, static_cast<unsigned long long>(count));
    }
    void logClear(const ApiItem* handle) const {
        logPrefixFmt("apiNodeSys", "clearing animation from attribute [%u] of %s", index,
                     describeHandle(handle).c_str());
    }
    void logMissing(const ApiItem* handle) const {
        logErrorFmt("%s doesn't have an attribute [%u]", describeHandle(handle).c_str(), index);
    }
    void logMismatch(const ApiItem* handle) const {
        logErrorFmt("type of attribute [%d] of %s doesn't match type of animation data", static_cast<int>(index),
                    describeHandle(handle).c_str());
    }
    const Attribute* findQuietly(const AttributeSet& set) const {
        return index < set.count() ? &set.attributeIx(index) : nullptr;
    }
    Attribute& find(AttributeSet& set) const { return set.attributeIx(index); }
    void attach(NodeItem& item, const RefPtr<AttributeAnimator>& animator, int level) const {
        item.setAnimatorIx(index, animator, level);
    }
};

// With apiNodeSystem on: names a missing attribute, or one whose value type or array flag differs from the
// animation's. Reports only; nothing is changed.
template <typename Key>
void diagnose(const ApiItem* handle, const Key& key, AttributeType type, bool isArray) {
    if (apiNodeSystem == 0) return;
    const Attribute* attribute = key.findQuietly(itemOrNull(handle).attributes());
    if (attribute == nullptr) {
        key.logMissing(handle);
        return;
    }
    if (attribute->info().type != type || attribute->info().isArray != isArray) key.logMismatch(handle);
}

}  // namespace Veltra::animationkeys
