// The volume node: loading and sharing its volume file, following reloads, converting an embedded dense
// grid into the sparse voxel grid and keeping its voxel source current.
#include <set>

#include "NodeAccess.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/AssetLoadFailures.h"
#include "services/FileChooser.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/nodes/GeometryNodes.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/VolumeGridConversion.h"

namespace Veltra {

namespace {

using nodeaccess::fileNameAttribute;

using nodeaccess::setText;

// The channel offsets of a dense grid, in the order the layout word packs them.
struct ChannelOffsets {
    // A negative offset means that the channel is absent; the others count floats from the start
    // of a voxel.
    int32_t scatter, absorption, emission, velocityX, velocityY, velocityZ;
};

// The braces fill the struct by position, so the order here must stay that of the fields; swapping
// two lines would silently exchange channels.
ChannelOffsets readChannelOffsets(const AttributeSet& attributes) {
    return {attributes.attribute(A_VOLUME_SCATTER_OFFSET).getInt(),
            attributes.attribute(A_VOLUME_ABSORPTION_OFFSET).getInt(),
            attributes.attribute(A_VOLUME_EMISSION_OFFSET).getInt(),
            attributes.attribute(A_VOLUME_VELOCITY_OFFSET_X).getInt(),
            attributes.attribute(A_VOLUME_VELOCITY_OFFSET_Y).getInt(),
            attributes.attribute(A_VOLUME_VELOCITY_OFFSET_Z).getInt()};
}

// The number of floats per voxel the offsets describe, or 0 after logging why they describe none.
int voxelFloatCount(const ChannelOffsets& c) {
    // Velocity alone does not make a volume: one of the three density channels must be present.
    if (c.scatter < 0 && c.absorption < 0 && c.emission < 0) {
        logError("A valid volume has at least one enabled channel.");
        return 0;
    }
    // Density channels may share a float, so equal offsets count once: scatter 0, absorption 0 and
    // emission 1 need two floats, not three.
    std::set<int32_t> densityOffsets;
    for (int32_t offset : {c.scatter, c.absorption, c.emission})
        if (offset >= 0) densityOffsets.insert(offset);
    int count = static_cast<int>(densityOffsets.size());

    // Each comparison adds 0 or 1, so the sum is the number of velocity components given; only
    // none or all three are accepted.
    const int velocityGiven = (c.velocityX >= 0) + (c.velocityY >= 0) + (c.velocityZ >= 0);
    if (velocityGiven != 0 && velocityGiven != 3) {
        logError("not all offsets of the velocity grid were specified.");
        return 0;
    }
    if (velocityGiven == 3) {
        // Unlike the density channels, the velocity components may not share a float, as the count
        // below adds a full three for them.
        if (c.velocityX == c.velocityY || c.velocityX == c.velocityZ || c.velocityY == c.velocityZ) {
            logError("The offsets of the velocity grid must be distinct.");
            return 0;
        }
        count += 3;
    }
    if (count < 1 || count > kMaxVoxelFloats) {
        logError("Invalid channel count: %d", count);
        return 0;
    }
    // An offset past the voxel would read the neighbouring voxel's floats.
    for (int32_t offset : {c.scatter, c.absorption, c.emission, c.velocityX, c.velocityY, c.velocityZ})
        if (offset >= count) {
            // With scatter at 0 and absorption at 2 the count is 2, so the valid offsets are 0 and
            // 1 and the absorption offset is refused.
            logError("Invalid channel offset %d: a voxel of this volume holds %d floats.", offset, count);
            return 0;
        }
    return count;
}

}  // namespace

// The source handle is created once and kept for the node's lifetime; file changes only release or
// reassign its content. The factory may return null, which is why each use tests source_ first.
VolumeNode::VolumeNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool configurePins,
                       Vec2<float> position)
    : Node(info, owner, name, configurePins, position), source_(createVolumeSourceHandle()) {}

// The resource keeps a list of its owners, so the node must take itself off before it goes; the
// local reference holds the resource during that call.
VolumeNode::~VolumeNode() {
    if (FileDataRef<> resource = fileData()) resource->removeOwner(this);
    if (source_) source_->release();
}

NodeItem* VolumeNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                             bool configurePins, Vec2<float> position) {
    if (!interactive) return constructNode<VolumeNode>(info, owner, name, configurePins, position);

    // The user picks a file; the node exists only once the file loaded.
    auto node = std::unique_ptr<VolumeNode>(
        static_cast<VolumeNode*>(constructNode<VolumeNode>(info, owner, name, configurePins, position)));
    // If the dialog is cancelled or the file fails to load, the early return lets the unique_ptr
    // destroy the half-prepared node.
    const FileName chosen = node->chooseFile("");
    if (chosen.isEmpty()) return nullptr;
    FileDataRef<FileVolume> resource = loadVolumeFile(PackagedFileName(chosen, FileName()), "", nullptr, true);
    if (!resource) return nullptr;

    // The import preferences go in before the evaluation, so settings that the resource itself
    // carries are copied over them later, in attachFileVolume.
    if (const Node* preferences = AppServices::vdbImportPreferences())
        node->copyAttributesFrom(preferences->attributes(), 0);
    AttributeSet& attributes = node->attributes();
    setText(attributes, A_FILENAME, chosen.getFullString());
    attributes.markDirty(true);
    // The evaluation finds the resource just loaded in the registry under the same key.
    node->evaluate(false, false);
    // The node is named after the last token of the path the resource reports, not of the path
    // that was chosen.
    const PackagedFileName loadedName = resource->name();
    if (!loadedName.file.tokens().empty()) node->setName(loadedName.file.tokens().back());
    return node.release();
}

FileName VolumeNode::chooseFile(const std::string& titleSuffix) {
    const std::string title = titleSuffix.empty() ? "Select volume file" : "Select volume file: " + titleSuffix;
    return browseForFile(title, "*.vdb", true, A_LAST_VOLUME_DIRECTORY, fileNameAttribute(attributes(), A_FILENAME));
}

// Left out are the voxel arrays and the reload flag, which is a one-time request that onEvaluate
// consumes.
bool VolumeNode::isAttributeSaved(AttributeId id) const {
    return id != A_VOLUME_LEAVES && id != A_VOLUME_NODES && id != A_VOLUME_REGULAR_GRID && id != A_RELOAD;
}

// Null both when nothing is attached and when the attached data is of another class; callers treat
// the two alike.
FileVolume* VolumeNode::fileVolume() const {
    return dynamic_cast<FileVolume*>(fileData().get());
}

// A file name takes precedence over embedded voxels: the dense grid is only considered once the
// name is empty. A failed load is reported on the node, and the evaluation still returns true.
bool VolumeNode::onEvaluate() {
    AttributeSet& attributes = this->attributes();
    const PackagedFileName name(fileNameAttribute(attributes, A_FILENAME), fileNameAttribute(attributes, A_PACKAGE));
    // The flag is read and then reset at once, so one request causes one reload and the next
    // evaluation does not load again.
    const bool reload = attributes.attribute(A_RELOAD).getBool();
    attributes.attribute(A_RELOAD).resetToDefault();

    if (!name.file.isEmpty()) {
        // Volume resources always have an empty kind, so only the package and file are compared.
        const FileVolume* held = fileVolume();
        const bool holdsKey = held != nullptr && held->name() == name;
        // With the right file already held, nothing is loaded, but the attributes are set back to
        // what the resource says, which undoes changes made to them on the node.
        if (holdsKey && !reload) {
            resynchronise();
            return true;
        }
        // The last argument is false only when the file already held is being reloaded.
        FileDataRef<FileVolume> loaded = loadVolumeFile(name, "", this, !holdsKey);
        if (loaded) {
            attachFileVolume(loaded);
        } else {
            // After a failure the node returns to the file it held before, or loses its file name
            // if it held none.
            reportAssetLoadFailure(*this, name.toString(false), "could not be loaded");
            resynchronise();
        }
        return true;
    }

    // An emptied file name detaches the previous file before the embedded data is looked at. The
    // conversion then runs only if one of the volume data attributes changed, not on every
    // evaluation.
    attachFileVolume(nullptr);
    if (!attributes.hasChangedAttribute(volumeDataAttributeInfos())) return true;
    convertRegularGrid();
    return true;
}

void VolumeNode::convertRegularGrid() {
    AttributeSet& attributes = this->attributes();
    const RefPtr<ConstRefArray<float>> grid = attributes.attribute(A_VOLUME_REGULAR_GRID).getFloatArray();
    if (!grid || grid->empty()) {
        logError("cannot import a regular grid from an empty voxel buffer.");
        return;
    }
    const ChannelOffsets c = readChannelOffsets(attributes);
    const int count = voxelFloatCount(c);
    // voxelFloatCount has already logged the reason for a 0; the earlier voxels and source stay as
    // they were.
    if (count == 0) return;
    const uint32_t layout =
        encodeVolumeChannelLayout(c.scatter, c.absorption, c.emission, c.velocityX, c.velocityY, c.velocityZ);
    // The dense grid stays in its attribute (which is never saved).
    volumeGridFromRegularGrid(count, *this, *grid, layout);
    // The source is derived from the node's attributes, so it is refreshed only after the
    // conversion has run.
    refreshVoxelSource();
}

void VolumeNode::resynchronise() {
    AttributeSet& attributes = this->attributes();
    const FileVolume* held = fileVolume();
    if (held == nullptr) {
        // Nothing to go back to: the file name goes, embedded voxels and import settings stay.
        attributes.attribute(A_FILENAME).resetToDefault();
        attributes.attribute(A_PACKAGE).resetToDefault();
        return;
    }
    // The reset has to come first, or it would wipe the names and settings restored below. The
    // source is refreshed last, because its key is read from the finished attributes.
    attributes.resetAll();
    const PackagedFileName name = held->name();
    setText(attributes, A_PACKAGE, name.package.getFullString());
    setText(attributes, A_FILENAME, name.file.getFullString());
    if (const AttributeSet* settings = held->settings()) copyAttributesFrom(*settings, 0);
    refreshVoxelSource();
}

// Central place for changing the attached file: it leaves the old resource's owner list, stores
// the new one, copies its settings, joins its owner list and refreshes the source. Null means
// detach.
void VolumeNode::attachFileVolume(const FileDataRef<FileVolume>& resource) {
    const FileDataRef<> current = fileData();
    // The same resource again, or null while nothing is attached, ends here, so the node is not
    // registered twice.
    if (current.get() == resource.get()) return;
    if (current) current->removeOwner(this);
    setFileData(resource);
    if (!resource) {
        // Only the handle's content is given up; the handle object remains and can be assigned
        // again by a later refreshVoxelSource.
        if (source_) source_->release();
        return;
    }
    if (const AttributeSet* settings = resource->settings()) copyAttributesFrom(*settings, 0);
    resource->addOwner(this);
    refreshVoxelSource();
}

// Builds a temporary handle from the current attributes and assigns it to source_, so source_
// itself remains the same object throughout.
void VolumeNode::refreshVoxelSource() {
    if (!source_) return;
    const std::unique_ptr<VolumeSourceHandle> key = createVolumeSourceHandle();
    if (!key) return;
    key->update(attributes());
    source_->assign(*key);
}

// Replacement of a resource this node does not hold is ignored. New data that is null or not a
// volume becomes null in the cast and so detaches the file.
void VolumeNode::fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) {
    if (oldData.get() != fileData().get()) return;
    attachFileVolume(FileDataRef<FileVolume>(dynamic_cast<FileVolume*>(newData.get())));
    attributes().markDirty(true);
    evaluate(false, true);
}

// The copy shares the source's resource and does not load it again. It must register as an owner
// of its own, since its destructor will unregister it.
void VolumeNode::copyInternalState(const NodeItem& source) {
    const FileDataRef<> resource = source.fileData();
    if (!resource) return;
    setFileData(resource);
    resource->addOwner(this);
}

// Looks at the sparse leaves only, so a dense grid that has not been converted does not count as
// data.
bool VolumeNode::hasData() const {
    const RefPtr<ConstRefArray<float>> leaves = attributes().attribute(A_VOLUME_LEAVES).getFloatArray();
    return leaves && !leaves->empty();
}

// The file name goes back through the parameter; it is built from the node's name, made valid for
// a file system.
FileDataRef<> VolumeNode::createFileData(std::string& fileName) {
    fileName = makeValidFileName(name()) + ".vdb";
    return createEmbeddedVolumeFile();
}

NodePin* VolumeNode::addDynamicPinForLoading(NodePinType /*type*/, const std::string& /*name*/) { return nullptr; }

}  // namespace Veltra
