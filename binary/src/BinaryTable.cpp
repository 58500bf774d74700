// The in-memory operations of binary tables.
#include "binary/BinaryTable.h"

#include "BinaryElementAccess.h"
#include "binary/BinaryBlob.h"
#include "binary/BinaryGroup.h"
#include "foundation/RefString.h"

namespace {

// The pointer leads to the map's own entry and stays valid while other entries are inserted, until
// this one is erased.
const BinaryElement* lookUp(const std::map<int32_t, BinaryElement>& elements, int32_t id) {
    auto it = elements.find(id);
    if (it != elements.end()) return &it->second;
    logError("couldn't find entry %d in binary table", id);
    return nullptr;
}

}  // namespace

const BinaryElement* BinaryTable::find(int32_t id, BinaryElementType type) const {
    const BinaryElement* element = lookUp(mElements, id);
    // Null covers both a missing id and an entry that checkBinaryType turns down.
    return element ? checkBinaryType(*element, type) : nullptr;
}

// The lookup result goes on unchecked, so the helper must accept the null of a missing id, as in
// the object getters below.
bool BinaryTable::get(int32_t id, std::string& text) const { return takeBinaryText(lookUp(mElements, id), text); }

bool BinaryTable::getBlob(int32_t id, RefPtr<BinaryBlob>& blob) const {
    return takeBinaryObject(lookUp(mElements, id), BinaryElementType::BLOB, blob);
}

bool BinaryTable::getGroup(int32_t id, RefPtr<BinaryGroup>& group) const {
    return takeBinaryObject(lookUp(mElements, id), BinaryElementType::GROUP, group);
}

bool BinaryTable::getTable(int32_t id, RefPtr<BinaryTable>& table) const {
    return takeBinaryObject(lookUp(mElements, id), BinaryElementType::TABLE, table);
}

void BinaryTable::insert(BinaryElement&& element) {
    // Copied out first, as the element is handed over as an rvalue in the same call that needs its
    // id as the key.
    const int32_t id = element.id;
    // The first element with an id wins: try_emplace leaves an existing entry alone. A stream
    // holding id 7 twice therefore yields the first one.
    mElements.try_emplace(id, std::move(element));
}

void BinaryTable::set(int32_t id, std::string_view text) {
    // The insert would ignore a duplicate anyway; returning early saves building a string only to
    // discard it.
    if (has(id)) return;
    insert(makeObjectElement(id, BinaryElementType::STRING, new RefString(std::string(text))));
}

void BinaryTable::setBlob(int32_t id, const RefPtr<BinaryBlob>& blob) {
    // This does not replace: if the id is taken, whatever its type, the old entry stays and the
    // caller is not told. The group and table setters behave alike.
    insert(makeObjectElement(id, BinaryElementType::BLOB, blob.get()));
}

void BinaryTable::setGroup(int32_t id, const RefPtr<BinaryGroup>& group) {
    insert(makeObjectElement(id, BinaryElementType::GROUP, group.get()));
}

void BinaryTable::setTable(int32_t id, const RefPtr<BinaryTable>& table) {
    insert(makeObjectElement(id, BinaryElementType::TABLE, table.get()));
}
