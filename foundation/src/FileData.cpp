#include "foundation/FileData.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

#include <boost/unordered_map.hpp>
#include <juce_events/juce_events.h>

#include "foundation/FileDataProgress.h"
#include "foundation/Log.h"
#include "foundation/ReplacingFile.h"
#include "foundation/MessageBox.h"

namespace {

std::atomic<FileDataSettingsFactory*> registeredFactory{nullptr};
std::atomic<FileDataPackageWriter> registeredPackageWriter{nullptr};
std::atomic<uint32_t> lastSerialNumber{0};
std::atomic<uint64_t> lastObserverOrder{0};

// boost's classic string hash: seed ^= c + 0x9e3779b9 + (seed << 6) + (seed >> 2), c sign-extended.
uint64_t hashText(const std::string& text) {
    uint64_t seed = 0;
    for (const char c : text) {
        const uint64_t value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
        seed ^= value + 0x9e3779b9ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}

bool onMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }

// A file name given to save under must stay inside its folder.
bool staysInside(const FileName& name) {
    if (name.isAbsolute() || name.tokens().empty()) return false;
    return std::none_of(name.tokens().begin(), name.tokens().end(),
                        [](const std::string& token) { return token == ".." || token.empty(); });
}

}  // namespace

FileDataSettingsFactory* setFileDataSettingsFactory(FileDataSettingsFactory* factory) {
    return registeredFactory.exchange(factory);
}

FileDataPackageWriter setFileDataPackageWriter(FileDataPackageWriter writer) {
    return registeredPackageWriter.exchange(writer);
}

// ---- key

FileDataKey::FileDataKey(const PackagedFileName& name, const std::string& kind)
    : mName(name), mKind(kind),
      mHash(hashText(name.package.getFullString()) ^ hashText(name.file.getFullString()) ^ hashText(kind)) {}

bool FileDataKey::operator==(const FileDataKey& other) const {
    return mHash == other.mHash && mName.package == other.mName.package && mName.file == other.mName.file &&
           mKind == other.mKind;
}

// ---- observers

FileDataObserver::FileDataObserver() : mOrder(++lastObserverOrder) {}
FileDataObserver::FileDataObserver(const FileDataObserver&) : mOrder(++lastObserverOrder) {}

// ---- registry

struct FileData::Registry {
    struct KeyHash {
        size_t operator()(const FileDataKey* key) const { return static_cast<size_t>(key->hash()); }
    };
    struct KeyEqual {
        bool operator()(const FileDataKey* a, const FileDataKey* b) const { return *a == *b; }
    };

    // Erases the entry of resource's key when it maps to resource.
    void eraseEntryOf(const FileData* resource) {
        const auto it = map.find(resource->mKey.get());
        if (it != map.end() && it->second == resource) map.erase(it);
    }

    std::recursive_mutex lock;
    boost::unordered_map<const FileDataKey*, FileData*, KeyHash, KeyEqual> map;
};

// A replacement made under the registry lock, delivered to the owners after it is released.
struct FileData::Replacement {
    FileDataRef<> oldData;
    FileDataRef<> newData;
    std::vector<FileDataObserver*> owners;
};

FileData::Registry& FileData::registry() {
    // Never destroyed: resources may be released by static destructors.
    static Registry* const instance = new Registry;
    return *instance;
}

FileData::FileData(const Veltra::AttributeInfoTable* settingsTable, const PackagedFileName& name, const std::string& kind)
    : mSerialNumber(++lastSerialNumber), mKey(std::make_unique<FileDataKey>(name, kind)) {
    FileDataSettingsFactory* factory = registeredFactory.load();
    if (factory != nullptr && settingsTable != nullptr) {
        mSettings = factory->createSettings(*settingsTable, settingsVersion);
        if (mSettings != nullptr) mSettingsFactory = factory;
    }
}

FileData::~FileData() {
    if (mSettings != nullptr) mSettingsFactory->destroySettings(mSettings);
}

bool FileData::showImportSettings(Veltra::AttributeSet*) { return false; }

PackagedFileName FileData::name() const {
    std::lock_guard<std::recursive_mutex> guard(registry().lock);
    return mKey->name();
}

std::string FileData::kind() const {
    std::lock_guard<std::recursive_mutex> guard(registry().lock);
    return mKey->kind();
}

void FileData::addOwner(FileDataObserver* owner) {
    std::lock_guard<std::recursive_mutex> guard(mOwnerLock);
    mOwners.insert(owner);
}

void FileData::removeOwner(FileDataObserver* owner) {
    std::lock_guard<std::recursive_mutex> guard(mOwnerLock);
    mOwners.erase(owner);
}

bool FileData::hasOwner(FileDataObserver* owner) const {
    std::lock_guard<std::recursive_mutex> guard(mOwnerLock);
    return mOwners.count(owner) != 0;
}

std::vector<FileDataObserver*> FileData::owners() const {
    std::lock_guard<std::recursive_mutex> guard(mOwnerLock);
    return std::vector<FileDataObserver*>(mOwners.begin(), mOwners.end());
}

FileDataRef<> FileData::find(const PackagedFileName& name, const std::string& kind) {
    const FileDataKey key(name, kind);
    Registry& reg = registry();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    const auto it = reg.map.find(&key);
    // A registered resource always has a count above zero: the last release erases it under this lock.
    return it == reg.map.end() ? FileDataRef<>() : FileDataRef<>(it->second);
}

bool FileData::isRegistered(const PackagedFileName& name, const std::string& kind) {
    const FileDataKey key(name, kind);
    Registry& reg = registry();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    return reg.map.find(&key) != reg.map.end();
}

void FileData::registerLocked(Registry& reg, FileData* resource, Replacement& replacement) {
    const auto [it, inserted] = reg.map.emplace(resource->mKey.get(), resource);
    if (inserted) return;
    FileData* old = it->second;
    replacement.oldData = FileDataRef<>(old);
    reg.map.erase(it);
    reg.map.emplace(resource->mKey.get(), resource);
    replacement.newData = FileDataRef<>(resource);
    {
        std::lock_guard<std::recursive_mutex> oldGuard(old->mOwnerLock);
        std::lock_guard<std::recursive_mutex> newGuard(resource->mOwnerLock);
        old->mOwners.swap(resource->mOwners);
        replacement.owners.assign(resource->mOwners.begin(), resource->mOwners.end());
    }
}

void FileData::deliver(const Replacement& replacement) {
    for (FileDataObserver* owner : replacement.owners) {
        // An owner that left the new resource during the delivery is not called any more.
        if (replacement.newData->hasOwner(owner)) owner->fileDataReplaced(replacement.oldData, replacement.newData);
    }
}

void FileData::registerLoaded(FileData* resource) {
    if (resource == nullptr) return;
    Replacement replacement;
    {
        Registry& reg = registry();
        std::lock_guard<std::recursive_mutex> guard(reg.lock);
        registerLocked(reg, resource, replacement);
    }
    if (replacement.newData) deliver(replacement);
}

void FileData::release(const FileData* resource) {
    if (resource == nullptr) return;
    Registry& reg = registry();
    // Every release is made under the registry lock, so find() cannot take a reference between the last
    // release and the erase, and no two releases both see themselves as the last.
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    if (resource->refCount() == 1) reg.eraseEntryOf(resource);
    resource->releaseRef();
}

void FileData::updateKey(const PackagedFileName& oldName, const PackagedFileName& newName) {
    if (oldName == newName) return;
    std::vector<FileDataRef<>> renamed;
    std::vector<Replacement> replacements;
    {
        Registry& reg = registry();
        std::lock_guard<std::recursive_mutex> guard(reg.lock);
        for (const auto& [key, resource] : reg.map)
            if (key->name() == oldName) renamed.emplace_back(resource);
        // Serial order, so that renaming is the same on every run.
        std::sort(renamed.begin(), renamed.end(), [](const FileDataRef<>& a, const FileDataRef<>& b) {
            return a->serialNumber() < b->serialNumber();
        });
        replacements.resize(renamed.size());
        for (size_t i = 0; i < renamed.size(); ++i) {
            FileData* resource = renamed[i].get();
            reg.eraseEntryOf(resource);
            resource->mKey = std::make_unique<FileDataKey>(newName, resource->mKey->kind());
            registerLocked(reg, resource, replacements[i]);
        }
    }
    for (const Replacement& replacement : replacements)
        if (replacement.newData) deliver(replacement);
}

void FileData::collectSerialNumbers(const std::type_info& type, std::vector<uint32_t>& serials) {
    serials.clear();
    Registry& reg = registry();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    for (const auto& entry : reg.map)
        if (typeid(*entry.second) == type) serials.push_back(entry.second->serialNumber());
}

// ---- loading and saving

namespace {

// Runs the resource's load. A failed allocation (a file that asks for more memory than there is) ends that
// load with an error instead of ending the process.
bool runLoad(FileData& resource, FileDataProgressCallback callback, void* context) {
    try {
        resource.load(callback, context);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    logErrorFmt("not enough memory to load '%s'", resource.name().toString(false).c_str());
    return false;
}

}  // namespace

bool FileData::loadWithProgress(FileData* resource) {
    if (resource == nullptr) return false;
    bool loaded = false;
    if (onMessageThread()) {
        FileDataProgress progress(FileDataRef<>(resource), resource->reportsProgress());
        if (!progress.runWithProgress()) return false;
        loaded = progress.getResult();
    } else {
        loaded = runLoad(*resource, nullptr, nullptr);
    }
    if (loaded && resource->isValid()) {
        registerLoaded(resource);
        return true;
    }
    reportLoadFailure(*resource);
    return false;
}

void FileData::reportLoadFailure(const FileData& resource) {
    showMessageBox("File Load Error", "Could not load '" + resource.name().toString(false) + ":" + resource.kind() + "'.",
                   nullptr, MESSAGE_BOX_WARNING);
}

bool FileData::saveStream(FileData* resource, std::ostream& stream) {
    if (onMessageThread()) {
        FileDataProgress progress(FileDataRef<>(resource), resource->reportsProgress(), &stream);
        const bool ran = progress.runWithProgress();
        return ran && progress.getResult();
    }
    return resource->save(stream, nullptr, nullptr);
}

bool FileData::saveToFolder(FileData* resource, const Veltra::NodeItem* item, const std::string& fileName,
                            const FileName* folder, Package* package) {
    if (resource == nullptr) return false;
    const FileName parsedName(fileName);
    if (!staysInside(parsedName)) {
        logErrorFmt("file name '%s' must name a file inside the destination to save out file data", fileName.c_str());
        return false;
    }
    if (folder == nullptr && package == nullptr) {
        logError("no destination directory or package given to save out file data");
        return false;
    }
    Registry& reg = registry();
    auto setName = [&](const PackagedFileName& newName) {
        std::lock_guard<std::recursive_mutex> guard(reg.lock);
        reg.eraseEntryOf(resource);
        resource->mKey = std::make_unique<FileDataKey>(newName, resource->mKey->kind());
    };
    auto assignSettings = [&] {
        if (resource->mSettings != nullptr) resource->mSettingsFactory->assignFrom(*resource->mSettings, item);
    };
    auto fail = [&](const PackagedFileName& name) {
        showMessageBox("File Save Error", "Could not save '" + name.toString(false) + ":" + resource->kind() + "'.",
                       nullptr, MESSAGE_BOX_WARNING);
        return false;
    };

    if (folder == nullptr) {
        const FileDataPackageWriter writer = registeredPackageWriter.load();
        if (writer == nullptr) {
            logErrorFmt("could not save '%s' into the package: no package support is registered", fileName.c_str());
            return false;
        }
        assignSettings();
        std::ostringstream bytes(std::ios::out | std::ios::binary);
        PackagedFileName entryName;
        if (!saveStream(resource, bytes) || !bytes.good() || !writer(*package, parsedName, bytes.str(), entryName))
            return fail(PackagedFileName(parsedName, FileName()));
        setName(entryName);
        registerLoaded(resource);
        return true;
    }

    FileName directory = *folder;
    if (directory.isAbsolute()) {
        if (directory.existsAsFile()) {
            const FileName parent = directory.getParent();
            const std::string last = directory.getFileString();
            for (int number = 0; number < 10000; ++number) {
                const FileName candidate(parent, FileName(last + std::to_string(number)));
                if (!candidate.existsAsFile()) {
                    directory = candidate;
                    break;
                }
            }
        }
    } else {
        directory.existsAsFile();  // logs that the name must be absolute
    }
    if (!directory.existsAsDirectory() && !directory.createDirectory()) {
        logErrorFmt("could not create destination directory '%s' to save out file data",
                    directory.getFullString().c_str());
        return false;
    }

    FileName target(directory, parsedName);
    if (target.isAbsolute() && target.exists())
        target = FileName(target.toJuceFile().getNonexistentSibling(false).getFullPathName().toStdString());

    // Written under a temporary name beside the target, moved over it only when the save succeeded.
    ReplacingFile temporary(target.getFullString());
    std::ofstream stream;
    if (temporary.ok()) stream.open(temporary.tempPath(), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!stream.is_open()) {
        logErrorFmt("could not open output stream for '%s'", target.getFullString().c_str());
        return false;
    }
    const PackagedFileName newName(target, FileName());
    setName(newName);
    assignSettings();

    bool saved = saveStream(resource, stream);
    stream.flush();
    saved = saved && stream.good();
    stream.close();
    saved = saved && !stream.fail();
    if (saved) saved = temporary.commit();
    if (!saved) return fail(newName);
    registerLoaded(resource);
    return true;
}

// ---- progress thread

FileDataProgress::FileDataProgress(FileDataRef<> resource, bool determinate, std::ostream* stream)
    : ThreadWithStatus("FileDataProgress", true, determinate), mResource(std::move(resource)), mStream(stream) {
    const std::string file = mResource ? mResource->name().file.getFileString() : std::string();
    mStatusText = std::string(mStream != nullptr ? "Saving " : "Loading ") + file + "\xE2\x80\xA6";
}

void FileDataProgress::run() {
    if (mStream != nullptr) {
        mResult = mResource->save(*mStream, &FileDataProgress::progressCallback, this);
    } else {
        mResult = runLoad(*mResource, &FileDataProgress::progressCallback, this);
    }
    signalDone();
}

bool FileDataProgress::progressCallback(void* context, int percentage) {
    auto* self = static_cast<FileDataProgress*>(context);
    if (self->threadShouldExit()) return false;
    self->setStatus(self->mStatusText, percentage);
    return true;
}
