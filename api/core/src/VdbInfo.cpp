// VdbInfo and VdbGridInfo: the grids of a volume file, read through OpenVDB without their voxel values.
#include "veltra/VdbInfo.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <openvdb/openvdb.h>

#include "volume_layout/VdbFileLayout.h"
#include "foundation/Log.h"

namespace Veltra {

// Reads a volume file once, in the VdbInfo constructor, and keeps a description of each grid for
// later queries. The constructor checks the file layout, opens the file, has listGrids turn each
// grid into a VdbGridInfo through describeGrid, and then takes over the finished records. Any
// failure handled on the way is logged and leaves an invalid object with no grids. A VdbGridInfo
// owns its two texts, and the VdbInfo owns the records, so pointers handed out last only as long
// as the VdbInfo.
VdbGridInfo::VdbGridInfo(const char* name, const char* type, Vec3<unsigned int> resolution, const Vec3<int>* bounds,
                         Matrix<float> transform)
    : name_(name),
      type_(type),
      resolution_(resolution),
      minBound_(bounds[0]),
      maxBound_(bounds[1]),
      transform_(transform) {}

VdbGridInfo::~VdbGridInfo() {
    // The texts have to come from malloc or strdup, as in describeGrid, because they are released
    // with free.
    std::free(const_cast<char*>(name_));
    std::free(const_cast<char*>(type_));
}

const char* VdbGridInfo::name() const { return name_; }

const char* VdbGridInfo::type() const { return type_; }

Vec3<unsigned int> VdbGridInfo::resolution() const { return resolution_; }

Vec3<int> VdbGridInfo::minBound() const { return minBound_; }

Vec3<int> VdbGridInfo::maxBound() const { return maxBound_; }

Matrix<float> VdbGridInfo::transform() const { return transform_; }

namespace {

// The transposed affine matrix without its last column: OpenVDB's matrix maps row vectors.
Matrix<float> indexToWorld(const openvdb::math::Transform& transform) {
    const openvdb::math::Mat4d m = transform.baseMap()->getAffineMap()->getMat4();
    Matrix<float> result{};
    // Rows and columns swap here: OpenVDB keeps the translation in row 3, so m[3][0] ends up in
    // result.m[0][3], the last column of the first row.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) result.m[r][c] = static_cast<float>(m[c][r]);
    return result;
}

std::unique_ptr<VdbGridInfo> describeGrid(const std::string& name, const openvdb::GridBase& grid) {
    const openvdb::CoordBBox box = grid.evalActiveVoxelBoundingBox();
    Vec3<unsigned int> resolution{0, 0, 0};
    // A grid without active voxels keeps the resolution 0, 0, 0.
    if (!box.empty()) {
        // Both corners of the box are inclusive, so an axis from -2 to 5 has a dimension of 8.
        const openvdb::Coord dim = box.dim();
        resolution = {static_cast<unsigned>(dim.x()), static_cast<unsigned>(dim.y()), static_cast<unsigned>(dim.z())};
    }
    const Vec3<int> bounds[2] = {{box.min().x(), box.min().y(), box.min().z()},
                                 {box.max().x(), box.max().y(), box.max().z()}};
    // The record takes over both texts only once it exists.
    char* nameCopy = strdup(name.c_str());
    char* typeCopy = strdup(grid.type().c_str());
    return std::make_unique<VdbGridInfo>(nameCopy, typeCopy, resolution, bounds, indexToWorld(grid.transform()));
}

// Every grid of the open file in name order; throws OpenVDB's exceptions.
std::vector<std::unique_ptr<VdbGridInfo>> listGrids(openvdb::io::File& file) {
    std::vector<std::unique_ptr<VdbGridInfo>> grids;
    try {
        for (auto it = file.beginName(); it != file.endName(); ++it) {
            const std::string name = it.gridName();
            openvdb::GridBase::Ptr grid = file.readGrid(name);
            grids.push_back(describeGrid(name, *grid));
        }
    } catch (...) {
        // The file is closed on the failing path too, before the caller sees the exception.
        file.close();
        throw;
    }
    file.close();
    return grids;
}

}  // namespace

VdbInfo::VdbInfo(const char* path) : valid_(false), gridCount_(0), grids_(nullptr) {
    // A null path is treated as an empty one, which also keeps the log calls below valid.
    const std::string text = path != nullptr ? path : "";
    // The layout is checked before OpenVDB gets to open the file, and a problem found here ends
    // the construction.
    if (const std::optional<std::string> problem = vdbFileLayoutProblem(text)) {
        logErrorFmt("Could not open file \"%s\".", text.c_str());
        logErrorFmt("%s", problem->c_str());
        return;
    }
    std::unique_ptr<openvdb::io::File> file;
    try {
        openvdb::initialize();
        file = std::make_unique<openvdb::io::File>(text);
        // Delayed loading leaves voxel buffers on disk until something asks for them.
        file->open(/*delayLoad=*/true);
    } catch (const std::exception&) {
        logErrorFmt("Could not open file \"%s\".", text.c_str());
        return;
    }
    // The records stay in smart pointers until all grids have been read, so an exception halfway
    // frees those already made.
    std::vector<std::unique_ptr<VdbGridInfo>> grids;
    try {
        grids = listGrids(*file);
    } catch (const std::exception& error) {
        // The file opened, but a grid in it could not be read.
        logErrorFmt("Could not open file \"%s\".", text.c_str());
        logErrorFmt("%s", error.what());
        return;
    }
    grids_ = new VdbGridInfo*[grids.size()];
    // The count grows with each released pointer and so matches exactly what the destructor has to
    // delete.
    for (auto& grid : grids) grids_[gridCount_++] = grid.release();
    // Set last, and also for a file that has no grids; valid therefore does not promise a
    // gridCount above 0.
    valid_ = true;
}

VdbInfo::~VdbInfo() {
    for (uint32_t i = 0; i < gridCount_; ++i) delete grids_[i];
    delete[] grids_;
}

bool VdbInfo::valid() const { return valid_; }

uint32_t VdbInfo::gridCount() const { return gridCount_; }

const VdbGridInfo* VdbInfo::grid(uint32_t index) const {
    if (index >= gridCount_) {
        logError("invalid grid index");
        return nullptr;
    }
    return grids_[index];
}

// Finds a grid name that suits the attribute: the requested one if a grid has both that name and
// the needed type, otherwise the first grid of that type, otherwise null. With a float grid
// "density" and a vector grid "vel", asking for "density" as the velocity gives "vel".
const char* VdbInfo::checkName(AttributeId attribute, const char* name) const {
    if (!valid_ || gridCount_ == 0) {
        logErrorFmt("could not check name because the vdb has not been loaded.");
        return nullptr;
    }
    const char* neededType = attribute == A_VOLUME_VELOCITY_ID ? "Tree_vec3s_5_4_3" : "Tree_float_5_4_3";
    if (name != nullptr) {
        for (uint32_t i = 0; i < gridCount_; ++i)
            if (std::strcmp(grids_[i]->name(), name) == 0 && std::strcmp(grids_[i]->type(), neededType) == 0)
                return name;
    }
    for (uint32_t i = 0; i < gridCount_; ++i)
        if (std::strcmp(grids_[i]->type(), neededType) == 0) return grids_[i]->name();
    return nullptr;
}

}  // namespace Veltra
