// A compound property as the schemas see it: the headers of its properties by index and by name, and the
// parent the other property wrappers open their properties from.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "importers/alembic/archive/IBaseProperty.h"

namespace Veltra::abc {

class CompoundPropertyReader;

class ICompoundProperty : public IBaseProperty {
public:
    ICompoundProperty() = default;
    // The compound name of parent, under parent's policy or the one given. A missing or other property
    // throws abc::Exception or, quietly, gives an invalid compound.
    ICompoundProperty(const ICompoundProperty& parent, const std::string& name);
    ICompoundProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy);
    // An object's top compound; path is the object's full name.
    ICompoundProperty(std::shared_ptr<CompoundPropertyReader> reader, std::string path, ErrorPolicy policy);

    size_t getNumProperties() const;
    // Null for an index out of range (which throws under the throwing policy) or an unknown name.
    const PropertyHeader* getPropertyHeader(size_t index) const;
    const PropertyHeader* getPropertyHeader(const std::string& name) const;

    const std::shared_ptr<CompoundPropertyReader>& getReader() const { return mReader; }

private:
    std::shared_ptr<CompoundPropertyReader> mReader;
};

}  // namespace Veltra::abc
