// The shared part of the property wrappers: the empty header of invalid ones and their error texts.
#include "importers/alembic/archive/IBaseProperty.h"

namespace Veltra::abc {

const PropertyHeader& IBaseProperty::getHeader() const {
    static const PropertyHeader kEmptyHeader;
    return mHeader ? *mHeader : kEmptyHeader;
}

void IBaseProperty::fail(const std::string& what) const {
    mErrors.guard(false, [&]() -> bool {
        throw Exception("Alembic archive '" + mArchiveName + "': property '" + mPath + "' " + what);
    });
}

std::string childPropertyPath(const std::string& path, const std::string& name) {
    return (path.empty() || path.back() != '/' ? path + "/" : path) + name;
}

}  // namespace Veltra::abc
