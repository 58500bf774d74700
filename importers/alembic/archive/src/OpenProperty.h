// Opening one property of a compound for the property wrappers: a compound that is not valid, a missing
// property and one of another kind are reported under the wrapper's own policy.
#pragma once

#include <memory>
#include <string>

#include "importers/alembic/archive/CompoundPropertyReader.h"
#include "importers/alembic/archive/ICompoundProperty.h"

namespace Veltra::abc {

namespace detail {

inline const char* kindText(const PropertyHeader& header) {
    return header.isCompound() ? "a compound property" : header.isScalar() ? "a scalar property" : "an array property";
}

// Opens the property name of parent with open (a member of CompoundPropertyReader); reports, under the
// wrapper's policy, a parent that is not valid, a missing property and one of another kind.
template <typename Reader, typename Open, typename Fail, typename Guard>
std::shared_ptr<Reader> openProperty(const ICompoundProperty& parent, const std::string& name, const char* wanted,
                                     Open open, Fail&& fail, Guard&& guard) {
    if (!parent.valid()) {
        fail("cannot be opened: its compound is not valid");
        return nullptr;
    }
    bool missing = false;
    std::string other;
    std::shared_ptr<Reader> reader = guard(std::shared_ptr<Reader>(), [&]() -> std::shared_ptr<Reader> {
        const CompoundPropertyReader& compound = *parent.getReader();
        const PropertyHeader* header = compound.getPropertyHeader(name);
        if (!header) {
            missing = true;
            return nullptr;
        }
        std::shared_ptr<Reader> made = (compound.*open)(name);
        if (!made) other = kindText(*header);
        return made;
    });
    if (missing) fail(std::string("does not exist; ") + wanted + " was asked for");
    if (!other.empty()) fail("is " + other + ", not " + wanted);
    return reader;
}

}  // namespace detail

}  // namespace Veltra::abc
