// The table through which the host calls ApiItem members from inside the test plug-in: each entry is a
// function of the plug-in that makes exactly that one call, so every call crosses the real boundary. The
// table names every member of ApiItem, so the plug-in only opens when the host exports all of them.
#pragma once

#include <cstdint>

#include "veltra/ApiArrays.h"
#include "veltra/ApiItem.h"

namespace Veltra {

struct ItemCalls {
    const char* (*name)(const ApiItem*);
    void (*setName)(ApiItem*, const char*);
    Vec2<float> (*position)(const ApiItem*);
    void (*setPosition)(ApiItem*, Vec2<float>);
    float (*time)(const ApiItem*);
    uint32_t (*version)(const ApiItem*);
    NodePinType (*outType)(const ApiItem*);
    void (*select)(ApiItem*);

    bool (*isNode)(const ApiItem*);
    bool (*isGraph)(const ApiItem*);
    bool (*isLinker)(const ApiItem*);
    bool (*isInputLinker)(const ApiItem*);
    bool (*isOutputLinker)(const ApiItem*);
    ApiNode* (*toNode)(ApiItem*);
    const ApiNode* (*toNodeConst)(const ApiItem*);
    ApiNodeGraph* (*toGraph)(ApiItem*);
    const ApiNodeGraph* (*toGraphConst)(const ApiItem*);

    bool (*hasOwner)(const ApiItem*);
    bool (*graphOwned)(const ApiItem*);
    bool (*pinOwned)(const ApiItem*);
    ApiNodeGraph* (*graphOwner)(const ApiItem*);
    ApiNode* (*pinOwner)(const ApiItem*, uint32_t&);
    ApiRootNodeGraph* (*rootGraph)(ApiItem*);
    const ApiRootNodeGraph* (*rootGraphConst)(const ApiItem*);

    // Copies the collected array, so that the host sees what the plug-in's container held.
    void (*collectItemTree)(ApiItem*, ApiItem** out, size_t capacity, size_t& size);
    void (*deleteUnconnectedItems)(ApiItem*);
    void (*destroy)(ApiItem*);

    uint32_t (*attrCount)(const ApiItem*);
    bool (*hasAttr)(const ApiItem*, AttributeId);
    bool (*hasAttrByName)(const ApiItem*, const char*);
    bool (*findAttr)(const ApiItem*, AttributeId, uint32_t&);
    bool (*findAttrByName)(const ApiItem*, const char*, uint32_t&);
    AttributeId (*attrId)(const ApiItem*, const char*);
    AttributeId (*attrIdIx)(const ApiItem*, uint32_t);
    const char* (*attrName)(const ApiItem*, AttributeId);
    const char* (*attrNameIx)(const ApiItem*, uint32_t);
    AttributeType (*attrType)(const ApiItem*, AttributeId);
    AttributeType (*attrTypeByName)(const ApiItem*, const char*);
    AttributeType (*attrTypeIx)(const ApiItem*, uint32_t);
    const ApiAttributeInfo* (*attrInfo)(const ApiItem*, AttributeId);
    const ApiAttributeInfo* (*attrInfoByName)(const ApiItem*, const char*);
    const ApiAttributeInfo* (*attrInfoIx)(const ApiItem*, uint32_t);
    bool (*attrAreDirty)(const ApiItem*);
    bool (*isDirtyAttr)(const ApiItem*, AttributeId);
    bool (*isDirtyAttrByName)(const ApiItem*, const char*);
    bool (*isDirtyAttrIx)(const ApiItem*, uint32_t);

    void (*copyAttrFrom)(ApiItem*, AttributeId, const ApiItem&, AttributeId, bool);
    void (*copyAttrFromByName)(ApiItem*, AttributeId, const ApiItem&, const char*, bool);
    void (*copyAttrFromIx)(ApiItem*, AttributeId, const ApiItem&, uint32_t, bool);
    void (*copyAllAttrFrom)(ApiItem*, const ApiItem&, bool);
    void (*clearAllAttr)(ApiItem*, bool);
    void (*clearAttr)(ApiItem*, AttributeId, bool);
    void (*clearAttrByName)(ApiItem*, const char*, bool);
    void (*clearAttrIx)(ApiItem*, uint32_t, bool);
};

}  // namespace Veltra

// The plug-in exports its table as extern "C" const Veltra::ItemCalls* veltraTestItemCalls().
