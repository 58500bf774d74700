// An array property being written: per sample an array of elements of its data type with its dimensions, on
// one time sampling.
#pragma once

#include <memory>
#include <string>

#include "importers/alembic/archive/ArraySample.h"
#include "importers/alembic/archive/DataType.h"
#include "importers/alembic/archive/MetaData.h"

namespace Veltra::abc {

class OCompoundProperty;

namespace detail {
struct WriterContext;
struct WriterProperty;
}  // namespace detail

class OArrayProperty {
public:
    OArrayProperty() = default;
    // A new array property of parent. Throws abc::Exception for a bad name (see OCompoundProperty), an
    // unknown data type or extent 0, and a time sampling index the archive does not have.
    OArrayProperty(const OCompoundProperty& parent, const std::string& name, const DataType& dataType,
                   const MetaData& metaData = {}, uint32_t timeSamplingIndex = 0);

    bool valid() const { return mProperty != nullptr; }
    // Appends a sample of the product of dimensions elements (at least one dimension): extent PODs per
    // element (bool for bool_t), or extent std::string (std::wstring) objects for the string types.
    void set(const void* values, const Dimensions& dimensions);
    // Appends a sample of count elements of one dimension.
    void set(const void* values, size_t count) { set(values, Dimensions{count}); }
    // Appends a sample read from an archive; its data type must be the property's.
    void set(const ArraySample& sample);
    // Appends count repeats of the last sample set (there must be one), as as many set() calls with its values
    // would, at once.
    void setRepeats(size_t count);
    size_t getNumSamples() const;
    const DataType& getDataType() const;

private:
    std::shared_ptr<detail::WriterContext> mContext;
    detail::WriterProperty* mProperty = nullptr;
};

}  // namespace Veltra::abc
