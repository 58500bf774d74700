// Listing the float and vector grids of a volume file through OpenVDB, plain or inside a package.
#include "preferences/VdbGridNames.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>

#include <openvdb/io/File.h>
#include <openvdb/io/Stream.h>
#include <openvdb/openvdb.h>

#include "foundation/Log.h"
#include "package/TarqPackage.h"

namespace Veltra {

namespace {

void sortIntoLists(const openvdb::GridPtrVec& grids, VdbGridNames& names) {
    for (const openvdb::GridBase::Ptr& grid : grids) {
        if (!grid) continue;
        if (grid->isType<openvdb::FloatGrid>())
            names.scalar.push_back(grid->getName());
        else if (grid->isType<openvdb::Vec3SGrid>())
            names.vector.push_back(grid->getName());
    }
}

// The descriptors and metadata of every grid, in file order, without their voxels; throws OpenVDB's errors.
openvdb::GridPtrVecPtr readPlainFile(const std::string& path) {
    openvdb::io::File file(path);
    file.open(/*delayLoad=*/false);
    openvdb::GridPtrVecPtr grids;
    try {
        grids = file.readAllGridMetadata();
    } catch (...) {
        file.close();
        throw;
    }
    file.close();
    return grids;
}

}  // namespace

VdbGridNames listVdbGridNames(const PackagedFileName& name) {
    VdbGridNames names;
    if (name.file.isEmpty()) return names;
    const std::string shownName = name.toString();
    try {
        openvdb::initialize();
        openvdb::GridPtrVecPtr grids;
        if (name.isPackaged()) {
            const RefPtr<TarqPackage> package = TarqPackage::open(name.package, Package::READ, true);
            if (!package) return names;
            std::unique_ptr<std::istream> stream = package->openStream(name.file);
            if (!stream || !stream->good()) return names;
            openvdb::io::Stream reader(*stream, /*delayLoad=*/false);
            grids = reader.getGrids();
        } else {
            const std::string path = name.toString();
            std::error_code error;
            // A FIFO or a device would block the reader, a folder is no volume: they count as missing.
            if (!std::filesystem::is_regular_file(path, error)) return names;
            if (!std::ifstream(path, std::ios::binary).good()) return names;
            grids = readPlainFile(path);
        }
        if (grids) sortIntoLists(*grids, names);
    } catch (const std::exception& failure) {
        logError("Could not list the grids of the volume file \"%s\": %s", shownName.c_str(), failure.what());
        return VdbGridNames();
    }
    return names;
}

}  // namespace Veltra
