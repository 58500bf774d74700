// An array property as the schemas see it: per sample a shared, immutable array sample, its key and its
// dimensions, read by a sample selector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "importers/alembic/archive/ArraySample.h"
#include "importers/alembic/archive/ICompoundProperty.h"
#include "importers/alembic/archive/ISampleSelector.h"

namespace Veltra::abc {

class ArrayPropertyReader;

class IArrayProperty : public IBaseProperty {
public:
    IArrayProperty() = default;
    // The array property name of parent, under parent's policy or the one given. A missing property or one
    // of another kind throws abc::Exception or, quietly, gives an invalid property.
    IArrayProperty(const ICompoundProperty& parent, const std::string& name);
    IArrayProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy);

    // 0 samples and constant for an invalid property.
    size_t getNumSamples() const;
    bool isConstant() const;
    bool isScalarLike() const { return getHeader().scalarLike; }
    TimeSamplingPtr getTimeSampling() const;
    // The sample index the selector picks among this property's samples.
    int64_t getSampleIndex(const ISampleSelector& selector) const;
    // Null for an invalid property (or, quietly, a failed read).
    ArraySamplePtr get(const ISampleSelector& selector = {}) const;
    // Read without the values: the byte count, the data type and the stored digest.
    ArraySampleKey getKey(const ISampleSelector& selector = {}) const;
    Dimensions getDimensions(const ISampleSelector& selector = {}) const;
    // The selected sample of a numeric type read straight into the block allocate(n) gives for its n elements
    // (not called without elements): one copy from the file. Gives the sample's dimensions; none for an
    // invalid property or, quietly, a failed read.
    Dimensions readValues(const ISampleSelector& selector,
                          const std::function<void*(uint64_t elements)>& allocate) const;

    const std::shared_ptr<ArrayPropertyReader>& getReader() const { return mReader; }

protected:
    // Makes this property invalid unless matched; the text says what was wanted.
    void requireMatch(bool matched, const std::string& wanted);

    std::shared_ptr<ArrayPropertyReader> mReader;
};

}  // namespace Veltra::abc
