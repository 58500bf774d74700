// Test support of the volume import: grids built in memory (float, Vec3s and Int32 grids with a name, a class, a
// transform, voxels and tiles, level-set spheres), written with OpenVDB's stream writer into memory and read back
// the way a file is read, and the attribute set of a volume file resource.
#pragma once

#include <openvdb/openvdb.h>
#include <openvdb/tools/LevelSetSphere.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "nodes/Attribute.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "vdb/VdbImporter.h"

namespace vdbtest {

template <typename GridT>
typename GridT::Ptr makeGrid(const std::string& name,
                             const std::vector<std::pair<openvdb::Coord, typename GridT::ValueType>>& voxels = {},
                             openvdb::GridClass gridClass = openvdb::GRID_FOG_VOLUME) {
    openvdb::initialize();
    auto grid = GridT::create(openvdb::zeroVal<typename GridT::ValueType>());
    grid->setName(name);
    grid->setGridClass(gridClass);
    auto accessor = grid->getAccessor();
    for (const auto& [xyz, value] : voxels) accessor.setValueOn(xyz, value);
    return grid;
}

inline openvdb::FloatGrid::Ptr floatGrid(const std::string& name,
                                         const std::vector<std::pair<openvdb::Coord, float>>& voxels = {}) {
    return makeGrid<openvdb::FloatGrid>(name, voxels);
}

inline openvdb::Vec3SGrid::Ptr vec3Grid(const std::string& name,
                                        const std::vector<std::pair<openvdb::Coord, openvdb::Vec3s>>& voxels = {},
                                        openvdb::GridClass gridClass = openvdb::GRID_FOG_VOLUME) {
    return makeGrid<openvdb::Vec3SGrid>(name, voxels, gridClass);
}

inline openvdb::Int32Grid::Ptr intGrid(const std::string& name) {
    return makeGrid<openvdb::Int32Grid>(name, {{openvdb::Coord(0, 0, 0), 7}}, openvdb::GRID_UNKNOWN);
}

// A narrow-band level set of a sphere (voxel size 1, half width 3), class level set.
inline openvdb::FloatGrid::Ptr sphereLevelSet(const std::string& name, float radius) {
    openvdb::initialize();
    auto grid = openvdb::tools::createLevelSetSphere<openvdb::FloatGrid>(radius, openvdb::Vec3f(0, 0, 0), 1.0f, 3.0f);
    grid->setName(name);
    return grid;
}

// A tile of the tree's level (1: 8^3 voxels, 2: 128^3) at the node containing origin.
template <typename GridT>
void addTile(GridT& grid, openvdb::Index level, const openvdb::Coord& origin, typename GridT::ValueType value,
             bool active) {
    grid.tree().addTile(level, origin, value, active);
}

// The grids written into memory with OpenVDB's stream writer and read back, delayed loading off.
class VdbStream {
public:
    explicit VdbStream(const openvdb::GridPtrVec& grids) {
        openvdb::initialize();
        {
            openvdb::io::Stream writer(static_cast<std::ostream&>(bytes_));
            writer.write(grids);
        }
        stream_ = std::make_unique<openvdb::io::Stream>(static_cast<std::istream&>(bytes_), false);
    }
    openvdb::io::Stream& stream() { return *stream_; }

private:
    std::stringstream bytes_;
    std::unique_ptr<openvdb::io::Stream> stream_;
};

// The bytes of an OpenVDB file of these grids, as OpenVDB's stream writer writes them.
inline std::string vdbBytes(const openvdb::GridPtrVec& grids) {
    openvdb::initialize();
    std::ostringstream bytes;
    {
        openvdb::io::Stream writer(static_cast<std::ostream&>(bytes));
        writer.write(grids);
    }
    return bytes.str();
}

// The bytes of the grids written as a file with grid positions (OpenVDB's file writer, at `path`).
inline std::string vdbFileBytes(const std::filesystem::path& path, const openvdb::GridPtrVec& grids) {
    openvdb::initialize();
    {
        openvdb::io::File file(path.string());
        file.write(grids);
        file.close();
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The attribute set of a volume file resource: the import settings followed by the volume data, at defaults.
inline const Veltra::AttributeInfoTable& volumeResourceTable() {
    static const Veltra::AttributeInfoTable table =
        Veltra::AttributeInfoTable::merged(Veltra::volumeImportAttributeInfos(), Veltra::volumeDataAttributeInfos());
    return table;
}

class VolumeResource {
public:
    VolumeResource() : attributes(volumeResourceTable().infoSetForVersion(Veltra::kCurrentSceneVersion)) {}
    VolumeResource& set(Veltra::AttributeId id, const std::string& text) {
        attributes.attribute(id).setString(text.c_str());
        attributes.markDirty(true);
        return *this;
    }
    VolumeResource& set(Veltra::AttributeId id, int32_t value) {
        attributes.attribute(id).setInt(value);
        attributes.markDirty(true);
        return *this;
    }
    VolumeResource& set(Veltra::AttributeId id, bool value) {
        attributes.attribute(id).setBool(value);
        attributes.markDirty(true);
        return *this;
    }
    std::string text(Veltra::AttributeId id) const { return attributes.attribute(id).getString(); }
    float number(Veltra::AttributeId id) const { return attributes.attribute(id).getFloat(); }
    bool flag(Veltra::AttributeId id) const { return attributes.attribute(id).getBool(); }
    // The same settings with the changes of the set-up forgotten, so that only the import's writes show in the
    // dirty flag.
    static VolumeResource settled(VolumeResource resource) {
        resource.attributes.clearChangedFlags();
        return resource;
    }

    Veltra::AttributeSet attributes;
};

// A file of these grids, the resource and the importer built over them.
struct ImportFixture {
    explicit ImportFixture(const openvdb::GridPtrVec& grids, VolumeResource settings = {},
                           std::string volumeName = "test.vdb")
        : file(grids),
          resource(VolumeResource::settled(std::move(settings))),
          importer(resource.attributes, file.stream(), std::move(volumeName)) {}

    VdbStream file;
    VolumeResource resource;
    vdb::VdbImporter importer;
};

}  // namespace vdbtest
