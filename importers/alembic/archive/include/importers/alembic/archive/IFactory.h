// Opens archives by file name or from streams, under the error policy set on the factory (throwing by
// default). Both layouts are read: Ogawa and HDF5 (see Hdf5Archive.h).
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "importers/alembic/archive/ErrorPolicy.h"
#include "importers/alembic/archive/IArchive.h"

namespace Veltra::abc {

class IFactory {
public:
    void setPolicy(ErrorPolicy policy) { mPolicy = policy; }
    ErrorPolicy getPolicy() const { return mPolicy; }
    // Large sample reads of the archives opened afterwards are split on pool (see ArchiveReader::open).
    void setWorkerPool(WorkerThreadPool* pool) { mPool = pool; }

    IArchive getArchive(const std::string& path) const;
    // Reads from the first of streams, which the caller keeps open while the archive is used; name is what
    // error texts call the archive. No stream gives an invalid archive (or a throw).
    IArchive getArchive(const std::vector<std::istream*>& streams, const std::string& name = "<stream>") const;

private:
    ErrorPolicy mPolicy = ErrorPolicy::Throw;
    WorkerThreadPool* mPool = nullptr;
};

}  // namespace Veltra::abc
