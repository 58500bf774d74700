// The scene archive seam over the shared Alembic file archives.
#include "importers/alembic/AlembicSceneArchive.h"

#include <utility>

#include "importers/alembic/AlembicSceneImporter.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"

namespace Veltra {

AlembicSceneArchive::AlembicSceneArchive(FileDataRef<AlembicFileArchive> fileArchive)
    : mFileArchive(std::move(fileArchive)), mFileName(mFileArchive ? mFileArchive->name() : PackagedFileName()) {}

bool AlembicSceneArchive::isOpen() const {
    if (!mFileArchive) return false;
    const RefPtr<AlembicArchive> archive = mFileArchive->archive();
    return archive && archive->isOpen();
}

std::shared_ptr<SceneArchive> AlembicSceneArchiveImporter::openArchive(const PackagedFileName& name) {
    FileDataRef<AlembicFileArchive> fileArchive = AlembicFileArchive::findOrCreate(name);
    if (!fileArchive->openArchive()) return nullptr;
    return std::make_shared<AlembicSceneArchive>(std::move(fileArchive));
}

bool AlembicSceneArchiveImporter::importScene(SceneArchive& archive, const std::string& rootName, NodeGraph& graph) {
    const auto* alembic = dynamic_cast<const AlembicSceneArchive*>(&archive);
    RefPtr<AlembicArchive> opened = alembic != nullptr && alembic->fileArchive() ? alembic->fileArchive()->archive()
                                                                                 : RefPtr<AlembicArchive>();
    // A closed archive is reported by the import, which then changes nothing: that is no successful import.
    const bool open = opened && opened->isOpen();
    AlembicSceneImporter importer(rootName, std::move(opened));
    importer.workers = mWorkers;
    importer.import(graph);
    // The items were made without notification: the update observers hear of the new content once.
    if (ChangeManager* changes = AppServices::changeManager()) changes->notifyUpdate();
    return open && importer.aborted == 0;
}

}  // namespace Veltra
