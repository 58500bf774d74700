// What an object's parent says of it: its name, its full name (the path from the top object) and metadata.
#pragma once

#include <string>

#include "importers/alembic/archive/MetaData.h"

namespace Veltra::abc {

struct ObjectHeader {
    std::string name;
    std::string fullName;
    MetaData metaData;

    const std::string& getName() const { return name; }
    const std::string& getFullName() const { return fullName; }
    const MetaData& getMetaData() const { return metaData; }
};

}  // namespace Veltra::abc
