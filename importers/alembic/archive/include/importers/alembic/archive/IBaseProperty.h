// What the property wrappers share: the header, the full path of the property (its object's full name and
// the compound names down to it, which error texts give) and the error policy of this wrapper. A wrapper that
// found no property, or one that failed under the quiet policy, is invalid and answers with empty values.
#pragma once

#include <string>
#include <utility>

#include "importers/alembic/archive/ErrorPolicy.h"
#include "importers/alembic/archive/PropertyHeader.h"

namespace Veltra::abc {

class IBaseProperty {
public:
    bool valid() const { return mHeader != nullptr && mErrors.valid(); }
    explicit operator bool() const { return valid(); }

    // An empty header for an invalid property.
    const PropertyHeader& getHeader() const;
    const std::string& getName() const { return getHeader().name; }
    const MetaData& getMetaData() const { return getHeader().metaData; }
    const DataType& getDataType() const { return getHeader().dataType; }
    // "/object/.geom/P"; empty for a property never opened.
    const std::string& getFullName() const { return mPath; }
    // The archive's file name; empty for a property never opened.
    const std::string& getArchiveName() const { return mArchiveName; }

    ErrorPolicy getErrorPolicy() const { return mErrors.policy(); }
    const ErrorHandler& getErrorHandler() const { return mErrors; }
    std::string getErrorText() const { return mErrors.errorText(); }

protected:
    IBaseProperty() = default;
    IBaseProperty(const PropertyHeader* header, std::string path, std::string archiveName, ErrorPolicy policy)
        : mHeader(header), mPath(std::move(path)), mArchiveName(std::move(archiveName)), mErrors(policy) {}

    // Throws (or, quietly, records) the text "Alembic archive '<file>': property '<path>' <what>".
    void fail(const std::string& what) const;
    // Runs f under this wrapper's policy.
    template <typename T, typename F>
    T guard(T fallback, F&& f) const {
        return mErrors.guard(std::move(fallback), std::forward<F>(f));
    }

    const PropertyHeader* mHeader = nullptr;
    std::string mPath;
    std::string mArchiveName;
    ErrorHandler mErrors;
};

// The path of the property name below path ("/" below the top object gives "/name").
std::string childPropertyPath(const std::string& path, const std::string& name);

}  // namespace Veltra::abc
