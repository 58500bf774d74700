// The shared file resource of an Alembic archive (kind "", no settings): one registered resource per
// packaged file name, so that the geometry archive graphs that show one file share it and its open archive.
// It is always valid, loads nothing and is never saved.
#pragma once

#include <mutex>
#include <ostream>

#include "foundation/FileData.h"
#include "foundation/RefCounter.h"
#include "importers/alembic/AlembicArchive.h"

namespace Veltra {

class AlembicFileArchive : public FileData {
public:
    // The registered file archive of name, or a new, unopened one entered into the registry (replacing any
    // other resource of that key). Concurrent calls for one name give one resource.
    static FileDataRef<AlembicFileArchive> findOrCreate(const PackagedFileName& name);
    // A new file archive, neither registered nor opened.
    static FileDataRef<AlembicFileArchive> create(const PackagedFileName& name);

    ~AlembicFileArchive() override;

    bool reportsProgress() const override { return false; }
    void load(FileDataProgressCallback callback, void* context) override;
    // Logs "We don't create geometry archives with only attributes and can't save them" and fails.
    bool save(std::ostream& stream, FileDataProgressCallback callback, void* context) override;
    bool isValid() const override { return true; }

    // True at once when the archive is open; otherwise opens it anew (false when it stays closed, so that
    // a later call tries again).
    bool openArchive();
    // The open archive, null until openArchive succeeded.
    RefPtr<AlembicArchive> archive() const;
    // Whether the archive reads through a stream; a file archive not yet open opens a temporary archive to
    // find out.
    bool isStreamed() const;
    // AlembicArchive::writeCopy of the open archive; false when it is not open.
    bool writeCopy(std::ostream& stream) const;

private:
    explicit AlembicFileArchive(const PackagedFileName& name);

    mutable std::mutex mLock;
    RefPtr<AlembicArchive> mArchive;
};

}  // namespace Veltra
