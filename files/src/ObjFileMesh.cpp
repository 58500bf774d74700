// Loading and saving of the OBJ mesh resource.
#include "files/ObjFileMesh.h"

#include <memory>
#include <ostream>
#include <sstream>

#include "nodetypes/services/ImportSettingsDialog.h"
#include "files/ObjAttributes.h"
#include "files/ObjReader.h"
#include "files/ObjWriter.h"
#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "package/TarqPackage.h"

using namespace Veltra;

// Fills a mesh resource's attributes from OBJ text, read from a plain file or a package entry, and
// writes them back out as OBJ text. Loading puts the import settings into a parse state, lets the
// parser fill that state, then hands the result to the attributes and to the material list. When
// opening or parsing fails, the mesh data goes back to its defaults, so no half-read mesh stays
// behind. Saving works from arrays built out of the attributes and, once the text is written,
// adjusts the import settings to what that text holds.
const AttributeInfoTable& ObjFileMesh::settingsTable() {
    static const AttributeInfoTable table = AttributeInfoTable::merged(
        AttributeInfoTable::merged(meshImportAttributeInfos(), objImportAttributeInfos()), meshDataAttributeInfos());
    return table;
}

ObjFileMesh::ObjFileMesh(const PackagedFileName& name, const std::string& kind)
    : FileMesh(&settingsTable(), name, kind) {}

ObjFileMesh::~ObjFileMesh() = default;

MaterialList* ObjFileMesh::materialList() const {
    return &mMaterials;
}

// The defaults come from the mesh data table alone, not from the merged one. settings() is used
// unchecked here, so callers must have ruled out null, as load() does at its start.
void ObjFileMesh::resetMeshData() {
    static const AttributeInfoTable& table = meshDataAttributeInfos();
    const AttributeSet defaults(table.infoSetForVersion(settingsVersion));
    settings()->assignFrom(defaults);
}

void ObjFileMesh::load(FileDataProgressCallback callback, void* context) {
    AttributeSet* attributes = settings();
    if (attributes == nullptr) return;
    ObjReadState state;
    // The parser's own reset clears arrays and messages but leaves switches such as
    // loadVertexNormals alone, so settings made before the parse hold through it.
    readObjImportSettings(state, *attributes);
    const PackagedFileName fileName = name();
    // Cleared ahead of the early returns, so a load that cannot open its file does not keep the
    // lists of an earlier one.
    mMissingFiles.clear();
    mRefusedFiles.clear();
    FileName meshFolder;
    int result = kObjParseDone;
    if (fileName.isPackaged()) {
        const RefPtr<TarqPackage> package = TarqPackage::open(fileName.package, TarqPackage::READ, true);
        if (!package) {
            logError("Failed to find package \"%s\"", fileName.package.getFullString().c_str());
            resetMeshData();
            return;
        }
        const std::unique_ptr<std::istream> stream = package->openStream(fileName.file);
        if (!stream) {
            logError("Failed to find \"%s\" in package \"%s\"", fileName.file.getFullString().c_str(),
                     fileName.package.getFullString().c_str());
            resetMeshData();
            return;
        }
        // The material libraries and their textures are entries beside the OBJ's entry.
        result = parseObjFileInPackage(state, *stream, *package, fileName.file, callback, context);
    } else {
        RegularFile file(fileName.file.getFullString(), FileLimits::kMesh);
        if (!file.isOpen() && !file.isMissing()) {
            logErrorLine(file.error());
            resetMeshData();
            return;
        }
        // A missing file reads as empty text; the validity rules reject the empty mesh.
        std::unique_ptr<std::istream> stream = file.takeStream();
        if (!stream) stream = std::make_unique<std::istringstream>();
        meshFolder = fileName.file.getParent();
        result = parseObjFile(state, *stream, meshFolder, callback, context);
    }
    if (result == kObjParseDone) {
        mMissingFiles = state.missingLibraries;
        mRefusedFiles = state.refusedLibraries;
        handObjStateToAttributes(state, *attributes);
        mMaterials.setMaterials(attributes, meshFolder, state.materials);
        // setMaterials() leaves the mesh entry as it was, so it is set for plain files too: the
        // empty name drops the entry of an earlier packaged load.
        mMaterials.setMeshEntry(fileName.isPackaged() ? fileName : PackagedFileName());
        return;
    }
    // Only these two results come with a reason text. A cancelled parse logs nothing but still
    // resets the mesh data below.
    if (result == kObjParseIndexOutOfRange || result == kObjParseBadLine) {
        reportObjParseFailure(fileName.toString(false), state);
    }
    resetMeshData();
}

bool ObjFileMesh::save(std::ostream& stream, FileDataProgressCallback callback, void* context) {
    if (callback != nullptr) callback(context, -1);
    AttributeSet* attributes = settings();
    if (attributes == nullptr || !isValid()) {
        logError("geometry attributes are invalid and can't be exported");
        return false;
    }
    // The generated index arrays live in this copy only, so a failed export leaves the resource as it was.
    const ObjAttributeArrays arrays = objArraysFromAttributes(*attributes);
    if (!writeObjText(arrays.view(), stream) || !stream) {
        logError("failed to stream mesh file \"%s\"", name().toString(false).c_str());
        return false;
    }
    const auto normals = attributes->attribute(A_NORMALS).getFloat3Array();
    if (!normals || normals->size() == 0) attributes->attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).setBool(false);
    // The written text names no material library.
    attributes->attribute(A_OBJIMP_IMPORT_MATERIALS).setBool(false);
    // The list keeps a pointer to these attributes, so with the switch turned off just above,
    // buildMaterial() returns null until it is turned on again.
    mMaterials.resetAfterSave(*attributes);
    return true;
}

bool ObjFileMesh::isValid() const {
    return settings() != nullptr && meshResourceAttributesValid(*settings());
}

bool ObjFileMesh::showImportSettings(AttributeSet* target) {
    return runImportSettingsDialog(*this, target);
}
