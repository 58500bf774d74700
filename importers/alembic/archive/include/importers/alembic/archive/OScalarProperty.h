// A scalar property being written: one value of extent PODs (or strings) per sample, on one time sampling.
#pragma once

#include <memory>
#include <string>

#include "importers/alembic/archive/DataType.h"
#include "importers/alembic/archive/MetaData.h"

namespace Veltra::abc {

class OCompoundProperty;

namespace detail {
struct WriterContext;
struct WriterProperty;
}  // namespace detail

class OScalarProperty {
public:
    OScalarProperty() = default;
    // A new scalar property of parent. Throws abc::Exception for a bad name (see OCompoundProperty), an
    // unknown data type or extent 0, and a time sampling index the archive does not have.
    OScalarProperty(const OCompoundProperty& parent, const std::string& name, const DataType& dataType,
                    const MetaData& metaData = {}, uint32_t timeSamplingIndex = 0);

    bool valid() const { return mProperty != nullptr; }
    // Appends a sample: extent PODs (bool for bool_t), or extent std::string (std::wstring) objects for the
    // string types, which must not hold zero characters.
    void set(const void* value);
    // Appends count repeats of the last sample set (there must be one), as as many set() calls with its value
    // would, at once.
    void setRepeats(size_t count);
    size_t getNumSamples() const;
    const DataType& getDataType() const;

private:
    std::shared_ptr<detail::WriterContext> mContext;
    detail::WriterProperty* mProperty = nullptr;
};

}  // namespace Veltra::abc
