// The Alembic archive behind the geometry archive graph's scene archive seam: the graph holds a counted
// reference to the shared file archive through an AlembicSceneArchive, and the importer opens it.
#pragma once

#include <memory>

#include "foundation/FileData.h"
#include "importers/alembic/AlembicFileArchive.h"
#include "nodetypes/services/SceneArchiveImport.h"

class WorkerThreadPool;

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

// Opens scene archives as registered Alembic file archives and imports their scenes into geometry archive
// graphs; the application registers one at start-up.
class AlembicSceneArchiveImporter : public SceneArchiveImporter {
public:
    // The registered file archive of name (made and registered when there is none) once its archive is
    // open; null when it does not open.
    std::shared_ptr<SceneArchive> openArchive(const PackagedFileName& name) override;
    // Runs an AlembicSceneImporter named rootName over the archive into graph; false when the archive is
    // closed or the import stopped (everything it made is gone again).
    bool importScene(SceneArchive& archive, const std::string& rootName, NodeGraph& graph) override;
    // The workers of the imports' first geometry reads (null: the loading thread reads alone). The pool
    // must outlive every import that runs while it is set.
    void setWorkerPool(WorkerThreadPool* pool) { mWorkers = pool; }

private:
    WorkerThreadPool* mWorkers = nullptr;
};

}  // namespace Veltra
