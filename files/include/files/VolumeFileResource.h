// What every volume resource shares: the import-settings dialog and the validity rules of the volume data.
// The volume format (OpenVDB files) derives its resource from VolumeFileResource and installs a factory of
// it; until one is installed, volume files load as nothing.
#pragma once

#include <string>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"

namespace Veltra {
class AttributeSet;
}

class VolumeFileResource : public FileVolume {
public:
    using FileVolume::FileVolume;

    // The dialog over the resource's own settings; on Ok they are written into target.
    bool showImportSettings(Veltra::AttributeSet* target) override;
    // The volume rules (volumeResourceAttributesValid).
    bool isValid() const override;
};

// A transform of twelve zeros is invalid ("a valid volume must have at least a valid identity matrix
// transform"). An empty voxel array and a zero resolution only log warnings.
bool volumeResourceAttributesValid(const Veltra::AttributeSet& attributes);

// Makes an unloaded, unregistered resource of an OpenVDB file for the name and kind text.
using VdbFileVolumeFactory = FileDataRef<FileVolume> (*)(const PackagedFileName& name, const std::string& kind);
// Installs the factory (null removes it); returns the one installed before.
VdbFileVolumeFactory setVdbFileVolumeFactory(VdbFileVolumeFactory factory);
