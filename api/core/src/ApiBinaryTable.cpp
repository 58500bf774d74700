// ApiBinaryTable: the handle on a binary table, its typed reads and writes and its nesting.
#include <string>

#include "ApiBinarySupport.h"
#include "binary/BinaryDump.h"
#include "foundation/Log.h"
#include "veltra/ApiBinaryTable.h"

namespace Veltra {

namespace {

template <typename T>
bool getTableValue(const BinaryTable& table, int id, T& value) {
    using Stored = typename StoredBinaryValue<T>::type;
    Stored stored{};
    const bool found = table.get(id, stored);
    value = sameLayoutCopy<T>(stored);
    return found;
}

template <typename T>
void setTableValue(BinaryTable& table, int id, const T& value) {
    using Stored = typename StoredBinaryValue<T>::type;
    table.set(id, sameLayoutCopy<Stored>(value));
}

}  // namespace

ApiBinaryTable* ApiBinaryTable::create() { return newTableHandle(new BinaryTable()); }

void ApiBinaryTable::destroy() {
    // A null handle comes in as this; the options of this library keep the test.
    ApiBinaryTable* self = this;
    if (self == nullptr) return;
    tableOf(*self)->releaseRef();
    delete self;
}

bool ApiBinaryTable::isEmpty() const { return tableOf(*this)->isEmpty(); }

size_t ApiBinaryTable::size() const { return tableOf(*this)->size(); }

bool ApiBinaryTable::has(int id) const { return tableOf(*this)->has(id); }

void ApiBinaryTable::erase(int id) { tableOf(*this)->erase(id); }

bool ApiBinaryTable::equals(const ApiBinaryTable& other) const { return tableOf(*this) == tableOf(other); }

#define VELTRA_API_BINARY_TABLE_VALUE(T)                                                                     \
    bool ApiBinaryTable::get(int id, T& value) const { return getTableValue(*tableOf(*this), id, value); } \
    void ApiBinaryTable::set(int id, T value) { setTableValue(*tableOf(*this), id, value); }
VELTRA_API_BINARY_VALUE_TYPES(VELTRA_API_BINARY_TABLE_VALUE)
#undef VELTRA_API_BINARY_TABLE_VALUE

bool ApiBinaryTable::get(int id, const char*& text) const {
    std::string stored;
    if (!tableOf(*this)->get(id, stored)) return false;
    text = newBinaryText(stored);
    return true;
}

void ApiBinaryTable::set(int id, const char* text) { tableOf(*this)->set(id, text != nullptr ? text : ""); }

void ApiBinaryTable::cleanupString(const char* text) { cleanupBinaryText(text); }

bool ApiBinaryTable::getGroup(int id, ApiBinaryGroup*& group) const {
    RefPtr<BinaryGroup> stored;
    if (!tableOf(*this)->getGroup(id, stored)) return false;
    group = newGroupHandle(stored.get());
    return true;
}

bool ApiBinaryTable::getTable(int id, ApiBinaryTable*& table) const {
    RefPtr<BinaryTable> stored;
    if (!tableOf(*this)->getTable(id, stored)) return false;
    table = newTableHandle(stored.get());
    return true;
}

void ApiBinaryTable::setGroup(int id, const ApiBinaryGroup& group) {
    BinaryTable* self = tableOf(*this);
    if (self->has(id) || refuseBinaryCycle(groupOf(group), self, id)) return;
    self->setGroup(id, RefPtr<BinaryGroup>(groupOf(group)));
}

void ApiBinaryTable::setTable(int id, const ApiBinaryTable& table) {
    BinaryTable* self = tableOf(*this);
    if (self->has(id) || refuseBinaryCycle(tableOf(table), self, id)) return;
    self->setTable(id, RefPtr<BinaryTable>(tableOf(table)));
}

void ApiBinaryTable::dump(unsigned indent) const { dumpBinaryTable(*tableOf(*this), static_cast<int>(indent)); }

}  // namespace Veltra
