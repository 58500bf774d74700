// An array property: per sample an array of elements of extent PODs (or strings) with its dimensions.
#pragma once

#include <cstddef>
#include <memory>

#include "importers/alembic/archive/ArraySample.h"
#include "importers/alembic/archive/Ogawa.h"
#include "importers/alembic/archive/PropertyHeader.h"

namespace Veltra::abc {

namespace detail {
struct ArchiveContext;
}

class ArrayPropertyReader {
public:
    const PropertyHeader& getHeader() const { return *mHeader; }
    const std::string& getName() const { return mHeader->name; }
    const DataType& getDataType() const { return mHeader->dataType; }
    const TimeSamplingPtr& getTimeSampling() const { return mHeader->timeSampling; }
    size_t getNumSamples() const { return mHeader->numSamples; }
    bool isConstant() const { return mHeader->isConstant(); }
    bool isScalarLike() const { return mHeader->scalarLike; }

    // Null (quiet policy) or a throw for an index out of range or a damaged sample.
    ArraySamplePtr getSample(size_t index) const;
    // Reads the digest and the dimensions only.
    ArraySampleKey getKey(size_t index) const;
    Dimensions getDimensions(size_t index) const;

    ArrayPropertyReader(std::shared_ptr<detail::ArchiveContext> context,
                        std::shared_ptr<const PropertyHeader> header, ogawa::IGroup group);

private:
    struct Stored;
    Stored locate(size_t index) const;
    ArraySamplePtr readSample(size_t index) const;

    std::shared_ptr<detail::ArchiveContext> mContext;
    std::shared_ptr<const PropertyHeader> mHeader;
    ogawa::IGroup mGroup;
};

}  // namespace Veltra::abc
