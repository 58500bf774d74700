// ApiInfo: the names of the model's enumerators and ids, and the ids of plain names, from the type registry.
#include "ApiHandles.h"
#include "nodes/TypeRegistry.h"
#include "veltra/ApiInfo.h"

namespace Veltra {

namespace {

const TypeRegistry& nameRegistry() { return TypeRegistry::instance(); }

}  // namespace

const char* ApiInfo::getAttributeTypeName(AttributeType type) { return nameRegistry().attributeTypeName(type); }

const char* ApiInfo::getPinTypeName(NodePinType type) { return nameRegistry().pinTypeName(type); }

const char* ApiInfo::getGraphTypeName(NodeGraphType type) { return nameRegistry().graphTypeName(type); }

const char* ApiInfo::getNodeTypeName(NodeType type) { return nameRegistry().nodeTypeName(type); }

// The registry stands the null item in for a null handle.
const char* ApiInfo::getItemTypeName(const ApiItem& item) { return nameRegistry().itemTypeName(modelItem(&item)); }

const char* ApiInfo::getAttributeName(AttributeId id) { return nameRegistry().attributeName(id); }

AttributeId ApiInfo::getAttributeId(const char* name) { return nameRegistry().attributeId(name); }

const char* ApiInfo::getAttributeIdName(AttributeId id) { return nameRegistry().attributeIdName(id); }

const char* ApiInfo::getAttributeIdName(const char* name) { return nameRegistry().attributeIdName(name); }

const char* ApiInfo::getPinName(PinId id) { return nameRegistry().pinName(id); }

PinId ApiInfo::getPinId(const char* name) { return nameRegistry().pinId(name); }

const char* ApiInfo::getPinIdName(PinId id) { return nameRegistry().pinIdName(id); }

const char* ApiInfo::getPinIdName(const char* name) { return nameRegistry().pinIdName(name); }

}  // namespace Veltra
