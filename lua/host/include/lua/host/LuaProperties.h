// Property records: named sets of typed values that travel between a script and the system as Lua tables.
// LuaProperties is the base of every record class, which only fills the map in its constructor;
// LuaProperties::Property is one entry with its documentation, access flags and value.
#pragma once

#include <boost/variant.hpp>

#include <cstdint>
#include <map>
#include <string>

#include "lua/host/LuaValue.h"

namespace Veltra {

class LuaProperties {
public:
    class Property {
    public:
        enum Kind : int32_t {
            INVALID = 0,
            SINGLE_VALUE = 1,
            ARRAY_VALUE = 2,
        };

        // INVALID, not writable, not bindable, "No description", a false BOOLEAN value.
        Property();
        Property(bool writable, const std::string& description, const LuaValue& value, bool bindable = false);
        Property(bool writable, const std::string& description, const LuaValueArray& value, bool bindable = false);

        Kind kind() const { return kind_; }
        bool isArray() const { return kind_ == ARRAY_VALUE; }
        bool isWritable() const { return writable_; }
        bool isBindable() const { return bindable_; }
        bool isModified() const { return modified_; }
        const char* description() const { return description_.c_str(); }
        void setWritable(bool writable) { writable_ = writable; }

        // The value of a SINGLE_VALUE property; of another kind it is logged and a shared false BOOLEAN.
        const LuaValue& value() const;
        // The value of an ARRAY_VALUE property; of another kind it is logged and a shared empty array.
        const LuaValueArray& arrayValue() const;
        // Stores a copy and marks the property modified when it is writable and of the matching kind; a kind
        // mismatch is logged and stores nothing.
        void setValue(const LuaValue& value);
        void setArrayValue(const LuaValueArray& value);
        // The printed form of the value.
        std::string toString() const;

        // "INVALID", "SINGLE_VALUE", "ARRAY_VALUE"; "UNKNOWN_TYPE" for any other number.
        static const char* kindName(int32_t kind);

    private:
        friend class LuaProperties;
        bool hasKind(Kind wanted) const;

        Kind kind_;
        bool modified_ = true;
        bool writable_;
        bool bindable_;
        std::string description_;
        boost::variant<LuaValue, LuaValueArray> value_;
    };

    using PropertyMap = std::map<std::string, Property>;

    LuaProperties() = default;
    LuaProperties(const LuaProperties&) = default;
    LuaProperties& operator=(const LuaProperties&) = default;
    virtual ~LuaProperties();

    // Adds a copy under the name; a name already there keeps its first property.
    void addProperty(const std::string& name, const Property& property);
    bool hasProperty(const std::string& name) const;
    // A name the record does not hold is logged and answered with an empty INVALID entry that stores nothing.
    Property& property(const std::string& name);
    const Property& property(const std::string& name) const;
    // In ascending byte order of the names.
    const PropertyMap& properties() const { return properties_; }
    void clearModified();
    // Gives each property that both records hold the other record's value through the setters, in name
    // order: read-only properties here stay as they are.
    void assignValues(const LuaProperties& other);

private:
    PropertyMap properties_;
};

// A block of memory a script may read or hand back: "ptr", "length" and "elementSize".
class LuaCArray : public LuaProperties {
public:
    LuaCArray(void* pointer, int32_t length, int32_t elementSize);

    void* ptr() const;
    int32_t length() const;
    int32_t elementSize() const;
};

}  // namespace Veltra
