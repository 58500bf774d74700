// An open archive as the schemas see it: its top object and time samplings, under an error policy of its
// own. Opening from a path or a source never throws under the quiet policy: a file that cannot be read gives
// an invalid archive holding the error text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "importers/alembic/archive/ErrorPolicy.h"
#include "importers/alembic/archive/Source.h"
#include "importers/alembic/archive/TimeSampling.h"

class WorkerThreadPool;

namespace Veltra::abc {

class ArchiveReader;
class IObject;

class IArchive {
public:
    IArchive() = default;
    // Large sample reads are split on pool when one is given (see ArchiveReader::open).
    explicit IArchive(const std::string& path, ErrorPolicy policy = ErrorPolicy::Throw,
                      WorkerThreadPool* pool = nullptr);
    IArchive(std::shared_ptr<const Source> source, const std::string& name, ErrorPolicy policy = ErrorPolicy::Throw,
             WorkerThreadPool* pool = nullptr);
    // The same open archive under another policy.
    IArchive(const IArchive& other, ErrorPolicy policy);
    IArchive(const IArchive&) = default;
    IArchive& operator=(const IArchive&) = default;

    // Open, and no error recorded under the quiet policy.
    bool valid() const { return mReader != nullptr && mErrors.valid(); }
    explicit operator bool() const { return valid(); }
    const std::string& getName() const { return mName; }
    std::string getErrorText() const { return mErrors.errorText(); }
    ErrorPolicy getErrorPolicy() const { return mErrors.policy(); }

    // Invalid for an archive that did not open.
    IObject getTop() const;
    size_t getNumTimeSamplings() const;
    // Null (or a throw) for an index out of range.
    TimeSamplingPtr getTimeSampling(size_t index) const;
    int64_t getMaxNumSamplesForTimeSamplingIndex(size_t index) const;

    // The archive core: versions and metadata.
    const std::shared_ptr<const ArchiveReader>& getReader() const { return mReader; }

private:
    friend class IFactory;
    friend class IObject;
    IArchive(std::shared_ptr<const ArchiveReader> reader, ErrorPolicy policy);

    std::shared_ptr<const ArchiveReader> mReader;
    std::string mName;
    ErrorHandler mErrors;
};

}  // namespace Veltra::abc
