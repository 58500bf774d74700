// The shared file resource of an Alembic archive: finding or registering it and opening its archive.
#include "importers/alembic/AlembicFileArchive.h"

#include "foundation/Log.h"

namespace Veltra {

namespace {
// Makes the lookup and the registration of findOrCreate one step.
std::mutex& fileArchiveRegistration() {
    // A local static is created on the first call, and the language makes that creation
    // thread-safe, so the lock doesn't depend on the order of static initialization.
    static std::mutex lock;
    return lock;
}
}  // namespace

AlembicFileArchive::AlembicFileArchive(const PackagedFileName& name) : FileData(nullptr, name, std::string()) {}

AlembicFileArchive::~AlembicFileArchive() {
    // Holders that still keep the archive find it closed.
    if (mArchive) mArchive->close();
}

FileDataRef<AlembicFileArchive> AlembicFileArchive::findOrCreate(const PackagedFileName& name) {
    // Held from the lookup to the registration: otherwise two threads could both find nothing and
    // register two resources for one file.
    std::lock_guard lock(fileArchiveRegistration());
    const FileDataRef<> found = FileData::find(name, std::string());
    // The cast gives null for a failed lookup and for a resource of another type alike; both lead
    // to a new one being created.
    if (auto* archive = dynamic_cast<AlembicFileArchive*>(found.get())) return FileDataRef<AlembicFileArchive>(archive);
    FileDataRef<AlembicFileArchive> created = create(name);
    FileData::registerLoaded(created.get());
    return created;
}

// Only constructs the resource; findOrCreate adds the registration.
FileDataRef<AlembicFileArchive> AlembicFileArchive::create(const PackagedFileName& name) {
    return FileDataRef<AlembicFileArchive>(new AlembicFileArchive(name));
}

// Does nothing, as the archive is opened by openArchive.
void AlembicFileArchive::load(FileDataProgressCallback, void*) {}

bool AlembicFileArchive::save(std::ostream&, FileDataProgressCallback, void*) {
    logError("We don't create geometry archives with only attributes and can't save them");
    return false;
}

bool AlembicFileArchive::openArchive() {
    std::lock_guard lock(mLock);
    // Repeated calls are cheap, and a closed archive is opened anew.
    if (mArchive && mArchive->isOpen()) return true;
    // Opened in a local first, so a failure leaves mArchive as it was.
    RefPtr<AlembicArchive> opened = makeRef<AlembicArchive>(name());
    if (!opened->isOpen()) return false;
    mArchive = std::move(opened);
    return true;
}

RefPtr<AlembicArchive> AlembicFileArchive::archive() const {
    // The reference is copied under the lock, so the caller's archive stays alive even if
    // openArchive replaces the member. It can be null or closed.
    std::lock_guard lock(mLock);
    return mArchive;
}

bool AlembicFileArchive::isStreamed() const {
    if (const RefPtr<AlembicArchive> open = archive(); open && open->isOpen()) return open->isStreamed();
    // Without an open archive a temporary one answers the question and is not kept.
    return makeRef<AlembicArchive>(name())->isStreamed();
}

bool AlembicFileArchive::writeCopy(std::ostream& stream) const {
    // Never opens the archive itself: before a successful openArchive the result is false.
    const RefPtr<AlembicArchive> open = archive();
    return open && open->isOpen() && open->writeCopy(stream);
}

}  // namespace Veltra
