// Compound properties of the schema layer: opened from their parent compound or an object, and their headers.
#include "importers/alembic/archive/ICompoundProperty.h"

#include "OpenProperty.h"
#include "importers/alembic/archive/CompoundPropertyReader.h"

namespace Veltra::abc {

// Opens a compound by name from its parent, or wraps a reader the caller already holds, and
// answers header queries on it. Either way mReader holds the compound and mHeader points to that
// reader's header; when opening fails without an exception, both stay null. The queries ask
// valid() first and then call the reader inside guard, so this wrapper's own policy decides what a
// failure does. This overload takes over the parent's policy.
ICompoundProperty::ICompoundProperty(const ICompoundProperty& parent, const std::string& name)
    : ICompoundProperty(parent, name, parent.getErrorPolicy()) {}

ICompoundProperty::ICompoundProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy)
    : IBaseProperty(nullptr, childPropertyPath(parent.getFullName(), name), parent.getArchiveName(), policy) {
    using Open = std::shared_ptr<CompoundPropertyReader> (CompoundPropertyReader::*)(const std::string&) const;
    // The two lambdas bind fail and guard of this object, so failures in the lookup are recorded
    // here and not on the parent.
    mReader = detail::openProperty<CompoundPropertyReader>(
        parent, name, "a compound property", static_cast<Open>(&CompoundPropertyReader::getCompoundProperty),
        [this](const std::string& what) { fail(what); },
        [this](auto fallback, auto&& f) { return guard(std::move(fallback), f); });
    if (mReader) mHeader = &mReader->getHeader();
}

// The base is initialised before mReader, so the archive name is read while reader is still set;
// the move empties it afterwards.
ICompoundProperty::ICompoundProperty(std::shared_ptr<CompoundPropertyReader> reader, std::string path,
                                     ErrorPolicy policy)
    : IBaseProperty(nullptr, std::move(path), reader ? reader->getArchiveName() : std::string(), policy),
      mReader(std::move(reader)) {
    if (mReader) mHeader = &mReader->getHeader();
}

size_t ICompoundProperty::getNumProperties() const {
    // An unusable compound counts as empty, so a loop over its properties runs zero times.
    if (!valid()) return 0;
    return guard(size_t(0), [&] { return mReader->getNumProperties(); });
}

const PropertyHeader* ICompoundProperty::getPropertyHeader(size_t index) const {
    if (!valid()) return nullptr;
    return guard<const PropertyHeader*>(nullptr, [&] { return mReader->getPropertyHeader(index); });
}

const PropertyHeader* ICompoundProperty::getPropertyHeader(const std::string& name) const {
    if (!valid()) return nullptr;
    return guard<const PropertyHeader*>(nullptr, [&] { return mReader->getPropertyHeader(name); });
}

}  // namespace Veltra::abc
