// The geometry loader and the maker of embedded mesh resources of the scene-file library, installed into the
// node types' file loader hooks at start-up.
#include <string>

#include "files/ObjFileMesh.h"
#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "foundation/MessageBox.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodetypes/services/FileLoaders.h"

using namespace Veltra;

namespace {

FileDataRef<FileMesh> loadGeometry(const PackagedFileName& name, const std::string& kind, Node* meshNode,
                                   bool reuse) {
    if (reuse) {
        const FileDataRef<> found = FileData::find(name, kind);
        // A resource of another class under the same key is not a mesh: load a new one.
        if (auto* mesh = dynamic_cast<FileMesh*>(found.get())) return FileDataRef<FileMesh>(mesh);
    }
    const std::string suffix = name.file.getSuffix(true);
    if (suffix == ".abc") return nullptr;
    if (suffix != ".obj") {
        showMessageBox("File Error", "Unsupported geometry file format '" + suffix + "'.", nullptr,
                       MESSAGE_BOX_WARNING);
        return nullptr;
    }
    FileDataRef<FileMesh> mesh(new ObjFileMesh(name, kind));
    if (AttributeSet* settings = mesh->settings()) {
        if (meshNode != nullptr) {
            settings->assignFrom(meshNode->attributes());
        } else {
            if (const Node* preferences = AppServices::objImportPreferences()) {
                settings->assignFrom(preferences->attributes());
            }
            const Node* local = AppServices::localPreferences();
            const bool editFirst =
                local != nullptr &&
                local->attributes().infoSet().positionOf(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY).has_value() &&
                local->attributes().attribute(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY).getBool();
            if (editFirst && !mesh->showImportSettings(settings)) return nullptr;
        }
    }
    if (!FileData::loadWithProgress(mesh.get())) return nullptr;
    return mesh;
}

FileDataRef<FileMesh> createEmbeddedMesh() {
    return FileDataRef<FileMesh>(new ObjFileMesh(PackagedFileName(), std::string()));
}

// Installs the hooks of this library, keeping the others of the table.
bool installGeometryHooks() {
    FileLoaderHooks hooks = fileLoaderHooks();
    hooks.loadGeometryFile = &loadGeometry;
    hooks.createEmbeddedMeshFile = &createEmbeddedMesh;
    setFileLoaderHooks(hooks);
    return true;
}

const bool geometryHooksInstalled = installGeometryHooks();

}  // namespace
