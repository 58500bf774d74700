// An open Alembic archive, shared by the file resource that holds it, the scene import and the animators:
// its top object, the source its bytes come from and, for a plain file, an advisory read lock on the file.
// Closing drops all three; objects taken from the archive before keep its reader alive, so a holder that
// still reads them does so safely, and the archive answers as closed from then on.
#pragma once

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/FileLock.h"
#include "foundation/FileName.h"
#include "foundation/RefCounter.h"
#include "importers/alembic/AlembicStatus.h"
#include "importers/alembic/archive/IObject.h"
#include "importers/alembic/archive/Source.h"

namespace Veltra {

class AlembicArchive : public RefCounter {
public:
    // Opens the archive of name: a packaged file through its package's entry stream, a plain file through
    // positioned reads of the file and, should that fail, by its name (which logs why it cannot be read).
    // The archive may come out closed.
    explicit AlembicArchive(const PackagedFileName& name);
    ~AlembicArchive() override;
    AlembicArchive(const AlembicArchive&) = delete;
    AlembicArchive& operator=(const AlembicArchive&) = delete;

    bool isOpen() const;
    // The status of the open (kAlembicOk when it opened).
    AlembicStatus openStatus() const { return mOpenStatus; }
    // Whether the archive reads through a source of its own (always so while open).
    bool isStreamed() const;
    // A copy of the top object; invalid once closed.
    abc::IObject top() const;
    // The object at the slash-separated path below the top object ("" and "/" give the top object; a
    // missing step, an empty one included, gives an invalid object).
    abc::IObject findObject(const std::string& path) const;
    void close();

    // Full names of the objects of the polygon mesh and the camera schema, an object before its children.
    std::vector<std::string> listPolyMeshPaths() const;
    std::vector<std::string> listCameraPaths() const;

    // Writes a complete copy of the archive as a new archive into stream; false (logged) when the copy
    // fails or the archive is closed.
    bool writeCopy(std::ostream& stream) const;

private:
    AlembicStatus openPackaged(const PackagedFileName& name);
    AlembicStatus openPlain(const FileName& file);
    // Opens quietly from source; false when it is no valid archive.
    bool openFromSource(std::shared_ptr<const abc::Source> source, const std::string& name);
    std::vector<std::string> listPaths(const char* schemaTitle) const;

    mutable std::mutex mLock;
    FileReadLock mFileLock;
    abc::IObject mTop;
    std::shared_ptr<const abc::Source> mSource;
    AlembicStatus mOpenStatus = kAlembicNothingToRead;
};

}  // namespace Veltra
