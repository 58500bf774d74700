// The file loaders the node types call, and the makers of the empty resources embedded data is saved in: the
// scene-file library fills this hook table at start-up with those of the formats it reads. Until then
// (headless programs, tests without loaders) every call gives none.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "foundation/FileName.h"

namespace Veltra {

class AttributeSet;
class Node;

struct FileLoaderHooks {
    // (name, kind, mesh node or null, reuse allowed) -> a new reference to a mesh resource, or none.
    FileDataRef<FileMesh> (*loadGeometryFile)(const PackagedFileName& name, const std::string& kind, Node* meshNode,
                                              bool reuse) = nullptr;
    // (name, kind, volume node or null, reuse allowed) -> a new reference to a volume resource, or none.
    FileDataRef<FileVolume> (*loadVolumeFile)(const PackagedFileName& name, const std::string& kind,
                                              Node* volumeNode, bool reuse) = nullptr;
    // (name, mono, attributes to copy into a fresh resource or null) -> an image resource, or none.
    FileDataRef<FileImage> (*loadImageFile)(const PackagedFileName& name, bool mono,
                                            const AttributeSet* attributes) = nullptr;
    // (name, the scatter node's attributes, reload) -> a scatter resource, or none.
    FileDataRef<ScatterFile> (*loadScatterFile)(const PackagedFileName& name, const AttributeSet& attributes,
                                                bool reload) = nullptr;
    // (name, reload) -> a text resource, or none when it cannot be read.
    FileDataRef<TextFile> (*loadTextFile)(const PackagedFileName& name, bool reload) = nullptr;
    // An empty, unregistered resource of the format embedded mesh and volume data is saved in.
    FileDataRef<FileMesh> (*createEmbeddedMeshFile)() = nullptr;
    FileDataRef<FileVolume> (*createEmbeddedVolumeFile)() = nullptr;
    // An empty, unregistered image resource of the kind ("mono" or "rgba") embedded pixels are saved in.
    FileDataRef<FileImage> (*createEmbeddedImageFile)(const std::string& kind) = nullptr;
    // Decodes an image file held in memory into the image node's pixel attributes and marks the node changed
    // (without evaluating it); false, node unchanged, when the bytes do not decode.
    bool (*setImageNodeFromMemory)(Node& imageNode, const void* bytes, uint64_t count) = nullptr;
};

// Installs the table (hooks left null give none); returns the table installed before.
FileLoaderHooks setFileLoaderHooks(const FileLoaderHooks& hooks);
const FileLoaderHooks& fileLoaderHooks();

// Calls through the installed table.
FileDataRef<FileMesh> loadGeometryFile(const PackagedFileName& name, const std::string& kind, Node* meshNode,
                                       bool reuse);
FileDataRef<FileVolume> loadVolumeFile(const PackagedFileName& name, const std::string& kind, Node* volumeNode,
                                       bool reuse);
FileDataRef<FileImage> loadImageFile(const PackagedFileName& name, bool mono, const AttributeSet* attributes);
FileDataRef<ScatterFile> loadScatterFile(const PackagedFileName& name, const AttributeSet& attributes, bool reload);
FileDataRef<TextFile> loadTextFile(const PackagedFileName& name, bool reload);
FileDataRef<FileMesh> createEmbeddedMeshFile();
FileDataRef<FileVolume> createEmbeddedVolumeFile();
FileDataRef<FileImage> createEmbeddedImageFile(const std::string& kind);
bool setImageNodeFromMemory(Node& imageNode, const void* bytes, uint64_t count);

}  // namespace Veltra
