// Shared file resources: a FileData is a file-backed resource (mesh, volume, image, scatter transforms, text,
// Alembic archive) that node items share through counted references. One process-wide registry maps each
// loaded resource's FileDataKey (packaged file name, kind, hash) to the resource, so that a file many items
// use is loaded once. The registry holds no reference: a resource leaves it when its last reference goes.
//
// The settings of a resource are an AttributeSet of the node model, which sits above this library; the node
// model registers a FileDataSettingsFactory that builds, destroys and fills them. Without one the settings
// are null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/FileName.h"
#include "foundation/RefCounter.h"

namespace Veltra {
class AttributeSet;
class AttributeInfoTable;
class NodeItem;
}  // namespace Veltra
class Package;
class FileData;

// What the node model provides for the settings of file resources.
class FileDataSettingsFactory {
public:
    virtual ~FileDataSettingsFactory() = default;
    // A new attribute set of the table's attributes valid in sceneVersion; null when it cannot be built.
    virtual Veltra::AttributeSet* createSettings(const Veltra::AttributeInfoTable& table, uint32_t sceneVersion) = 0;
    // Destroys what createSettings returned.
    virtual void destroySettings(Veltra::AttributeSet* settings) = 0;
    // Copies every attribute of item whose id settings also has; a null item stands for the null item.
    virtual void assignFrom(Veltra::AttributeSet& settings, const Veltra::NodeItem* item) = 0;
};

// Registers the factory (nullptr removes it); returns the previous one. A resource keeps the factory that
// built its settings, so the factory must outlive the resources it served.
FileDataSettingsFactory* setFileDataSettingsFactory(FileDataSettingsFactory* factory);

// Writes the saved bytes of a resource as an entry of a package being written: the package library
// registers it. fileName is the name the resource is saved under; on success entryName receives the packaged
// name of the new entry.
using FileDataPackageWriter = bool (*)(Package& package, const FileName& fileName, const std::string& bytes,
                                       PackagedFileName& entryName);
FileDataPackageWriter setFileDataPackageWriter(FileDataPackageWriter writer);

// Progress of a load or save: percentage 0 to 100, negative when busy without a percentage; returns false
// when the operation is to stop.
using FileDataProgressCallback = bool (*)(void* context, int percentage);

// The identity of a resource in the registry.
class FileDataKey {
public:
    FileDataKey(const PackagedFileName& name, const std::string& kind);

    const PackagedFileName& name() const { return mName; }
    const std::string& kind() const { return mKind; }
    uint64_t hash() const { return mHash; }

    // Hashes, packages, files and kinds equal.
    bool operator==(const FileDataKey& other) const;
    bool operator!=(const FileDataKey& other) const { return !(*this == other); }

private:
    PackagedFileName mName;
    std::string mKind;
    uint64_t mHash;
};

// A counted reference to a FileData (or a type derived from it) that drops its reference through
// FileData::release, which keeps the registry consistent.
template <typename T = FileData>
class FileDataRef {
public:
    FileDataRef() noexcept = default;
    FileDataRef(std::nullptr_t) noexcept {}
    // Takes a new reference to object (null allowed).
    explicit FileDataRef(T* object) noexcept : mObject(object) {
        if (mObject) mObject->addRef();
    }
    FileDataRef(const FileDataRef& other) noexcept : FileDataRef(other.mObject) {}
    FileDataRef(FileDataRef&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    template <typename U>
    FileDataRef(const FileDataRef<U>& other) noexcept : FileDataRef(static_cast<T*>(other.get())) {}
    ~FileDataRef() { reset(); }

    FileDataRef& operator=(FileDataRef other) noexcept {
        std::swap(mObject, other.mObject);
        return *this;
    }

    void reset() noexcept {
        if (T* object = std::exchange(mObject, nullptr)) T::release(object);
    }
    T* get() const noexcept { return mObject; }
    T* operator->() const noexcept { return mObject; }
    T& operator*() const noexcept { return *mObject; }
    explicit operator bool() const noexcept { return mObject != nullptr; }

    friend bool operator==(const FileDataRef& a, const FileDataRef& b) noexcept { return a.mObject == b.mObject; }

private:
    T* mObject = nullptr;
};

// The items that use a resource. Owners are kept in the order their observers were constructed.
class FileDataObserver {
public:
    // Tells the owner that newData replaced oldData in the registry: an owner whose current resource is
    // oldData removes itself from its owners, takes newData, adds itself to its owners and re-evaluates.
    virtual void fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) = 0;

    uint64_t observerOrder() const { return mOrder; }

protected:
    FileDataObserver();
    FileDataObserver(const FileDataObserver&);
    FileDataObserver& operator=(const FileDataObserver&) { return *this; }
    ~FileDataObserver() = default;

private:
    uint64_t mOrder;
};

class FileData : public RefCounter {
public:
    // The scene version the settings are built for.
    static constexpr uint32_t settingsVersion = 3040000;

    // A new, unregistered resource. settingsTable may be null (no settings).
    FileData(const Veltra::AttributeInfoTable* settingsTable, const PackagedFileName& name, const std::string& kind);
    ~FileData() override;
    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;

    // Shows a modal dialog of the import settings and copies them into settings on confirmation.
    virtual bool showImportSettings(Veltra::AttributeSet* settings);
    // Whether load and save report a percentage.
    virtual bool reportsProgress() const = 0;
    // Fills the settings with the file's data; callback and context may be null.
    virtual void load(FileDataProgressCallback callback, void* context) = 0;
    virtual bool save(std::ostream& stream, FileDataProgressCallback callback, void* context) = 0;
    // Whether loaded data is present.
    virtual bool isValid() const = 0;

    uint32_t serialNumber() const { return mSerialNumber; }
    Veltra::AttributeSet* settings() const { return mSettings; }
    uint64_t getUserValue() const { return mUserValue; }
    void setUserValue(uint64_t value) { mUserValue = value; }
    // Copies of the key's parts (the key may be replaced by another thread).
    PackagedFileName name() const;
    std::string kind() const;

    void addOwner(FileDataObserver* owner);
    void removeOwner(FileDataObserver* owner);
    bool hasOwner(FileDataObserver* owner) const;
    std::vector<FileDataObserver*> owners() const;

    // The registered resource of that name and kind, with one reference taken for the caller; or null.
    static FileDataRef<> find(const PackagedFileName& name, const std::string& kind);
    static bool isRegistered(const PackagedFileName& name, const std::string& kind);
    // Enters the resource under its key. A resource registered under an equal key is replaced: its owners
    // move to this one and each is told once through FileDataObserver::fileDataReplaced (outside the
    // registry lock).
    static void registerLoaded(FileData* resource);
    // Drops one reference; the last one unregisters and deletes the resource.
    static void release(const FileData* resource);
    // Moves every registered resource of oldName, of any kind, to newName (replacing what is registered there).
    static void updateKey(const PackagedFileName& oldName, const PackagedFileName& newName);
    // The serial numbers of the registered resources whose dynamic type is exactly type.
    static void collectSerialNumbers(const std::type_info& type, std::vector<uint32_t>& serials);

    // The resource functions below expect the caller to hold a reference to resource.
    //
    // Loads the resource (on the message thread through a FileDataProgress, elsewhere directly) and
    // registers it when valid; otherwise shows "File Load Error" and leaves it unregistered. A load that
    // throws std::bad_alloc or std::length_error fails with a logged error.
    static bool loadWithProgress(FileData* resource);
    // Shows the "File Load Error" of a load that failed, for loaders that refuse a file before loading it.
    static void reportLoadFailure(const FileData& resource);
    // Saves an unregistered resource made from item's data beside a scene: into folder (made free and
    // created when needed) or, when folder is null, into package. Fills the settings from item first.
    // A file is written under a temporary name in its folder and moved over the target only on success.
    // Registers the resource under its new name on success; otherwise shows "File Save Error".
    static bool saveToFolder(FileData* resource, const Veltra::NodeItem* item, const std::string& fileName,
                             const FileName* folder, Package* package);

private:
    struct OwnerOrder {
        bool operator()(const FileDataObserver* a, const FileDataObserver* b) const {
            return a->observerOrder() < b->observerOrder();
        }
    };
    struct Registry;
    struct Replacement;
    friend struct Registry;

    // Releasing goes through FileData::release only.
    using RefCounter::releaseRef;

    static Registry& registry();
    static void registerLocked(Registry& registry, FileData* resource, Replacement& replacement);
    static void deliver(const Replacement& replacement);
    static bool saveStream(FileData* resource, std::ostream& stream);

    const uint32_t mSerialNumber;
    Veltra::AttributeSet* mSettings = nullptr;
    FileDataSettingsFactory* mSettingsFactory = nullptr;
    uint64_t mUserValue = 0;
    std::unique_ptr<FileDataKey> mKey;
    mutable std::recursive_mutex mOwnerLock;
    std::set<FileDataObserver*, OwnerOrder> mOwners;
};
