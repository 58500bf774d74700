// The Alembic archive behind the geometry archive graph's scene archive seam: the graph holds a counted
// reference to the shared file archive through an AlembicSceneArchive, and the importer opens it.
#pragma once

#include <memory>

#include "foundation/FileData.h"
#include "importers/alembic/AlembicFileArchive.h"
#include "nodetypes/services/SceneArchiveImport.h"

namespace Veltra {

class AlembicSceneArchive : public SceneArchive {
public:
    explicit AlembicSceneArchive(FileDataRef<AlembicFileArchive> fileArchive);

    const PackagedFileName& fileName() const override { return mFileName; }
    bool isOpen() const override;
    const FileDataRef<AlembicFileArchive>& fileArchive() const { return mFileArchive; }

private:
    FileDataRef<AlembicFileArchive> mFileArchive;
    PackagedFileName mFileName;
};

// Opens scene archives as registered Alembic file archives. The scene import itself (importScene) is
// added by the importer that builds the graph's nodes.
class AlembicSceneArchiveImporter : public SceneArchiveImporter {
public:
    // The registered file archive of name (made and registered when there is none) once its archive is
    // open; null when it does not open.
    std::shared_ptr<SceneArchive> openArchive(const PackagedFileName& name) override;
};

}  // namespace Veltra
