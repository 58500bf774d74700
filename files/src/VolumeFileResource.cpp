// The volume rules, the volume loader and the maker of embedded volume resources, installed in the file
// loader hooks.
#include "files/VolumeFileResource.h"

#include <atomic>

#include "nodetypes/services/ImportSettingsDialog.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "foundation/RegularFile.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodetypes/services/FileLoaders.h"

using namespace Veltra;

namespace {

// Connects volume files to the application's file loader hooks, with the actual VDB reader
// supplied from outside as a factory. Static initialisation installs loadVolume and
// createEmbeddedVolume in the hooks; both read the factory at call time, so it may be set later or
// replaced. A load looks for a registered volume, builds a new resource, fills its import settings
// and hands it to FileData::loadWithProgress. The validity rules at the end decide whether a
// volume's attributes are acceptable.
std::atomic<VdbFileVolumeFactory> installedVdbFactory{nullptr};

bool editPreferencesForNewGeometry() {
    const Node* local = AppServices::localPreferences();
    // The attribute's presence is tested before it is read, so preferences without it count as "do
    // not ask".
    return local != nullptr &&
           local->attributes().infoSet().positionOf(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY).has_value() &&
           local->attributes().attribute(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY).getBool();
}

FileDataRef<FileVolume> loadVolume(const PackagedFileName& name, const std::string& kind, Node* volumeNode,
                                   bool reuse) {
    // Without reuse the lookup is skipped, and a successful load replaces whatever is registered
    // under the same name and kind.
    if (reuse) {
        const FileDataRef<> found = FileData::find(name, kind);
        // A resource of another class under the same key is not a volume: load a new one.
        if (auto* volume = dynamic_cast<FileVolume*>(found.get())) return FileDataRef<FileVolume>(volume);
    }
    const std::string suffix = name.file.getSuffix(true);
    if (suffix != ".vdb") {
        showMessageBox("File Error", "Unsupported volume file format '" + suffix + "'.", nullptr,
                       MESSAGE_BOX_WARNING);
        return nullptr;
    }
    // Read once into a local, so the null test and the call below use the same pointer even if
    // another thread exchanges the factory in between.
    const VdbFileVolumeFactory factory = installedVdbFactory.load();
    if (factory == nullptr) {
        logError("Cannot load volume file \"%s\": OpenVDB volume import is not available",
                 name.toString(false).c_str());
        return nullptr;
    }
    FileDataRef<FileVolume> volume = factory(name, kind);
    if (!volume) return nullptr;
    // The volume reader opens the file itself: a FIFO, a device, a directory or an over-large file is
    // refused here, before it is asked to.
    if (!name.isPackaged() && name.file.isAbsolute()) {
        const RegularFile file(name.file.getFullString(), FileLimits::kVolume);
        // A missing file passes on to the normal load, which reports the failure. Packaged and
        // relative names skip this test altogether.
        if (!file.isOpen() && !file.isMissing()) {
            logErrorLine(file.error());
            FileData::reportLoadFailure(*volume);
            return nullptr;
        }
    }
    if (AttributeSet* settings = volume->settings()) {
        // A node's own attributes are used without asking. Otherwise the import preferences are
        // copied first, so that the dialog, if wanted, opens on them; declining it abandons the
        // load without an error message.
        if (volumeNode != nullptr) {
            settings->assignFrom(volumeNode->attributes());
        } else {
            if (const Node* preferences = AppServices::vdbImportPreferences()) {
                settings->assignFrom(preferences->attributes());
            }
            if (editPreferencesForNewGeometry() && !volume->showImportSettings(settings)) return nullptr;
        }
    }
    // Registers the volume when it is valid. On failure the local reference is the last one, and
    // returning drops it.
    if (!FileData::loadWithProgress(volume.get())) return nullptr;
    return volume;
}

// The resource has an empty name and kind and is neither loaded nor registered here; without a
// factory the result is null.
FileDataRef<FileVolume> createEmbeddedVolume() {
    const VdbFileVolumeFactory factory = installedVdbFactory.load();
    return factory != nullptr ? factory(PackagedFileName(), std::string()) : nullptr;
}

bool installVolumeHooks() {
    // Starts from the current hooks and changes two, so loaders installed for other kinds of file
    // survive.
    FileLoaderHooks hooks = fileLoaderHooks();
    hooks.loadVolumeFile = &loadVolume;
    hooks.createEmbeddedVolumeFile = &createEmbeddedVolume;
    setFileLoaderHooks(hooks);
    return true;
}

const bool volumeHooksInstalled = installVolumeHooks();

}  // namespace

// Returns the previous factory so a caller can restore it; nullptr turns volume import off.
VdbFileVolumeFactory setVdbFileVolumeFactory(VdbFileVolumeFactory factory) {
    return installedVdbFactory.exchange(factory);
}

bool VolumeFileResource::showImportSettings(AttributeSet* target) {
    return runImportSettingsDialog(*this, target);
}

bool VolumeFileResource::isValid() const {
    return settings() != nullptr && volumeResourceAttributesValid(*settings());
}

bool volumeResourceAttributesValid(const AttributeSet& attributes) {
    const Matrix<float> transform = attributes.attribute(A_TRANSFORM).getMatrix();
    // Only a matrix of sixteen zeros, or however many elements it holds, is rejected; a single
    // nonzero element is enough to pass.
    bool allZero = true;
    for (const auto& row : transform.m) {
        for (const float element : row) allZero = allZero && element == 0.0f;
    }
    if (allZero) {
        logError("a valid volume must have at least a valid identity matrix transform");
        return false;
    }
    const auto leaves = attributes.attribute(A_VOLUME_LEAVES).getFloatArray();
    // Missing leaves or a zero resolution only warn: a resolution of 64, 64, 0 is logged, yet the
    // result is still true.
    if (!leaves || leaves->empty()) logWarning("a valid volume contains at least 1 voxel");
    const Vec3<int> resolution = attributes.attribute(A_VOLUME_RESOLUTION).getInt3();
    if (uint32_t(resolution.x) == 0 || uint32_t(resolution.y) == 0 || uint32_t(resolution.z) == 0) {
        logWarning("a valid volume has a voxel resolution of at least 1 in each dimension");
    }
    return true;
}
