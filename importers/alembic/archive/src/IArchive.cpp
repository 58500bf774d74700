// Opening archives for the schema layer: the core always reports by throwing, and this wrapper's policy
// decides whether that reaches the caller.
#include "importers/alembic/archive/IArchive.h"

#include "importers/alembic/archive/ArchiveReader.h"
#include "importers/alembic/archive/IFactory.h"
#include "importers/alembic/archive/IObject.h"

namespace Veltra::abc {

IArchive::IArchive(const std::string& path, ErrorPolicy policy, WorkerThreadPool* pool)
    : mName(path), mErrors(policy) {
    mReader = mErrors.guard(std::shared_ptr<const ArchiveReader>(),
                            [&] { return ArchiveReader::openFile(path, ErrorPolicy::Throw, pool); });
}

IArchive::IArchive(std::shared_ptr<const Source> source, const std::string& name, ErrorPolicy policy,
                   WorkerThreadPool* pool)
    : mName(name), mErrors(policy) {
    mReader = mErrors.guard(std::shared_ptr<const ArchiveReader>(), [&] {
        if (!source) throw Exception("Alembic archive '" + name + "' has no source to read from");
        return ArchiveReader::open(std::move(source), name, ErrorPolicy::Throw, pool);
    });
}

IArchive::IArchive(const IArchive& other, ErrorPolicy policy) : IArchive(other) { mErrors.setPolicy(policy); }

IArchive::IArchive(std::shared_ptr<const ArchiveReader> reader, ErrorPolicy policy)
    : mReader(std::move(reader)), mErrors(policy) {
    if (mReader) mName = mReader->getName();
}

IObject IArchive::getTop() const {
    if (!valid()) return IObject();
    return IObject(mReader, mReader->getTop(), getErrorPolicy());
}

size_t IArchive::getNumTimeSamplings() const { return valid() ? mReader->getNumTimeSamplings() : 0; }

TimeSamplingPtr IArchive::getTimeSampling(size_t index) const {
    if (!valid()) return nullptr;
    return mErrors.guard(TimeSamplingPtr(), [&] { return mReader->getTimeSampling(index); });
}

int64_t IArchive::getMaxNumSamplesForTimeSamplingIndex(size_t index) const {
    return valid() ? mReader->getMaxNumSamplesForTimeSamplingIndex(index) : -1;
}

IArchive IFactory::getArchive(const std::string& path) const { return IArchive(path, mPolicy, mPool); }

IArchive IFactory::getArchive(const std::vector<std::istream*>& streams, const std::string& name) const {
    std::shared_ptr<const Source> source;
    ErrorHandler errors(mPolicy);
    errors.guard(false, [&] {
        if (streams.empty() || !streams.front())
            throw Exception("Alembic archive '" + name + "' has no stream to read from");
        source = std::make_shared<StreamSource>(*streams.front());
        return true;
    });
    if (!source) {
        IArchive invalid(std::shared_ptr<const ArchiveReader>(), mPolicy);
        invalid.mName = name;
        invalid.mErrors = errors;
        return invalid;
    }
    return IArchive(std::move(source), name, mPolicy, mPool);
}

}  // namespace Veltra::abc
