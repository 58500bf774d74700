// Opening archives for the schema layer: the core always reports by throwing, and this wrapper's policy
// decides whether that reaches the caller.
#include "importers/alembic/archive/IArchive.h"

#include "importers/alembic/archive/ArchiveReader.h"
#include "importers/alembic/archive/IObject.h"

namespace Veltra::abc {

IArchive::IArchive(const std::string& path, ErrorPolicy policy, WorkerThreadPool* pool)
    : mName(path), mErrors(policy) {
    // The core is opened with Throw whatever the caller's policy, so a failure reaches guard,
    // which applies that policy in one place. The fallback is a null reader.
    mReader = mErrors.guard(std::shared_ptr<const ArchiveReader>(),
                            [&] { return ArchiveReader::openFile(path, ErrorPolicy::Throw, pool); });
}

IArchive::IArchive(std::shared_ptr<const Source> source, const std::string& name, ErrorPolicy policy,
                   WorkerThreadPool* pool)
    : mName(name), mErrors(policy) {
    mReader = mErrors.guard(std::shared_ptr<const ArchiveReader>(), [&] {
        // The null check sits inside the guarded call so that a missing source is reported under
        // the same policy as a failed open.
        if (!source) throw Exception("Alembic archive '" + name + "' has no source to read from");
        return ArchiveReader::open(std::move(source), name, ErrorPolicy::Throw, pool);
    });
}

// The copy is made first and the policy set afterwards on its own handler, so other keeps its
// policy.
IArchive::IArchive(const IArchive& other, ErrorPolicy policy) : IArchive(other) { mErrors.setPolicy(policy); }

// A null reader is accepted and leaves the name empty.
IArchive::IArchive(std::shared_ptr<const ArchiveReader> reader, ErrorPolicy policy)
    : mReader(std::move(reader)), mErrors(policy) {
    if (mReader) mName = mReader->getName();
}

// The top object receives the reader and this archive's policy; an invalid archive gives an empty
// object.
IObject IArchive::getTop() const {
    if (!valid()) return IObject();
    return IObject(mReader, mReader->getTop(), getErrorPolicy());
}

size_t IArchive::getNumTimeSamplings() const { return valid() ? mReader->getNumTimeSamplings() : 0; }

TimeSamplingPtr IArchive::getTimeSampling(size_t index) const {
    if (!valid()) return nullptr;
    return mErrors.guard(TimeSamplingPtr(), [&] { return mReader->getTimeSampling(index); });
}

// -1 marks an invalid archive.
int64_t IArchive::getMaxNumSamplesForTimeSamplingIndex(size_t index) const {
    return valid() ? mReader->getMaxNumSamplesForTimeSamplingIndex(index) : -1;
}

}  // namespace Veltra::abc
