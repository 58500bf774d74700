// The load of a volume of one float channel: the float grid the settings name (or the file's first grid) is
// taken from the file as it is, a level set turned into a fog volume first, and stored as the volume.
#include <openvdb/tools/Count.h>
#include <openvdb/tools/LevelSetUtil.h>

#include "LogText.h"
#include "foundation/Log.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "vdb/LevelSetFog.h"
#include "vdb/VdbImporter.h"

namespace vdb {

using namespace Veltra;

namespace {

openvdb::FloatGrid::Ptr asFloatGrid(const openvdb::GridBase::Ptr& grid) {
    return grid ? openvdb::gridPtrCast<openvdb::FloatGrid>(grid) : nullptr;
}

}  // namespace

// On failure the caller's grid, the offsets and the maxima stay as they were, since all of them
// are written only once a float grid is found.
bool VdbImporter::loadSingleGrid(openvdb::FloatGrid::Ptr& grid) {
    if (grids_->empty()) {
        logError("There are no grids to load.");
        return false;
    }
    const std::string absorption = stringSetting(A_VOLUME_ABSORPTION_ID);
    const std::string scatter = stringSetting(A_VOLUME_SCATTER_ID);
    const std::string emission = stringSetting(A_VOLUME_EMISSION_ID);

    openvdb::FloatGrid::Ptr found;
    // File order decides, not the order of the settings: if the file holds "b" before "a", scatter
    // "a" and absorption "b" load "b".
    for (const openvdb::GridBase::Ptr& candidate : *grids_) {
        if (!candidate) continue;
        const std::string& name = candidate->getName();
        // A setting left empty would otherwise match a grid without a name.
        if (name.empty() || (name != absorption && name != scatter && name != emission)) continue;
        if (!candidate->isType<openvdb::FloatGrid>()) continue;
        found = asFloatGrid(findGrid(name));
        if (found) break;
        logErrorFmt("Could not load the grid \"%s\".", escapedForLog(name).c_str());
    }
    // The fallback tries the first entry alone; another grid type there becomes null in the cast
    // and fails the load.
    if (!found) {
        const openvdb::GridBase::Ptr& first = grids_->front();
        if (first) found = asFloatGrid(findGrid(first->getName()));
        if (!found) {
            logErrorFmt("Failed to load any grids from this VDB.");
            return false;
        }
    }

    // Converted in place before the maximum is taken below, so that it measures fog densities and
    // not distances.
    if (found->getGridClass() == openvdb::GRID_LEVEL_SET) levelSetToFogVolume(*found, isovalue_);
    grid = found;
    mergedGridNames_ = {found->getName()};
    // Scatter, absorption and emission all read channel 0, even when just one of them names this
    // grid.
    offsets_[kScatter] = 0;
    offsets_[kAbsorption] = 0;
    offsets_[kEmission] = 0;
    // Without an active value there is no maximum to measure, so 0 is reported.
    const float largest = found->tree().cbeginValueOn() ? openvdb::tools::minMax(found->tree(), true).max() : 0.0f;
    writeResourceFloat(A_VOLUME_ABSORPTION_MAX, largest);
    writeResourceFloat(A_VOLUME_SCATTER_MAX, largest);
    writeResourceFloat(A_VOLUME_EMISSION_MAX, largest);
    return true;
}

template <>
bool VdbImporter::importVolume<1>() {
    openvdb::FloatGrid::Ptr grid = openvdb::FloatGrid::create(0.0f);
    if (!loadSingleGrid(grid)) return false;
    return storeVolume<1>(grid);
}

}  // namespace vdb
