// ApiItem: attribute queries by id, name and index, and the copying and clearing of attributes.
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

#include "ApiAttributeLookup.h"
#include "ApiItemSupport.h"
#include "nodes/TypeRegistry.h"
#include "veltra/ApiItem.h"

namespace Veltra {

// attrInfo hands out the model's own records as ApiAttributeInfo: the leading fields must stay in step.
#define VELTRA_SAME_FIELD(field)                                                                        \
    static_assert(offsetof(AttributeInfo, field) == offsetof(ApiAttributeInfo, field) &&                  \
                  std::is_same_v<decltype(AttributeInfo::field), decltype(ApiAttributeInfo::field)>)
VELTRA_SAME_FIELD(id);
VELTRA_SAME_FIELD(type);
VELTRA_SAME_FIELD(isArray);
VELTRA_SAME_FIELD(fileNameAttributeId);
VELTRA_SAME_FIELD(packageAttributeId);
VELTRA_SAME_FIELD(description);
VELTRA_SAME_FIELD(defaultInts);
VELTRA_SAME_FIELD(defaultFloats);
VELTRA_SAME_FIELD(defaultString);
VELTRA_SAME_FIELD(minVersion);
VELTRA_SAME_FIELD(endVersion);
#undef VELTRA_SAME_FIELD
static_assert(sizeof(ApiAttributeInfo) <= sizeof(AttributeInfo));

namespace {

std::optional<uint32_t> quietPosition(const ApiItem* handle, AttributeId id) {
    return itemOrNull(handle).attributes().infoSet().positionOf(id);
}

std::optional<uint32_t> quietPosition(const ApiItem* handle, const char* name) {
    if (name == nullptr) return std::nullopt;
    return itemOrNull(handle).attributes().infoSet().positionOf(std::string_view(name));
}

const ApiAttributeInfo* apiInfo(const Attribute& attribute) {
    return reinterpret_cast<const ApiAttributeInfo*>(&attribute.info());
}

const char* plainName(const Attribute& attribute) {
    return TypeRegistry::instance().attributeName(static_cast<AttributeId>(attribute.info().id));
}

AttributeType typeOf(const Attribute& attribute) { return static_cast<AttributeType>(attribute.info().type); }

int evaluationLevel(bool evaluate) { return evaluate ? 3 : 0; }

// Puts the default back and lets the set's dirty flag collect the attribute's changed flag.
void reset(AttributeSet& set, Attribute& attribute) {
    attribute.resetToDefault();
    set.markDirty(attribute.changed());
}

void evaluateIfAsked(NodeItem& item, bool evaluate) {
    if (evaluate) item.evaluate(false, true);
}

}  // namespace

uint32_t ApiItem::attrCount() const { return itemOrNull(this).attributes().count(); }

bool ApiItem::hasAttr(AttributeId id) const { return quietPosition(this, id).has_value(); }

bool ApiItem::hasAttr(const char* name) const { return quietPosition(this, name).has_value(); }

bool ApiItem::findAttr(AttributeId id, uint32_t& index) const {
    const auto position = quietPosition(this, id);
    if (position) index = *position;
    return position.has_value();
}

bool ApiItem::findAttr(const char* name, uint32_t& index) const {
    const auto position = quietPosition(this, name);
    if (position) index = *position;
    return position.has_value();
}

AttributeId ApiItem::attrId(const char* name) const {
    return static_cast<AttributeId>(lookup(this, name).info().id);
}

AttributeId ApiItem::attrIdIx(uint32_t index) const {
    return static_cast<AttributeId>(lookupIx(this, index).info().id);
}

const char* ApiItem::attrName(AttributeId id) const { return plainName(lookup(this, id)); }

const char* ApiItem::attrNameIx(uint32_t index) const { return plainName(lookupIx(this, index)); }

AttributeType ApiItem::attrType(AttributeId id) const { return typeOf(lookup(this, id)); }

AttributeType ApiItem::attrType(const char* name) const { return typeOf(lookup(this, name)); }

AttributeType ApiItem::attrTypeIx(uint32_t index) const { return typeOf(lookupIx(this, index)); }

const ApiAttributeInfo* ApiItem::attrInfo(AttributeId id) const { return apiInfo(lookup(this, id)); }

const ApiAttributeInfo* ApiItem::attrInfo(const char* name) const { return apiInfo(lookup(this, name)); }

const ApiAttributeInfo* ApiItem::attrInfoIx(uint32_t index) const { return apiInfo(lookupIx(this, index)); }

bool ApiItem::attrAreDirty() const { return itemOrNull(this).attributes().dirty(); }

bool ApiItem::isDirtyAttr(AttributeId id) const { return lookup(this, id).changed(); }

bool ApiItem::isDirtyAttr(const char* name) const { return lookup(this, name).changed(); }

bool ApiItem::isDirtyAttrIx(uint32_t index) const { return lookupIx(this, index).changed(); }

void ApiItem::copyAttrFrom(AttributeId destId, const ApiItem& src, AttributeId srcId, bool evaluate) {
    VELTRA_API_ACTION("copying the attribute %s (%d) from %s to the attribute %s (%d)", attributeIdName(srcId),
                      static_cast<int>(srcId), describeHandle(&src).c_str(), attributeIdName(destId),
                      static_cast<int>(destId));
    const Attribute& source = lookup(&src, srcId);
    itemOrNull(this).copyAttributeFrom(source, destId, evaluationLevel(evaluate));
}

void ApiItem::copyAttrFrom(AttributeId destId, const ApiItem& src, const char* srcName, bool evaluate) {
    VELTRA_API_ACTION("copying the attribute %s from %s to the attribute %s (%d)", logText(srcName),
                      describeHandle(&src).c_str(), attributeIdName(destId), static_cast<int>(destId));
    const Attribute& source = lookup(&src, srcName);
    itemOrNull(this).copyAttributeFrom(source, destId, evaluationLevel(evaluate));
}

void ApiItem::copyAttrFromIx(AttributeId destId, const ApiItem& src, uint32_t srcIx, bool evaluate) {
    VELTRA_API_ACTION("copying the attribute at [%u] from %s to the attribute %s (%d)", srcIx,
                      describeHandle(&src).c_str(), attributeIdName(destId), static_cast<int>(destId));
    const Attribute& source = lookupIx(&src, srcIx);
    itemOrNull(this).copyAttributeFrom(source, destId, evaluationLevel(evaluate));
}

void ApiItem::copyAttrFrom(const ApiItem& src, bool evaluate) {
    VELTRA_API_ACTION("copying all matching attributes from %s", describeHandle(&src).c_str());
    itemOrNull(this).copyAttributesFrom(itemOrNull(&src).attributes(), evaluationLevel(evaluate));
}

void ApiItem::clearAllAttr(bool evaluate) {
    VELTRA_API_ACTION("clearing all attributes of %s", describeHandle(this).c_str());
    NodeItem& item = itemOrNull(this);
    AttributeSet& set = item.attributes();
    set.resetAll();
    for (uint32_t i = 0; i < set.count(); ++i) set.markDirty(set.attributeIx(i).changed());
    evaluateIfAsked(item, evaluate);
}

void ApiItem::clearAttr(AttributeId id, bool evaluate) {
    VELTRA_API_ACTION("clearing the attribute %s (%d) of %s", attributeIdName(id), static_cast<int>(id),
                      describeHandle(this).c_str());
    diagnoseMissing(this, id);
    NodeItem& item = itemOrNull(this);
    reset(item.attributes(), item.attributes().attribute(id));
    evaluateIfAsked(item, evaluate);
}

void ApiItem::clearAttr(const char* name, bool evaluate) {
    VELTRA_API_ACTION("clearing the attribute %s of %s", logText(name), describeHandle(this).c_str());
    diagnoseMissing(this, name);
    NodeItem& item = itemOrNull(this);
    reset(item.attributes(), item.attributes().attribute(name));
    evaluateIfAsked(item, evaluate);
}

void ApiItem::clearAttrIx(uint32_t index, bool evaluate) {
    VELTRA_API_ACTION("clearing the attribute at [%u] of %s", index, describeHandle(this).c_str());
    diagnoseMissingIx(this, index);
    NodeItem& item = itemOrNull(this);
    reset(item.attributes(), item.attributes().attributeIx(index));
    evaluateIfAsked(item, evaluate);
}

}  // namespace Veltra
