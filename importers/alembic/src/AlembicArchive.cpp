// Opening, looking up, listing and closing an Alembic archive.
#include "importers/alembic/AlembicArchive.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/Log.h"
#include "importers/alembic/archive/ArchiveReader.h"
#include "importers/alembic/archive/Hdf5Archive.h"
#include "importers/alembic/archive/IArchive.h"
#include "importers/alembic/archive/IFactory.h"
#include "importers/alembic/archive/SchemaTitles.h"
#include "package/TarqPackage.h"

namespace Veltra {

AlembicArchive::AlembicArchive(const PackagedFileName& name) {
    mOpenStatus = name.isPackaged() ? openPackaged(name) : openPlain(name.file);
}

AlembicArchive::~AlembicArchive() { close(); }

AlembicStatus AlembicArchive::openPackaged(const PackagedFileName& name) {
    // A package that is not there is nothing to read (the package library would report it).
    std::error_code error;
    if (!std::filesystem::is_regular_file(name.package.getFullString(), error)) return kAlembicNothingToRead;
    // The entry stream keeps the package open; the reference taken here ends with the open.
    const RefPtr<TarqPackage> package = TarqPackage::open(name.package, Package::READ, true);
    if (!package) return kAlembicNothingToRead;
    std::unique_ptr<std::istream> stream = package->openStream(name.file);
    if (!stream) return kAlembicNothingToRead;
    std::shared_ptr<const abc::Source> source;
    try {
        source = std::make_shared<abc::StreamSource>(std::move(stream));
    } catch (const abc::Exception&) {
        return kAlembicError;
    }
    return openFromSource(std::move(source), name.toString()) ? kAlembicOk : kAlembicError;
}

AlembicStatus AlembicArchive::openPlain(const FileName& file) {
    const std::string path = file.getFullString();
    if (path.empty()) return kAlembicNothingToRead;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return kAlembicNothingToRead;
    // HDF5 reads its files by name, so only Ogawa files go through the stream route.
    try {
        if (!abc::hasHdf5Signature(path) && openFromSource(std::make_shared<abc::FileSource>(path), path)) {
            mFileLock.lock(file);
            return kAlembicOk;
        }
    } catch (const abc::Exception&) {
        // The file could not be opened: the open by name below says why.
    }
    // The stream route fails quietly; opening by name reports what the reader refused.
    try {
        const abc::IArchive archive = abc::IFactory().getArchive(path);
        abc::IObject top = archive.getTop();
        if (archive.valid() && top.valid()) {
            {
                std::lock_guard lock(mLock);
                mTop = std::move(top);
            }
            mFileLock.lock(file);
            return kAlembicOk;
        }
    } catch (const abc::Exception& e) {
        logErrorFmt("%s", e.what());
    }
    return kAlembicError;
}

bool AlembicArchive::openFromSource(std::shared_ptr<const abc::Source> source, const std::string& name) {
    const abc::IArchive quiet(source, name, abc::ErrorPolicy::Quiet);
    if (!quiet.valid()) return false;
    const abc::IObject top = quiet.getTop();
    if (!top.valid()) return false;
    const abc::IArchive archive(quiet, abc::ErrorPolicy::Throw);
    std::lock_guard lock(mLock);
    mTop = archive.getTop();
    // An archive of the HDF5 layout (a packaged one) was read whole at the open and keeps no stream.
    if (!archive.getReader()->isHdf5()) mSource = std::move(source);
    return mTop.valid();
}

bool AlembicArchive::isOpen() const {
    std::lock_guard lock(mLock);
    return mTop.valid();
}

bool AlembicArchive::isStreamed() const {
    std::lock_guard lock(mLock);
    return mSource != nullptr;
}

abc::IObject AlembicArchive::top() const {
    std::lock_guard lock(mLock);
    return mTop;
}

void AlembicArchive::close() {
    abc::IObject top;
    std::shared_ptr<const abc::Source> source;
    {
        std::lock_guard lock(mLock);
        top = std::exchange(mTop, abc::IObject());
        source = std::exchange(mSource, nullptr);
        mFileLock.unlock();
    }
    // What the archive held is let go outside the lock; readers of objects taken before keep theirs.
}

abc::IObject AlembicArchive::findObject(const std::string& path) const {
    abc::IObject object = top();
    if (!object.valid()) return {};
    try {
        std::string_view rest = path;
        if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        while (!rest.empty()) {
            const size_t slash = rest.find('/');
            const std::string name(rest.substr(0, slash));
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            if (name.empty()) return {};
            object = abc::IObject(object, name);
            if (!object.valid()) return {};
        }
    } catch (const abc::Exception& e) {
        logErrorFmt("%s", e.what());
        return {};
    }
    return object;
}

namespace {

// Collects the full names of the objects of schema title below object, an object before its children;
// false once the calling thread is asked to stop.
bool collectSchemaPaths(const abc::IObject& object, std::string_view title, std::vector<std::string>& paths) {
    try {
        if (abc::matchesSchemaTitle(object.getHeader(), title)) paths.push_back(object.getFullName());
        for (size_t i = 0; i < object.getNumChildren(); ++i) {
            if (!collectSchemaPaths(object.getChild(i), title, paths)) return false;
            if (juce::Thread::currentThreadShouldExit()) return false;
        }
    } catch (const abc::Exception& e) {
        logErrorFmt("%s", e.what());
    }
    return true;
}

}  // namespace

std::vector<std::string> AlembicArchive::listPaths(const char* schemaTitle) const {
    std::vector<std::string> paths;
    const abc::IObject object = top();
    if (object.valid()) collectSchemaPaths(object, schemaTitle, paths);
    return paths;
}

std::vector<std::string> AlembicArchive::listPolyMeshPaths() const {
    return listPaths(abc::kPolyMeshSchemaTitle.data());
}

std::vector<std::string> AlembicArchive::listCameraPaths() const { return listPaths(abc::kCameraSchemaTitle.data()); }

}  // namespace Veltra
