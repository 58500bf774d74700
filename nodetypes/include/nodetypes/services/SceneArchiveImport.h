// The scene archive reader and importer as the geometry archive graph uses them. The application registers
// the Alembic importer at start-up; without a registered importer every archive fails to open.
#pragma once

#include <memory>
#include <string>

#include "foundation/FileName.h"

namespace Veltra {

class NodeGraph;

// An archive resource, shared by every graph that shows the same file.
class SceneArchive {
public:
    virtual ~SceneArchive() = default;
    virtual const PackagedFileName& fileName() const = 0;
    virtual bool isOpen() const = 0;
};

class SceneArchiveImporter {
public:
    virtual ~SceneArchiveImporter() = default;
    // The registered archive of the name, or a new one; null when it cannot be opened.
    virtual std::shared_ptr<SceneArchive> openArchive(const PackagedFileName& name) = 0;
    // Fills the graph with the archive's scene below the root name, reusing linkers of the same type and
    // name (the output linker "Geometry" carries the scene); false when the import failed. A closed archive
    // is reported ("Can't load from a closed archive.") and fails.
    virtual bool importScene(SceneArchive& archive, const std::string& rootName, NodeGraph& graph) = 0;
};

namespace SceneArchiveImport {
SceneArchiveImporter* importer();
SceneArchiveImporter* setImporter(SceneArchiveImporter* importer);
}  // namespace SceneArchiveImport

}  // namespace Veltra
