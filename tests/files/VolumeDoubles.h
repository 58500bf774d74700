// A stand-in for the OpenVDB volume resource: its load writes an identity transform and one voxel without
// reading a file, and a scoped installer makes the volume loader create it for ".vdb" names.
#pragma once

#include <ostream>
#include <string>

#include "files/VolumeFileResource.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

namespace filetest {

inline const Veltra::AttributeInfoTable& testVolumeTable() {
    static const Veltra::AttributeInfoTable table =
        Veltra::AttributeInfoTable::merged(Veltra::volumeImportAttributeInfos(), Veltra::volumeDataAttributeInfos());
    return table;
}

class TestVolume : public VolumeFileResource {
public:
    TestVolume(const PackagedFileName& name, const std::string& kind)
        : VolumeFileResource(&testVolumeTable(), name, kind) {}
    void load(FileDataProgressCallback, void*) override {
        using namespace Veltra;
        settings()->attribute(A_TRANSFORM).setMatrix(Matrix<float>::identity());
        const float voxel = 1.0f;
        settings()->attribute(A_VOLUME_LEAVES).setFloatArray(makeRef<ConstRefArray<float>>(&voxel, 1));
        settings()->attribute(A_VOLUME_RESOLUTION).setInt3({1, 1, 1});
    }
    bool save(std::ostream&, FileDataProgressCallback, void*) override { return false; }
};

inline FileDataRef<FileVolume> makeTestVolume(const PackagedFileName& name, const std::string& kind) {
    return FileDataRef<FileVolume>(new TestVolume(name, kind));
}

struct ScopedVdbFactory {
    VdbFileVolumeFactory before = setVdbFileVolumeFactory(&makeTestVolume);
    ~ScopedVdbFactory() { setVdbFileVolumeFactory(before); }
};

}  // namespace filetest
