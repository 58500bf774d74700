// A scalar property: one value of extent PODs (or extent strings) per sample.
#pragma once

#include <cstddef>
#include <memory>

#include "importers/alembic/archive/Ogawa.h"
#include "importers/alembic/archive/PropertyHeader.h"

namespace Veltra::abc {

namespace detail {
struct ArchiveContext;
}

class ScalarPropertyReader {
public:
    const PropertyHeader& getHeader() const { return *mHeader; }
    const std::string& getName() const { return mHeader->name; }
    const DataType& getDataType() const { return mHeader->dataType; }
    const TimeSamplingPtr& getTimeSampling() const { return mHeader->timeSampling; }
    size_t getNumSamples() const { return mHeader->numSamples; }
    bool isConstant() const { return mHeader->isConstant(); }

    // Copies sample index into dst: extent PODs, or extent std::string (std::wstring) objects for the
    // string types. An index out of range throws (or, quietly, leaves dst as it was).
    void getSample(size_t index, void* dst) const;

    ScalarPropertyReader(std::shared_ptr<detail::ArchiveContext> context,
                         std::shared_ptr<const PropertyHeader> header, ogawa::IGroup group);

private:
    void readSample(size_t index, void* dst) const;

    std::shared_ptr<detail::ArchiveContext> mContext;
    std::shared_ptr<const PropertyHeader> mHeader;
    ogawa::IGroup mGroup;
};

}  // namespace Veltra::abc
