// The checks every scalar and array property reader makes: stored samples against the header, and the
// sample index asked for.
#include "importers/alembic/archive/SampledPropertyReader.h"

#include "ArchiveContext.h"

namespace Veltra::abc {

// Holds what scalar and array readers share: the property's group, read on first use, and the
// range check of sample indexes. The constructor only stores where the group lies, so a damaged
// group shows up when group() is first called rather than when the reader is made.
SampledPropertyReader::SampledPropertyReader(std::shared_ptr<detail::ArchiveContext> context,
                                             std::shared_ptr<const PropertyHeader> header, ogawa::IGroup parent,
                                             size_t index, uint64_t childrenPerSample)
    : mContext(std::move(context)), mHeader(std::move(header)), mParent(std::move(parent)), mIndex(index),
      mChildrenPerSample(childrenPerSample) {}

const ogawa::IGroup& SampledPropertyReader::group() const {
    mLoaded.run([this] { const_cast<SampledPropertyReader*>(this)->loadGroup(); });
    return mGroup;
}

void SampledPropertyReader::loadGroup() {
    ogawa::IGroup group = mParent.getGroup(mIndex);
    // Widened to 64 bits before multiplying, so a large sample count does not wrap at 32 bits.
    // Three stored samples with two children each need 6; extra children are accepted.
    const uint64_t needed = uint64_t(mHeader->numStoredSamples()) * mChildrenPerSample;
    if (group.getNumChildren() < needed)
        mContext->damaged("property '" + mHeader->name + "' stores " + std::to_string(group.getNumChildren()) +
                              " children where its header needs " + std::to_string(needed),
                          group.position());
    // Set last, so a group that fails the check is not kept.
    mGroup = std::move(group);
}

void SampledPropertyReader::checkSampleIndex(size_t index) const {
    if (index >= mHeader->numSamples)
        throw Exception("Alembic archive '" + mContext->fileName + "': sample " + std::to_string(index) +
                        " of property '" + mHeader->name + "' with " + std::to_string(mHeader->numSamples) +
                        " samples asked for");
}

}  // namespace Veltra::abc
