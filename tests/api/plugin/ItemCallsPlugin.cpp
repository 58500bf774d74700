// The test plug-in's ApiItem calls: one entry per member, each making only that call.
#include "ItemCalls.h"
#include "PluginChecks.h"

using namespace Veltra;

namespace {

const ItemCalls itemCalls = {
    [](const ApiItem* i) { return i->name(); },
    [](ApiItem* i, const char* name) { i->setName(name); },
    [](const ApiItem* i) { return i->position(); },
    [](ApiItem* i, Vec2<float> position) { i->setPosition(position); },
    [](const ApiItem* i) { return i->time(); },
    [](const ApiItem* i) { return i->version(); },
    [](const ApiItem* i) { return i->outType(); },
    [](ApiItem* i) { i->select(); },

    [](const ApiItem* i) { return i->isNode(); },
    [](const ApiItem* i) { return i->isGraph(); },
    [](const ApiItem* i) { return i->isLinker(); },
    [](const ApiItem* i) { return i->isInputLinker(); },
    [](const ApiItem* i) { return i->isOutputLinker(); },
    [](ApiItem* i) { return i->toNode(); },
    [](const ApiItem* i) { return i->toNode(); },
    [](ApiItem* i) { return i->toGraph(); },
    [](const ApiItem* i) { return i->toGraph(); },

    [](const ApiItem* i) { return i->hasOwner(); },
    [](const ApiItem* i) { return i->graphOwned(); },
    [](const ApiItem* i) { return i->pinOwned(); },
    [](const ApiItem* i) { return i->graphOwner(); },
    [](const ApiItem* i, uint32_t& pinIx) { return i->pinOwner(pinIx); },
    [](ApiItem* i) { return i->rootGraph(); },
    [](const ApiItem* i) { return i->rootGraph(); },

    [](ApiItem* i, ApiItem** out, size_t capacity, size_t& size) {
        ApiItemArray items;
        i->collectItemTree(items);
        size = items.size();
        for (size_t k = 0; k < size && k < capacity; ++k) out[k] = items.get(k);
    },
    [](ApiItem* i) { i->deleteUnconnectedItems(); },
    [](ApiItem* i) { i->destroy(); },

    [](const ApiItem* i) { return i->attrCount(); },
    [](const ApiItem* i, AttributeId id) { return i->hasAttr(id); },
    [](const ApiItem* i, const char* name) { return i->hasAttr(name); },
    [](const ApiItem* i, AttributeId id, uint32_t& index) { return i->findAttr(id, index); },
    [](const ApiItem* i, const char* name, uint32_t& index) { return i->findAttr(name, index); },
    [](const ApiItem* i, const char* name) { return i->attrId(name); },
    [](const ApiItem* i, uint32_t index) { return i->attrIdIx(index); },
    [](const ApiItem* i, AttributeId id) { return i->attrName(id); },
    [](const ApiItem* i, uint32_t index) { return i->attrNameIx(index); },
    [](const ApiItem* i, AttributeId id) { return i->attrType(id); },
    [](const ApiItem* i, const char* name) { return i->attrType(name); },
    [](const ApiItem* i, uint32_t index) { return i->attrTypeIx(index); },
    [](const ApiItem* i, AttributeId id) { return i->attrInfo(id); },
    [](const ApiItem* i, const char* name) { return i->attrInfo(name); },
    [](const ApiItem* i, uint32_t index) { return i->attrInfoIx(index); },
    [](const ApiItem* i) { return i->attrAreDirty(); },
    [](const ApiItem* i, AttributeId id) { return i->isDirtyAttr(id); },
    [](const ApiItem* i, const char* name) { return i->isDirtyAttr(name); },
    [](const ApiItem* i, uint32_t index) { return i->isDirtyAttrIx(index); },

    [](ApiItem* i, AttributeId destId, const ApiItem& src, AttributeId srcId, bool evaluate) {
        i->copyAttrFrom(destId, src, srcId, evaluate);
    },
    [](ApiItem* i, AttributeId destId, const ApiItem& src, const char* srcName, bool evaluate) {
        i->copyAttrFrom(destId, src, srcName, evaluate);
    },
    [](ApiItem* i, AttributeId destId, const ApiItem& src, uint32_t srcIx, bool evaluate) {
        i->copyAttrFromIx(destId, src, srcIx, evaluate);
    },
    [](ApiItem* i, const ApiItem& src, bool evaluate) { i->copyAttrFrom(src, evaluate); },
    [](ApiItem* i, bool evaluate) { i->clearAllAttr(evaluate); },
    [](ApiItem* i, AttributeId id, bool evaluate) { i->clearAttr(id, evaluate); },
    [](ApiItem* i, const char* name, bool evaluate) { i->clearAttr(name, evaluate); },
    [](ApiItem* i, uint32_t index, bool evaluate) { i->clearAttrIx(index, evaluate); },
};

}  // namespace

VELTRA_PLUGIN_EXPORT const ItemCalls* veltraTestItemCalls() { return &itemCalls; }
