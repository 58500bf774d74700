// Typed reads and writes of single attribute values by id: what the preference pages and other value editors
// use to show and store one setting without evaluating the item.
#include "nodes/NodeItem.h"

namespace Veltra {

namespace {

// Marks the attributes dirty by what the write changed; a missing id landed on the null attribute, which is
// no attribute of this item.
template <typename Write>
void writeAttribute(AttributeSet& attributes, AttributeId id, Write write) {
    Attribute& attribute = attributes.attribute(id);
    if (&attribute == &nullAttribute) return;
    write(attribute);
    attributes.markDirty(attribute.changed());
}

}  // namespace

template <>
bool NodeItem::getAttributeValue<bool>(AttributeId id) const {
    return attributes_.attribute(id).getBool();
}

template <>
int32_t NodeItem::getAttributeValue<int32_t>(AttributeId id) const {
    return attributes_.attribute(id).getInt();
}

template <>
Vec2<int> NodeItem::getAttributeValue<Vec2<int>>(AttributeId id) const {
    return attributes_.attribute(id).getInt2();
}

template <>
float NodeItem::getAttributeValue<float>(AttributeId id) const {
    return attributes_.attribute(id).getFloat();
}

template <>
std::string NodeItem::getAttributeValue<std::string>(AttributeId id) const {
    return attributes_.attribute(id).getString();
}

void NodeItem::setAttributeValue(AttributeId id, bool value) {
    writeAttribute(attributes_, id, [value](Attribute& a) { a.setBool(value); });
}

void NodeItem::setAttributeValue(AttributeId id, int32_t value) {
    writeAttribute(attributes_, id, [value](Attribute& a) { a.setInt(value); });
}

void NodeItem::setAttributeValue(AttributeId id, Vec2<int> value) {
    writeAttribute(attributes_, id, [value](Attribute& a) { a.setInt2(value); });
}

void NodeItem::setAttributeValue(AttributeId id, float value) {
    writeAttribute(attributes_, id, [value](Attribute& a) { a.setFloat(value); });
}

void NodeItem::setAttributeValue(AttributeId id, const std::string& value) {
    writeAttribute(attributes_, id, [&value](Attribute& a) { a.setString(value.c_str(), value.size() + 1); });
}

}  // namespace Veltra
