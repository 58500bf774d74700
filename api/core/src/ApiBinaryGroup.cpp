// ApiBinaryGroup: the handle on a binary group, its typed reads and appends and its nesting.
#include <string>

#include "ApiBinarySupport.h"
#include "binary/BinaryDump.h"
#include "veltra/ApiBinaryTable.h"

namespace Veltra {

namespace {

template <typename T>
bool getGroupValue(const BinaryGroup& group, size_t index, T& value) {
    using Stored = typename StoredBinaryValue<T>::type;
    Stored stored{};
    const bool found = group.get(index, stored);
    value = sameLayoutCopy<T>(stored);
    return found;
}

template <typename T>
void addGroupValue(BinaryGroup& group, int id, const T& value) {
    using Stored = typename StoredBinaryValue<T>::type;
    group.add(id, sameLayoutCopy<Stored>(value));
}

}  // namespace

ApiBinaryGroup* ApiBinaryGroup::create() { return newGroupHandle(new BinaryGroup()); }

void ApiBinaryGroup::destroy() {
    // A null handle comes in as this; the options of this library keep the test.
    ApiBinaryGroup* self = this;
    if (self == nullptr) return;
    groupOf(*self)->releaseRef();
    delete self;
}

bool ApiBinaryGroup::isEmpty() const { return groupOf(*this)->isEmpty(); }

size_t ApiBinaryGroup::size() const { return groupOf(*this)->size(); }

void ApiBinaryGroup::popFront() { groupOf(*this)->popFront(); }

void ApiBinaryGroup::popBack() { groupOf(*this)->popBack(); }

int ApiBinaryGroup::getId(size_t index) const { return groupOf(*this)->getId(index); }

bool ApiBinaryGroup::equals(const ApiBinaryGroup& other) const { return groupOf(*this) == groupOf(other); }

#define VELTRA_API_BINARY_GROUP_VALUE(T)                                                                        \
    bool ApiBinaryGroup::get(size_t index, T& value) const { return getGroupValue(*groupOf(*this), index, value); } \
    void ApiBinaryGroup::add(int id, T value) { addGroupValue(*groupOf(*this), id, value); }
VELTRA_API_BINARY_VALUE_TYPES(VELTRA_API_BINARY_GROUP_VALUE)
#undef VELTRA_API_BINARY_GROUP_VALUE

bool ApiBinaryGroup::get(size_t index, const char*& text) const {
    std::string stored;
    if (!groupOf(*this)->get(index, stored)) return false;
    text = newBinaryText(stored);
    return true;
}

void ApiBinaryGroup::add(int id, const char* text) { groupOf(*this)->add(id, text != nullptr ? text : ""); }

void ApiBinaryGroup::cleanupString(const char* text) { cleanupBinaryText(text); }

bool ApiBinaryGroup::getGroup(size_t index, ApiBinaryGroup*& group) const {
    RefPtr<BinaryGroup> stored;
    if (!groupOf(*this)->getGroup(index, stored)) return false;
    group = newGroupHandle(stored.get());
    return true;
}

bool ApiBinaryGroup::getTable(size_t index, ApiBinaryTable*& table) const {
    RefPtr<BinaryTable> stored;
    if (!groupOf(*this)->getTable(index, stored)) return false;
    table = newTableHandle(stored.get());
    return true;
}

void ApiBinaryGroup::addGroup(int id, const ApiBinaryGroup& group) {
    BinaryGroup* self = groupOf(*this);
    if (refuseBinaryCycle(groupOf(group), self, id)) return;
    self->addGroup(id, RefPtr<BinaryGroup>(groupOf(group)));
}

void ApiBinaryGroup::addTable(int id, const ApiBinaryTable& table) {
    BinaryGroup* self = groupOf(*this);
    if (refuseBinaryCycle(tableOf(table), self, id)) return;
    self->addTable(id, RefPtr<BinaryTable>(tableOf(table)));
}

void ApiBinaryGroup::dump(unsigned indent) const {
    // Popped elements are listed too, without their texts and containers.
    for (const BinaryElement& element : groupOf(*this)->elements())
        dumpBinaryElement(element, static_cast<int>(indent));
}

}  // namespace Veltra
