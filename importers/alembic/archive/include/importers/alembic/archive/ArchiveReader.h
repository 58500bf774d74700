// An open Alembic archive: its versions, metadata, time samplings and top object. Opening reads the
// container header and the archive root; objects and properties read their headers on first use. Any number
// of threads may read one archive at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "importers/alembic/archive/ErrorPolicy.h"
#include "importers/alembic/archive/MetaData.h"
#include "importers/alembic/archive/Source.h"
#include "importers/alembic/archive/TimeSampling.h"

class WorkerThreadPool;

namespace Veltra::abc {

namespace detail {
struct ArchiveContext;
}
class ObjectReader;

class ArchiveReader {
public:
    // Opens the archive in source; fileName is what error texts name. Under the throwing policy a file that
    // cannot be read throws abc::Exception; under the quiet policy the archive comes back invalid with the
    // text. Sample reads of 16 MiB or more are split on pool when one is given; the reader waits for them, so
    // the pool must not be one whose workers read the archive themselves.
    static std::shared_ptr<ArchiveReader> open(std::shared_ptr<const Source> source, const std::string& fileName,
                                               ErrorPolicy policy = ErrorPolicy::Throw,
                                               WorkerThreadPool* pool = nullptr);
    // A source or file of the HDF5 layout is read whole at the open (see Hdf5Archive.h).
    // Opens a file through a FileSource.
    static std::shared_ptr<ArchiveReader> openFile(const std::string& path, ErrorPolicy policy = ErrorPolicy::Throw,
                                                   WorkerThreadPool* pool = nullptr);

    // False once an error was recorded under the quiet policy.
    bool valid() const;
    std::string errorText() const;
    const std::string& getName() const;

    // Whether the archive was stored in the HDF5 layout (else Ogawa).
    bool isHdf5() const { return mHdf5; }
    int32_t getFileVersion() const { return mFileVersion; }
    // The version of the library that wrote the archive (10812 for 1.8.12).
    int32_t getArchiveVersion() const { return mArchiveVersion; }
    const MetaData& getMetaData() const { return mMetaData; }
    // The archive metadata's application and description ("_ai_Application", "_ai_Description").
    std::string getApplication() const;
    std::string getDescription() const;

    // Null when the archive did not open.
    std::shared_ptr<ObjectReader> getTop() const { return mTop; }

    size_t getNumTimeSamplings() const;
    // Throws (or, quietly, gives null) for an index out of range.
    TimeSamplingPtr getTimeSampling(size_t index) const;
    // The most samples any property of that sampling has; -1 for an index out of range.
    int64_t getMaxNumSamplesForTimeSamplingIndex(size_t index) const;

    ArchiveReader(std::shared_ptr<detail::ArchiveContext> context);
    ~ArchiveReader();

private:
    void readRoot();

    std::shared_ptr<detail::ArchiveContext> mContext;
    int32_t mFileVersion = 0;
    int32_t mArchiveVersion = 0;
    MetaData mMetaData;
    std::shared_ptr<ObjectReader> mTop;
    bool mHdf5 = false;
};

}  // namespace Veltra::abc
