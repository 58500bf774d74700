// What every reader of one archive shares: the container, the error policy, the indexed metadata, the time
// samplings and the worker pool for large reads. Filled while the archive opens and never changed after.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "importers/alembic/archive/ErrorPolicy.h"
#include "importers/alembic/archive/MetaData.h"
#include "importers/alembic/archive/Ogawa.h"
#include "importers/alembic/archive/TimeSampling.h"

class WorkerThreadPool;

namespace Veltra::abc::detail {

struct ArchiveContext {
    ArchiveContext(std::string name, ErrorPolicy policy, WorkerThreadPool* workers)
        : fileName(std::move(name)), errors(policy), pool(workers) {}

    [[noreturn]] void damaged(const std::string& what, uint64_t offset) const {
        throwDamagedArchive(fileName, what, offset);
    }
    // Throws when index is not an entry of the indexed metadata.
    const MetaData& indexedMetaData(uint32_t index, uint64_t offset) const {
        if (index >= metaDataTable.size())
            damaged("metadata index " + std::to_string(index) + " is not among the " +
                        std::to_string(metaDataTable.size()) + " indexed entries",
                    offset);
        return metaDataTable[index];
    }

    const std::string fileName;
    ErrorHandler errors;
    WorkerThreadPool* const pool;
    std::shared_ptr<const ogawa::IArchive> container;
    // Entry 0 is the empty metadata.
    std::vector<MetaData> metaDataTable;
    std::vector<TimeSamplingPtr> timeSamplings;
    std::vector<int64_t> maxSamples;
    // The largest of maxSamples.
    int64_t largestMaxSamples = 0;
};

}  // namespace Veltra::abc::detail
