// The file resource of one OpenVDB ".vdb" file used as a volume, on disk or inside a packaged scene: its
// attributes hold the import settings and the volume data the renderer reads. Loading reads the whole file with
// OpenVDB's stream reader and runs the import; saving writes the attributes' voxel grid as an OpenVDB stream.
#pragma once

#include <openvdb/io/Stream.h>

#include <ostream>
#include <string>

#include "files/VolumeFileResource.h"

namespace vdb {

class VdbFileVolume : public VolumeFileResource {
public:
    VdbFileVolume(const PackagedFileName& name, const std::string& kind);
    ~VdbFileVolume() override;

    bool reportsProgress() const override { return false; }
    // Reads the file and imports it. A file that cannot be read, a damaged file, a file without a usable grid or
    // a refused conversion is logged and leaves the volume data as they were (the repaired settings are
    // written); isValid is then false. The callback, when given, is called once with -1.
    void load(FileDataProgressCallback callback, void* context) override;
    // Writes the voxel grid as an OpenVDB stream; false, logged, when nothing was written.
    bool save(std::ostream& stream, FileDataProgressCallback callback, void* context) override;
    // The volume rules, and false after a failed load.
    bool isValid() const override;

    // The import of a stream that has read a whole file into the attributes: the repaired settings always,
    // the volume data only when the import completes. False when it did not (logged).
    bool importStream(openvdb::io::Stream& stream);

private:
    bool loadFailed_ = false;
};

// Installs the factory of VdbFileVolume in the volume loader, so that ".vdb" files load as volumes.
void installVdbVolumeImport();

}  // namespace vdb
