// The import settings of a VDB volume: the working copy, the repair of the grid names against the file's
// grids, the grid lookup by name and the channel count.
#include "vdb/VdbImporter.h"

#include <cstdio>
#include <set>

#include "LogText.h"
#include "foundation/Log.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

namespace vdb {

using namespace Veltra;

namespace {

// Compares type names, so a caller can pass on the grid pointer without casting it to a concrete
// grid class.
bool isGridOfType(const openvdb::GridBase& grid, const openvdb::Name& type) { return grid.type() == type; }

const openvdb::Name& floatGridType() {
    static const openvdb::Name type = openvdb::FloatGrid::gridType();
    return type;
}

const openvdb::Name& vec3GridType() {
    static const openvdb::Name type = openvdb::Vec3SGrid::gridType();
    return type;
}

}  // namespace

// The checks below need both settings_ and grids_ in place, because they look up the names held in
// settings_ among the grids. Repairs go into the working copy first and reach the resource only in
// the last statement. The isovalue is read from the resource before any of this.
VdbImporter::VdbImporter(AttributeSet& resourceAttributes, openvdb::io::Stream& stream, std::string volumeName)
    : resourceAttributes_(&resourceAttributes),
      settings_(volumeImportAttributeInfos().infoSetForVersion(kCurrentSceneVersion)),
      isovalue_(resourceAttributes.attribute(A_VOLUME_ISOVALUE).getFloat()) {
    // A negative offset marks a channel as absent, so every slot starts that way.
    offsets_.fill(-1);
    settings_.assignFrom(resourceAttributes);
    volumeName_ = std::move(volumeName);
    grids_ = stream.getGrids();
    // The loops over the grids dereference grids_ without a null check. With an empty list each
    // lookup fails, which clears the names and turns motion blur off.
    if (!grids_) grids_ = std::make_shared<openvdb::GridPtrVec>();

    // With the fallback on, a name that matches no float grid is replaced by the first float grid.
    // Several of these three settings can therefore end up naming the same grid.
    checkFloatGridName(A_VOLUME_ABSORPTION_ID, true);
    checkFloatGridName(A_VOLUME_SCATTER_ID, true);
    checkFloatGridName(A_VOLUME_EMISSION_ID, true);

    // All three component checks run, whatever the earlier ones found.
    const bool x = checkFloatGridName(A_VOLUME_VELOCITY_ID_X, false);
    // No fallback for the components: each missing axis would otherwise receive the same first
    // float grid.
    const bool y = checkFloatGridName(A_VOLUME_VELOCITY_ID_Y, false);
    const bool z = checkFloatGridName(A_VOLUME_VELOCITY_ID_Z, false);
    // Component velocity is all or nothing. One missing axis clears all three names, and the
    // single vector grid is tried instead, here with a fallback to the first vec3 grid. If that
    // fails too, there is no velocity to blur with.
    if (!(x && y && z)) {
        setStringSetting(A_VOLUME_VELOCITY_ID_X, "");
        setStringSetting(A_VOLUME_VELOCITY_ID_Y, "");
        setStringSetting(A_VOLUME_VELOCITY_ID_Z, "");
        if (!checkVec3GridName(A_VOLUME_VELOCITY_ID, true)) {
            Attribute& blur = settings_.attribute(A_VOLUME_MOTION_BLUR_ENABLED);
            blur.setBool(false);
            settings_.markDirty(blur.changed());
        }
    }

    resourceAttributes_->assignFrom(settings_);
}

VdbImporter::~VdbImporter() = default;

std::string VdbImporter::stringSetting(AttributeId id) const { return settings_.attribute(id).getString(); }

void VdbImporter::setStringSetting(AttributeId id, const std::string& value) {
    Attribute& attribute = settings_.attribute(id);
    // The length passed includes the terminating zero.
    attribute.setString(value.c_str(), value.size() + 1);
    settings_.markDirty(attribute.changed());
}

// Writes straight to the resource and leaves the working copy in settings_ as it was.
void VdbImporter::writeResourceFloat(AttributeId id, float value) {
    Attribute& attribute = resourceAttributes_->attribute(id);
    attribute.setFloat(value);
    resourceAttributes_->markDirty(attribute.changed());
}

void VdbImporter::writeResourceInt(AttributeId id, int32_t value) {
    Attribute& attribute = resourceAttributes_->attribute(id);
    attribute.setInt(value);
    resourceAttributes_->markDirty(attribute.changed());
}

float VdbImporter::resourceFloat(AttributeId id) const { return resourceAttributes_->attribute(id).getFloat(); }

std::string VdbImporter::mergedGridNamesForLog() const {
    std::string names;
    for (const std::string& name : mergedGridNames_) names += (names.empty() ? "'" : ", '") + escapedForLog(name) + "'";
    return names;
}

// The first grid bearing the name decides: if its type is neither float nor vec3, the search ends
// with null and a log entry, even if a later grid shares the name.
openvdb::GridBase::Ptr VdbImporter::findGrid(const std::string& name) const {
    for (const openvdb::GridBase::Ptr& grid : *grids_) {
        if (!grid || grid->getName() != name) continue;
        if (isGridOfType(*grid, floatGridType()) || isGridOfType(*grid, vec3GridType())) return grid;
        logErrorFmt("grid '%s' exists, but is not float or float3 grid", escapedForLog(name).c_str());
        return nullptr;
    }
    return nullptr;
}

// Returns true only if the setting names a grid of gridType on return, either its own or, with
// fallback, the first of that type in the list. Otherwise the setting is emptied. A name that
// belongs to a grid of the other supported type counts as not found.
bool VdbImporter::checkGridName(AttributeId id, bool fallback, const openvdb::Name& gridType) {
    const openvdb::GridBase::Ptr found = findGrid(stringSetting(id));
    if (found && isGridOfType(*found, gridType)) return true;
    if (fallback) {
        for (const openvdb::GridBase::Ptr& grid : *grids_) {
            if (grid && isGridOfType(*grid, gridType)) {
                setStringSetting(id, grid->getName());
                return true;
            }
        }
    }
    setStringSetting(id, "");
    return false;
}

bool VdbImporter::checkFloatGridName(AttributeId id, bool fallback) {
    return checkGridName(id, fallback, floatGridType());
}

bool VdbImporter::checkVec3GridName(AttributeId id, bool fallback) {
    return checkGridName(id, fallback, vec3GridType());
}

// Counts distinct scalar grids, plus three for velocity when motion blur is on. If absorption and
// scatter both name "density" and emission names "flame", that gives 2, or 5 with a velocity grid.
int VdbImporter::channelCount() const {
    const std::string scalarNames[] = {stringSetting(A_VOLUME_ABSORPTION_ID), stringSetting(A_VOLUME_SCATTER_ID),
                                       stringSetting(A_VOLUME_EMISSION_ID)};
    // A set, so that a grid shared by several settings counts once.
    std::set<std::string> scalars;
    bool anyFloatGrid = false;
    for (const openvdb::GridBase::Ptr& grid : *grids_) {
        if (!grid || !isGridOfType(*grid, floatGridType())) continue;
        anyFloatGrid = true;
        for (const std::string& name : scalarNames) {
            if (grid->getName() == name) scalars.insert(name);
        }
    }
    int count = static_cast<int>(scalars.size());

    if (settings_.attribute(A_VOLUME_MOTION_BLUR_ENABLED).getBool()) {
        const std::string velocity = stringSetting(A_VOLUME_VELOCITY_ID);
        const std::string components[] = {stringSetting(A_VOLUME_VELOCITY_ID_X), stringSetting(A_VOLUME_VELOCITY_ID_Y),
                                          stringSetting(A_VOLUME_VELOCITY_ID_Z)};
        for (const openvdb::GridBase::Ptr& grid : *grids_) {
            if (!grid) continue;
            const std::string& name = grid->getName();
            const bool vectorGrid = isGridOfType(*grid, vec3GridType()) && name == velocity;
            const bool componentGrid = isGridOfType(*grid, floatGridType()) &&
                                       (name == components[0] || name == components[1] || name == components[2]);
            if (vectorGrid || componentGrid) {
                // One vector grid or the first matching component adds all three channels, and the
                // break keeps further component grids from adding more.
                count += 3;
                break;
            }
        }
    }

    // A volume with float grids has at least one channel, even when no setting names any of them.
    if (count == 0 && anyFloatGrid) count = 1;
    return count;
}

// Returns an empty string when the offsets fit the given channel count. Valid offsets run from 0
// to channels - 1, so with 5 channels an offset of 5 is reported; negative ones pass as absent.
std::string VdbImporter::offsetsProblem(int channels) const {
    // Indexed by slot, so the order must match the channel slot constants.
    static const char* const kNames[kChannelSlots] = {"scattering", "absorption", "emission",
                                                      "velocity x", "velocity y", "velocity z"};
    char text[160];
    for (int slot = 0; slot < kChannelSlots; ++slot) {
        if (offsets_[slot] >= channels) {
            std::snprintf(text, sizeof text, "the %s offset %d lies outside its %d float channel%s", kNames[slot],
                          offsets_[slot], channels, channels == 1 ? "" : "s");
            return text;
        }
    }
    // Each comparison adds 0 or 1. Offsets 2, 3, -1 give 2, which is reported, since velocity
    // needs all three axes or none.
    const int present = (offsets_[kVelocityX] >= 0) + (offsets_[kVelocityY] >= 0) + (offsets_[kVelocityZ] >= 0);
    if (present != 0 && present != 3) {
        std::snprintf(text, sizeof text, "its velocity offsets %d, %d, %d are neither all present nor all absent",
                      offsets_[kVelocityX], offsets_[kVelocityY], offsets_[kVelocityZ]);
        return text;
    }
    return {};
}

}  // namespace vdb
