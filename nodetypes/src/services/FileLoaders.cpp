// The hook table of the file loaders and the calls through it.
#include "nodetypes/services/FileLoaders.h"

namespace Veltra {

namespace {

// Sends requests to load or create files through one table of replaceable function pointers, kept
// in a local static that is constructed on first use. Each call looks its hook up again, so a
// newly installed table counts from the next call on. Where a hook is null, the loaders and
// creators give a null reference and setImageNodeFromMemory gives false.
FileLoaderHooks& installedHooks() {
    static FileLoaderHooks hooks;
    return hooks;
}

}  // namespace

// Copies the old table before the assignment overwrites it. The whole table is replaced, so to
// change one hook, start from a copy of the current table; passing the returned one back restores
// the earlier state.
FileLoaderHooks setFileLoaderHooks(const FileLoaderHooks& hooks) {
    const FileLoaderHooks previous = installedHooks();
    installedHooks() = hooks;
    return previous;
}

// Refers to the live table, so a later setFileLoaderHooks changes what the holder sees.
const FileLoaderHooks& fileLoaderHooks() {
    return installedHooks();
}

FileDataRef<FileMesh> loadGeometryFile(const PackagedFileName& name, const std::string& kind, Node* meshNode,
                                       bool reuse) {
    const auto hook = installedHooks().loadGeometryFile;
    return hook != nullptr ? hook(name, kind, meshNode, reuse) : nullptr;
}

FileDataRef<FileVolume> loadVolumeFile(const PackagedFileName& name, const std::string& kind, Node* volumeNode,
                                       bool reuse) {
    const auto hook = installedHooks().loadVolumeFile;
    return hook != nullptr ? hook(name, kind, volumeNode, reuse) : nullptr;
}

FileDataRef<FileImage> loadImageFile(const PackagedFileName& name, bool mono, const AttributeSet* attributes) {
    const auto hook = installedHooks().loadImageFile;
    return hook != nullptr ? hook(name, mono, attributes) : nullptr;
}

FileDataRef<ScatterFile> loadScatterFile(const PackagedFileName& name, const AttributeSet& attributes, bool reload) {
    const auto hook = installedHooks().loadScatterFile;
    return hook != nullptr ? hook(name, attributes, reload) : nullptr;
}

FileDataRef<TextFile> loadTextFile(const PackagedFileName& name, bool reload) {
    const auto hook = installedHooks().loadTextFile;
    return hook != nullptr ? hook(name, reload) : nullptr;
}

FileDataRef<FileMesh> createEmbeddedMeshFile() {
    const auto hook = installedHooks().createEmbeddedMeshFile;
    return hook != nullptr ? hook() : nullptr;
}

FileDataRef<FileVolume> createEmbeddedVolumeFile() {
    const auto hook = installedHooks().createEmbeddedVolumeFile;
    return hook != nullptr ? hook() : nullptr;
}

FileDataRef<FileImage> createEmbeddedImageFile(const std::string& kind) {
    const auto hook = installedHooks().createEmbeddedImageFile;
    return hook != nullptr ? hook(kind) : nullptr;
}

bool setImageNodeFromMemory(Node& imageNode, const void* bytes, uint64_t count) {
    const auto hook = installedHooks().setImageNodeFromMemory;
    // A false result can mean a missing hook as well as a hook that returned false.
    return hook != nullptr && hook(imageNode, bytes, count);
}

}  // namespace Veltra
