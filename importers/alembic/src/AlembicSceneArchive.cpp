// The scene archive seam over the shared Alembic file archives.
#include "importers/alembic/AlembicSceneArchive.h"

#include <utility>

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

}  // namespace Veltra
