// The checks every scalar and array property reader makes: stored samples against the header, and the
// sample index asked for.
#include "importers/alembic/archive/SampledPropertyReader.h"

#include "ArchiveContext.h"

namespace Veltra::abc {

SampledPropertyReader::SampledPropertyReader(std::shared_ptr<detail::ArchiveContext> context,
                                             std::shared_ptr<const PropertyHeader> header, ogawa::IGroup group,
                                             uint64_t childrenPerSample)
    : mContext(std::move(context)), mHeader(std::move(header)), mGroup(std::move(group)) {
    const uint64_t needed = uint64_t(mHeader->numStoredSamples()) * childrenPerSample;
    if (mGroup.getNumChildren() < needed)
        mContext->damaged("property '" + mHeader->name + "' stores " + std::to_string(mGroup.getNumChildren()) +
                              " children where its header needs " + std::to_string(needed),
                          mGroup.position());
}

void SampledPropertyReader::checkSampleIndex(size_t index) const {
    if (index >= mHeader->numSamples)
        throw Exception("Alembic archive '" + mContext->fileName + "': sample " + std::to_string(index) +
                        " of property '" + mHeader->name + "' with " + std::to_string(mHeader->numSamples) +
                        " samples asked for");
}

}  // namespace Veltra::abc
