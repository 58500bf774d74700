// What the scalar and array property readers share: the property's header, its group of stored samples
// (read and checked against the header on first use) and the archive they belong to.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "importers/alembic/archive/LoadOnce.h"
#include "importers/alembic/archive/Ogawa.h"
#include "importers/alembic/archive/PropertyHeader.h"

namespace Veltra::abc {

namespace detail {
struct ArchiveContext;
}

class SampledPropertyReader {
public:
    const PropertyHeader& getHeader() const { return *mHeader; }
    const std::string& getName() const { return mHeader->name; }
    const DataType& getDataType() const { return mHeader->dataType; }
    const TimeSamplingPtr& getTimeSampling() const { return mHeader->timeSampling; }
    size_t getNumSamples() const { return mHeader->numSamples; }
    bool isConstant() const { return mHeader->isConstant(); }

protected:
    // The property is child index of the group parent; its own group holds childrenPerSample children for
    // each stored sample.
    SampledPropertyReader(std::shared_ptr<detail::ArchiveContext> context, std::shared_ptr<const PropertyHeader> header,
                          ogawa::IGroup parent, size_t index, uint64_t childrenPerSample);
    ~SampledPropertyReader() = default;
    // Throws for an index past the samples.
    void checkSampleIndex(size_t index) const;
    // The property's group, read and checked against the header on first use.
    const ogawa::IGroup& group() const;

    std::shared_ptr<detail::ArchiveContext> mContext;
    std::shared_ptr<const PropertyHeader> mHeader;

private:
    void loadGroup();

    ogawa::IGroup mParent;
    size_t mIndex;
    uint64_t mChildrenPerSample;
    mutable detail::LoadOnce mLoaded;
    ogawa::IGroup mGroup;
};

}  // namespace Veltra::abc
