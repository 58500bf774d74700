// The in-memory operations of binary groups.
#include "binary/BinaryGroup.h"

#include "BinaryElementAccess.h"
#include "binary/BinaryBlob.h"
#include "binary/BinaryTable.h"
#include "foundation/RefString.h"

namespace {

constexpr const char* kEmptyPopMessage = "tried to pop an entry from an empty binary group";

// The remaining element at the index, or null after logging it as missing.
const BinaryElement* lookUpPopped(const std::vector<BinaryElement>& elements, uint64_t popped, uint64_t index) {
    // Indices count from the first remaining element. With 5 stored and 2 popped, 0 to 2 are valid
    // and 0 means elements[2]. The result points into the vector, so an append that reallocates
    // makes it dangle.
    if (index < elements.size() - popped) return &elements[popped + index];
    logError("couldn't find entry %llu in binary table", static_cast<unsigned long long>(index));
    return nullptr;
}

}  // namespace

void BinaryGroup::popFront() {
    if (isEmpty()) {
        logError("%s", kEmptyPopMessage);
        return;
    }
    // The slot stays in the vector and only gives up its object; raising the counter hides it. No
    // element is moved, and the writer starts at the same counter.
    mElements[mPopped].object.reset();
    ++mPopped;
}

void BinaryGroup::popBack() {
    if (isEmpty()) {
        logError("%s", kEmptyPopMessage);
        return;
    }
    // Here the slot really goes. The empty check above matters for more than an empty vector: with
    // 2 stored and 2 popped, this would remove a slot that the counter still covers.
    mElements.pop_back();
}

// The 0 returned for a bad index can also be a real id, so callers that need to tell them apart
// must compare the index with size() first.
int32_t BinaryGroup::getId(uint64_t index) const {
    if (index >= size()) {
        logError("tried to get binary element ID for invalid index");
        return 0;
    }
    return mElements[mPopped + index].id;
}

const BinaryElement* BinaryGroup::find(uint64_t index, BinaryElementType type) const {
    const BinaryElement* element = lookUpPopped(mElements, mPopped, index);
    return element ? checkBinaryType(*element, type) : nullptr;
}

bool BinaryGroup::get(uint64_t index, std::string& text) const {
    // A missing entry reaches the helper as a null pointer, already logged, so the helper has to
    // accept null. The object getters below rely on the same.
    return takeBinaryText(lookUpPopped(mElements, mPopped, index), text);
}

bool BinaryGroup::getBlob(uint64_t index, RefPtr<BinaryBlob>& blob) const {
    return takeBinaryObject(lookUpPopped(mElements, mPopped, index), BinaryElementType::BLOB, blob);
}

bool BinaryGroup::getGroup(uint64_t index, RefPtr<BinaryGroup>& group) const {
    return takeBinaryObject(lookUpPopped(mElements, mPopped, index), BinaryElementType::GROUP, group);
}

bool BinaryGroup::getTable(uint64_t index, RefPtr<BinaryTable>& table) const {
    return takeBinaryObject(lookUpPopped(mElements, mPopped, index), BinaryElementType::TABLE, table);
}

void BinaryGroup::add(int32_t id, std::string_view text) {
    // The text is copied into a new RefString, so the caller's view need not outlive the call.
    append(makeObjectElement(id, BinaryElementType::STRING, new RefString(std::string(text))));
}

void BinaryGroup::addBlob(int32_t id, const RefPtr<BinaryBlob>& blob) {
    // The type code must agree with the class of the object: the writer casts by that code and
    // throws when the cast yields null.
    append(makeObjectElement(id, BinaryElementType::BLOB, blob.get()));
}

void BinaryGroup::addGroup(int32_t id, const RefPtr<BinaryGroup>& group) {
    append(makeObjectElement(id, BinaryElementType::GROUP, group.get()));
}

void BinaryGroup::addTable(int32_t id, const RefPtr<BinaryTable>& table) {
    append(makeObjectElement(id, BinaryElementType::TABLE, table.get()));
}
