// The mesh node: loading and sharing its geometry file, following reloads, rebuilding its material and
// object-layer pins and keeping its geometry source current.
#include "nodetypes/nodes/MeshNode.h"

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "NodeAccess.h"
#include "foundation/RegularFile.h"
#include "services/AppServices.h"
#include "nodes/AssetLoadFailures.h"
#include "services/FileChooser.h"
#include "nodes/NodePin.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/descriptions/PinTemplates.h"
#include "nodetypes/nodes/MeshAttributes.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/MeshResources.h"
#include "nodetypes/services/SceneArchiveImport.h"

namespace Veltra {

namespace {

// The ids of the mesh data attributes of the current scene version, gathered once.
const std::set<uint32_t>& meshDataIds() {
    // Built on the first call and kept for the life of the program; the language makes this
    // initialisation happen once even with several threads.
    static const std::set<uint32_t> ids = [] {
        std::set<uint32_t> result;
        const AttributeInfoSet& current = meshDataAttributeInfos().infoSetForVersion(kCurrentSceneVersion);
        for (uint32_t i = 0; i < current.count(); ++i) result.insert(current.info(i).id);
        return result;
    }();
    return ids;
}

using nodeaccess::fileNameAttribute;

using nodeaccess::setText;

// Adds one pin for each name, or a single unnamed pin if there are no names, so a mesh without
// material names still has a place for a material. The description keeps the address of info,
// which therefore has to outlive the list.
void appendPins(std::vector<DynamicPinDescription>& pins, const NodePinInfo& info,
                const RefPtr<ConstRefArray<char const*>>& names, bool createDefault) {
    if (!names || names->empty()) {
        pins.push_back({&info, std::string(), createDefault});
        return;
    }
    for (const char* name : *names) pins.push_back({&info, name != nullptr ? name : "", createDefault});
}

}  // namespace

MeshNode::MeshNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool configurePins,
                   Vec2<float> position)
    : Node(info, owner, name, configurePins, position), source_(createMeshSourceHandle()) {
    // The import preferences are the starting values of a new mesh. Settings that come with a file
    // are copied later, in attachFileMesh, and win over them.
    if (const Node* preferences = AppServices::objImportPreferences())
        copyAttributesFrom(preferences->attributes(), 0);
}

MeshNode::~MeshNode() {
    // The resource may be shared by several nodes and knows its owners by pointer, so this node
    // has to sign off before it is gone.
    if (FileDataRef<> resource = fileData()) resource->removeOwner(this);
    if (source_) source_->release();
}

NodeItem* MeshNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                           bool configurePins, Vec2<float> position) {
    if (!interactive) return constructNode<MeshNode>(info, owner, name, configurePins, position);

    // The user picks a file; the node exists only once the file loaded.
    auto node = std::unique_ptr<MeshNode>(
        static_cast<MeshNode*>(constructNode<MeshNode>(info, owner, name, configurePins, position)));
    const FileName chosen = node->chooseFile("");
    // A cancelled choice or a failed load returns null, and the unique_ptr then destroys the
    // half-made node.
    if (chosen.isEmpty()) return nullptr;
    // Loaded before the file name is stored, so a file that cannot be read never reaches the
    // node's attributes. The local reference stays in scope across the evaluation below.
    FileDataRef<FileMesh> resource = loadGeometryFile(PackagedFileName(chosen, FileName()), "", nullptr, true);
    if (!resource) return nullptr;

    AttributeSet& attributes = node->attributes();
    setText(attributes, A_FILENAME, chosen.getFullString());
    attributes.markDirty(true);
    // The evaluation finds the resource just loaded in the registry under the same key.
    node->evaluate(false, false);
    const PackagedFileName loadedName = resource->name();
    if (!loadedName.file.tokens().empty()) node->setName(loadedName.file.tokens().back());
    // Ownership passes to the caller here, after the last step that can give up.
    return node.release();
}

FileName MeshNode::chooseFile(const std::string& titleSuffix) {
    const std::string title = titleSuffix.empty() ? "Select mesh file" : "Select mesh file: " + titleSuffix;
    return browseForFile(title, "*.obj", true, A_LAST_GEOMETRY_DIRECTORY, fileNameAttribute(attributes(), A_FILENAME));
}

// Decides in three stages: the mesh id and the reload trigger are not written, attributes outside
// the mesh data are written, and mesh data is written if no file stands behind it. A file name
// alone is enough to count as file backed, even with no resource attached.
bool MeshNode::isAttributeSaved(AttributeId id) const {
    if (id == A_MESH_ID || id == A_RELOAD) return false;
    if (meshDataIds().count(id) == 0) return true;
    // Embedded geometry is the node's own data and is written; a file's geometry is read from the file again.
    const bool fileBacked = fileData() || !fileNameAttribute(attributes(), A_FILENAME).isEmpty();
    return !fileBacked;
}

namespace {

bool archiveOpens(const PackagedFileName& name) {
    SceneArchiveImporter* importer = SceneArchiveImport::importer();
    if (importer == nullptr) return true;  // no archive reader in this program: nothing to tell
    const std::shared_ptr<SceneArchive> archive = importer->openArchive(name);
    return archive != nullptr && archive->isOpen();
}

// What lies under a plain name when it is no regular file (a device, a FIFO), else the loader's failure.
std::string loadFailureReason(const PackagedFileName& name) {
    // Just absolute names outside a package can be probed on disk. A missing file, or one that
    // does open, gets the general message.
    if (!name.isPackaged() && name.file.isAbsolute() && isFileNameText(name.file.getFullString())) {
        const RegularFile probe(name.file.getFullString(), std::numeric_limits<uint64_t>::max());
        if (!probe.isOpen() && !probe.isMissing()) return probe.reason();
    }
    return "could not be loaded";
}

}  // namespace

// Null both when nothing is attached and when the attached data is of another kind.
FileMesh* MeshNode::fileMesh() const {
    return dynamic_cast<FileMesh*>(fileData().get());
}

// Takes one of three paths. With a file name it keeps or loads the resource; with a name just
// removed it keeps the geometry as embedded data; otherwise it follows changes to embedded data.
// Each path returns true, as a failed load is reported and not returned.
bool MeshNode::onEvaluate() {
    AttributeSet& attributes = this->attributes();
    const PackagedFileName name(fileNameAttribute(attributes, A_FILENAME), fileNameAttribute(attributes, A_PACKAGE));
    const std::string meshId = attributes.attribute(A_MESH_ID).getString();
    const bool reload = attributes.attribute(A_RELOAD).getBool();
    // Reload is a one-time trigger. It is read first and then cleared, or each later evaluation
    // would load the file again.
    attributes.attribute(A_RELOAD).resetToDefault();

    if (!name.file.isEmpty()) {
        const FileMesh* held = fileMesh();
        // The key is the file, its package and the mesh id together: the same file with another
        // mesh id counts as a different mesh.
        const bool holdsKey = held != nullptr && held->name() == name && held->kind() == meshId;
        if (holdsKey && !reload) {
            // The file is the authority while it is attached, so attributes edited by hand are put
            // back to what the resource says.
            resynchronise();
            return true;
        }
        // The last argument is false when the mesh already held is to be reloaded, and true when
        // the key has changed.
        FileDataRef<FileMesh> loaded = loadGeometryFile(name, meshId, this, !holdsKey);
        if (loaded) {
            attachFileMesh(loaded);
            for (const std::string& missing : loaded->missingFiles()) reportAssetLoadFailure(*this, missing, "not found");
            for (const auto& [refused, reason] : loaded->refusedFiles()) reportAssetLoadFailure(*this, refused, reason);
        } else {
            // Alembic meshes are read by their archive, never by this loader; an archive that does not open
            // is this node's failure all the same.
            if (name.file.getSuffix(true) != ".abc" || !archiveOpens(name))
                reportAssetLoadFailure(*this, name.toString(false), loadFailureReason(name));
            // After a failed load the node returns to the mesh it still holds, so its file name
            // matches the geometry it shows.
            resynchronise();
        }
        return true;
    }

    // Embedded data. A node that leaves its file keeps the geometry copied from it and shows it.
    const bool heldResource = static_cast<bool>(fileData());
    attachFileMesh(nullptr);
    if (heldResource) {
        // Detaching released the source, but the attributes still hold the geometry copied from
        // the file, so the source is built again from them.
        refreshGeometrySource();
        return true;
    }
    if (!attributes.hasChangedAttribute(meshDataAttributeInfos()) &&
        !attributes.attribute(A_GEOIMP_OBJECT_LAYER_IMPORT).changed())
        return true;
    // With a single object layer the names and the polygon indices have no use. They are cleared
    // before the pins are rebuilt, because the rebuild reads the object names.
    if (importsOneObjectLayer(attributes)) {
        attributes.attribute(A_OBJECT_NAMES).resetToDefault();
        attributes.attribute(A_POLY_OBJECT_INDICES).resetToDefault();
    }
    // A node without dynamic pins gets them even if no name changed, which covers its first
    // evaluation.
    if (attributes.attribute(A_MATERIAL_NAMES).changed() || attributes.attribute(A_OBJECT_NAMES).changed() ||
        dynPinCount() == 0)
        updateDynamicPins();
    refreshGeometrySource();
    return true;
}

void MeshNode::resynchronise() {
    AttributeSet& attributes = this->attributes();
    const FileMesh* held = fileMesh();
    if (held == nullptr) {
        // Nothing to go back to: the file name goes, embedded geometry and import settings stay.
        attributes.attribute(A_FILENAME).resetToDefault();
        attributes.attribute(A_PACKAGE).resetToDefault();
        return;
    }
    // Clears everything, so the names, the mesh id and the import settings all have to be written
    // back from the resource. Resetting also drops attributes the resource does not supply.
    attributes.resetAll();
    const PackagedFileName name = held->name();
    setText(attributes, A_PACKAGE, name.package.getFullString());
    setText(attributes, A_FILENAME, name.file.getFullString());
    setText(attributes, A_MESH_ID, held->kind());
    if (const AttributeSet* settings = held->settings()) copyAttributesFrom(*settings, 0);
    refreshGeometrySource();
}

// The one place where the attached resource changes, which keeps the owner lists, the pins and the
// geometry source in step. Null detaches: the source is released, while attributes and pins stay.
void MeshNode::attachFileMesh(const FileDataRef<FileMesh>& resource) {
    const FileDataRef<> current = fileData();
    // Also covers null on null, so a node with embedded data can make this call at each evaluation
    // without losing its source.
    if (current.get() == resource.get()) return;
    if (current) current->removeOwner(this);
    setFileData(resource);
    if (!resource) {
        if (source_) source_->release();
        return;
    }
    // Comes before the pin rebuild, which takes its names and its layer mode from the attributes.
    if (const AttributeSet* settings = resource->settings()) copyAttributesFrom(*settings, 0);
    resource->addOwner(this);

    std::set<std::string> previousNames;
    // The old names must be gathered before the rebuild; afterwards every pin would look known and
    // none would receive its material.
    collectDynamicPinNames(previousNames);
    updateDynamicPins();
    // Material pins come first; only new ones receive the materials read with the file.
    if (MaterialList* list = materialList(*resource)) {
        for (uint32_t i = 0; i < list->materialCount(); ++i) {
            // Dynamic pins follow the static ones: with 3 static pins, material 0 is pin 3 and
            // material 1 is pin 4.
            NodePin* pin = pinIx(staticPinCount() + i);
            if (pin == nullptr) continue;
            // If the node had a pin "wood" and the new file brings "wood" and "glass", just
            // "glass" is built, and the user's own "wood" stays.
            if (previousNames.count(pin->name()) == 0) list->buildMaterials(i, *pin, false);
        }
    }
    refreshGeometrySource();
}

// Material pins have to be listed first, as attachFileMesh finds them by counting from the static
// pins. They are made without a default input, because the file's materials may fill them, while
// object layer pins ask for one.
void MeshNode::updateDynamicPins() {
    const AttributeSet& attributes = this->attributes();
    std::vector<DynamicPinDescription> pins;
    appendPins(pins, meshMaterialPinTemplate(), attributes.attribute(A_MATERIAL_NAMES).getStringArray(), false);
    const int32_t mode = attributes.attribute(A_GEOIMP_OBJECT_LAYER_IMPORT).getInt();
    // In the remaining import modes the mesh has no object layer pins.
    if (mode == LOAD_AS_ONE_OBJECT_LAYER || mode == LOAD_ALL_OBJECT_LAYERS)
        appendPins(pins, meshObjectLayerPinTemplate(), attributes.attribute(A_OBJECT_NAMES).getStringArray(), true);
    setDynamicPins(pins, false);
}

void MeshNode::refreshGeometrySource() {
    if (!source_) return;
    const std::unique_ptr<MeshSourceHandle> key = createMeshSourceHandle();
    if (!key) return;
    const float time = attributes().time();
    // The same moment is passed for both times. The new key is then assigned to the existing
    // handle, so source_ itself stays the same object.
    key->update(attributes(), time, time);
    source_->assign(*key);
}

// Judged by the polygon list: vertices without polygons do not count as data.
bool MeshNode::hasData() const {
    const RefPtr<ConstRefArray<int>> counts = attributes().attribute(A_VERTICES_PER_POLY).getIntArray();
    return counts && !counts->empty();
}

FileDataRef<> MeshNode::createFileData(std::string& fileName) {
    fileName = makeValidFileName(name()) + ".obj";
    return createEmbeddedMeshFile();
}

// Uses the same templates as updateDynamicPins, so pins restored from a scene match those built
// from the attributes. Other pin types are refused with null.
NodePin* MeshNode::addDynamicPinForLoading(NodePinType type, const std::string& name) {
    if (type == PT_MATERIAL) return addDynamicPin(meshMaterialPinTemplate(), name, false, false);
    if (type == PT_OBJECTLAYER) return addDynamicPin(meshObjectLayerPinTemplate(), name, false, false);
    return nullptr;
}

void MeshNode::fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) {
    // A notice about data this node no longer holds is ignored, or it would swap out a newer mesh.
    if (oldData.get() != fileData().get()) return;
    // New data that is no mesh becomes null in the cast and detaches the node from its file.
    attachFileMesh(FileDataRef<FileMesh>(dynamic_cast<FileMesh*>(newData.get())));
    attributes().markDirty(true);
    evaluate(false, true);
}

}  // namespace Veltra
