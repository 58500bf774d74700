// Files a scene's items name that could not be loaded (a mesh with its material library and textures, an
// image, a volume, an IES profile): the scene reader and the file-backed node types report each one here, and
// the one registered observer (the command-line run) shows it and remembers which node it belongs to.
#pragma once

#include <cstdint>
#include <string>

namespace Veltra {

class NodeItem;

struct AssetLoadFailure {
    // The node the user sees: the reporting item itself, or, for an item inside a pin, the node that owns
    // the pin (the mesh of a material's texture).
    uint32_t nodeId = 0;
    std::string nodeName;
    std::string file;
    std::string reason;  // "not found", "could not be loaded", ...
};

class AssetLoadObserver {
public:
    virtual void assetLoadFailed(const AssetLoadFailure& failure) = 0;

protected:
    ~AssetLoadObserver() = default;
};

// Registers the observer (null: none); returns the previous one. Reports arrive on the thread that loads.
AssetLoadObserver* setAssetLoadObserver(AssetLoadObserver* observer);

// Reports that the file item names could not be loaded; nothing happens without an observer.
void reportAssetLoadFailure(const NodeItem& item, const std::string& file, const std::string& reason);

// The text of one failure on one line: "Node 'mesh': cannot load '/data/box.obj' (not found)".
std::string assetLoadFailureLine(const AssetLoadFailure& failure);

}  // namespace Veltra
