// Property records: the entries with their kind checks and flags, the record's map and LuaCArray.
#include "lua/host/LuaProperties.h"

#include "foundation/Log.h"

namespace Veltra {

namespace {

// Keeps named values that are looked up by string, each entry being fixed at construction as a
// single value or an array. Reads and writes go through the same kind check: a mismatch is logged,
// then a read yields a shared empty value and a write is dropped. A setter marks its entry
// modified only once the value is stored. A lookup of an unknown name gives an INVALID entry
// instead of a null, so calls can be chained without a test.
const LuaValue& emptySingleValue() { return LuaValue::defaultOf(LuaValue::BOOLEAN); }

const LuaValueArray& emptyArrayValue() {
    static const LuaValueArray empty(0, LuaValue::BOOLEAN);
    return empty;
}

}  // namespace

LuaProperties::Property::Property()
    : kind_(INVALID), writable_(false), bindable_(false), description_("No description"), value_(LuaValue(false)) {}

LuaProperties::Property::Property(bool writable, const std::string& description, const LuaValue& value,
                                  bool bindable)
    : kind_(SINGLE_VALUE), writable_(writable), bindable_(bindable), description_(description), value_(value) {}

LuaProperties::Property::Property(bool writable, const std::string& description, const LuaValueArray& value,
                                  bool bindable)
    : kind_(ARRAY_VALUE), writable_(writable), bindable_(bindable), description_(description), value_(value) {}

// A mismatch writes to the log, so code that only wants to know the kind reads kind() instead, as
// assignValues() does.
bool LuaProperties::Property::hasKind(Kind wanted) const {
    if (kind_ == wanted) return true;
    logError("LuaProperties::Property: Expected type is %s but actual type is %s", kindName(wanted), kindName(kind_));
    return false;
}

// The reference form of boost::get throws on the wrong alternative; testing the kind first means
// it is not reached then.
const LuaValue& LuaProperties::Property::value() const {
    return hasKind(SINGLE_VALUE) ? boost::get<LuaValue>(value_) : emptySingleValue();
}

const LuaValueArray& LuaProperties::Property::arrayValue() const {
    return hasKind(ARRAY_VALUE) ? boost::get<LuaValueArray>(value_) : emptyArrayValue();
}

void LuaProperties::Property::setValue(const LuaValue& value) {
    // The kind is tested first, so a wrong kind is logged even for a read-only entry, while a
    // write of the right kind to a read-only entry is dropped without a message.
    if (!hasKind(SINGLE_VALUE) || !writable_) return;
    value_ = value;
    modified_ = true;
}

void LuaProperties::Property::setArrayValue(const LuaValueArray& value) {
    if (!hasKind(ARRAY_VALUE) || !writable_) return;
    value_ = value;
    modified_ = true;
}

// Goes by what the variant holds, not by kind_, so an INVALID entry prints the false it was built
// with.
std::string LuaProperties::Property::toString() const {
    if (const auto* array = boost::get<LuaValueArray>(&value_)) return array->print();
    return boost::get<LuaValue>(value_).print();
}

const char* LuaProperties::Property::kindName(int32_t kind) {
    switch (kind) {
        case INVALID: return "INVALID";
        case SINGLE_VALUE: return "SINGLE_VALUE";
        case ARRAY_VALUE: return "ARRAY_VALUE";
        default: return "UNKNOWN_TYPE";
    }
}

LuaProperties::~LuaProperties() = default;

// A second add under the same name changes nothing: emplace keeps the entry already there, with
// its value and flags.
void LuaProperties::addProperty(const std::string& name, const Property& property) {
    properties_.emplace(name, property);
}

bool LuaProperties::hasProperty(const std::string& name) const { return properties_.count(name) != 0; }

LuaProperties::Property& LuaProperties::property(const std::string& name) {
    auto entry = properties_.find(name);
    if (entry != properties_.end()) return entry->second;
    logError("Property \"%s\" doesn't exist.", name.c_str());
    // A fresh empty entry per miss: INVALID, so no setter stores into it, and nothing a caller did to the last
    // one is seen.
    thread_local Property missing;
    missing = Property();
    return missing;
}

// The cast is sound because the other overload neither inserts into the map nor changes an entry
// of it.
const LuaProperties::Property& LuaProperties::property(const std::string& name) const {
    return const_cast<LuaProperties*>(this)->property(name);
}

void LuaProperties::clearModified() {
    for (auto& [name, property] : properties_) property.modified_ = false;
}

// Copies only into names this record already has; the setters still apply, so read-only entries
// keep their value.
void LuaProperties::assignValues(const LuaProperties& other) {
    for (const auto& [name, theirs] : other.properties_) {
        auto mine = properties_.find(name);
        if (mine == properties_.end()) continue;
        if (theirs.kind() == Property::SINGLE_VALUE)
            mine->second.setValue(boost::get<LuaValue>(theirs.value_));
        else
            mine->second.setArrayValue(theirs.arrayValue());
    }
}

LuaCArray::LuaCArray(void* pointer, int32_t length, int32_t elementSize) {
    addProperty("ptr", Property(true, "Raw pointer to the first element of the array.", LuaValue(pointer)));
    addProperty("length", Property(true, "Lenght of the array (number of elements).", LuaValue(length)));
    addProperty("elementSize", Property(true, "Size of an array element in bytes.", LuaValue(elementSize)));
}

// The three entries are writable, so these getters give what was stored last, not necessarily the
// constructor's arguments.
void* LuaCArray::ptr() const { return property("ptr").value().toPointer(); }
int32_t LuaCArray::length() const { return property("length").value().toInt(); }
int32_t LuaCArray::elementSize() const { return property("elementSize").value().toInt(); }

}  // namespace Veltra
