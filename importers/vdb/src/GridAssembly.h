// The multi-channel grid assembly of a volume import: the float grids named for scattering, absorption and
// emission and the velocity (one Vec3s grid, or three float component grids) merge one after the other into one
// grid of C float channels, each taking the next free channel. Included only by the translation unit of each C,
// which instantiates VdbImporter::assembleChannelGrids<C>.
#pragma once

#include <openvdb/tools/Count.h>
#include <openvdb/tools/LevelSetUtil.h>
#include <openvdb/tools/ValueTransformer.h>

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

#include "LogText.h"
#include "foundation/Log.h"
#include "vdb/LevelSetFog.h"
#include "vdb/MergeOps.h"
#include "vdb/VdbImporter.h"

namespace vdb {

namespace assembly {

// The largest active value of a float tree, voxels and tiles alike; 0 when it has no active value.
inline float largestActiveValue(const openvdb::FloatTree& tree) {
    if (!tree.cbeginValueOn()) return 0.0f;
    return openvdb::tools::minMax(tree, true).max();
}

// The transform rule of the assembly: the first merged grid gives the assembled grid its transform; a later grid
// with another transform is left out.
template <typename GridT>
bool takeTransform(const openvdb::GridBase& source, GridT& grid, int32_t counter, const std::string& name) {
    if (counter == 0) {
        grid.setTransform(source.transform().copy());
        return true;
    }
    if (grid.transform() == source.transform()) return true;
    logErrorFmt("grid '%s' has a different transform than the grids before it", escapedForLog(name).c_str());
    return false;
}

// Whether channels counter to counter + width - 1 exist in a value of C channels; the channel count of the
// settings guarantees it, a caller passing a smaller grid is refused.
template <typename GridT>
bool channelsFit(int32_t counter, int width, const std::string& name) {
    constexpr int kChannels = channelsOf<typename GridT::ValueType>;
    if (counter + width <= kChannels) return true;
    logErrorFmt("grid '%s' does not fit into the %d channels of the volume", escapedForLog(name).c_str(), kChannels);
    return false;
}

// The active tiles of the source, which the leaf merge does not visit, written into the matching tiles of the
// assembled tree: channels first to first + width - 1 take the tile's value.
template <typename GridT, typename SourceTreeT, typename WriteFn>
void mergeActiveTiles(GridT& grid, const SourceTreeT& source, bool startFromZero, WriteFn write) {
    using ValueT = typename GridT::ValueType;
    typename GridT::Accessor accessor(grid.tree());
    for (auto tile = source.cbeginValueOn(); tile; ++tile) {
        if (tile.isVoxelValue()) continue;
        const openvdb::Coord origin = tile.getCoord();
        ValueT value = startFromZero ? openvdb::zeroVal<ValueT>() : accessor.getValue(origin);
        write(value, *tile);
        accessor.addTile(tile.getLevel(), origin, value, true);
    }
}

// The grid of D channels that keeps channel k of the source as channel newIndex[k] (dropped when negative).
template <int D, typename GridT, size_t C>
typename ChannelGrid<D>::Ptr copyChannels(const GridT& source, const std::array<int, C>& newIndex) {
    using DstValue = ChannelValue<D>;
    auto copy = ChannelGrid<D>::create(openvdb::zeroVal<DstValue>());
    copy->setTransform(source.transform().copy());
    copy->insertMeta(source);
    typename ChannelGrid<D>::Accessor accessor(copy->tree());
    for (auto value = source.tree().cbeginValueOn(); value; ++value) {
        DstValue kept = openvdb::zeroVal<DstValue>();
        for (size_t k = 0; k < C; ++k) {
            if (newIndex[k] >= 0) channel(kept, newIndex[k]) = channel(*value, static_cast<int>(k));
        }
        if (value.isVoxelValue()) {
            accessor.setValueOn(value.getCoord(), kept);
        } else {
            accessor.addTile(value.getLevel(), value.getCoord(), kept, true);
        }
    }
    return copy;
}

}  // namespace assembly

template <typename GridT>
float VdbImporter::loadFloatChannel(const std::string& name, int32_t& offset, int32_t& counter, GridT& grid) {
    offset = -1;
    if (name.empty()) return 0.0f;
    const openvdb::GridBase::Ptr found = findGrid(name);
    if (!found) return 0.0f;
    const openvdb::FloatGrid::Ptr source = openvdb::gridPtrCast<openvdb::FloatGrid>(found);
    if (!source) {
        logErrorFmt("grid '%s' is not a float grid", escapedForLog(name).c_str());
        return 0.0f;
    }
    if (source->getGridClass() == openvdb::GRID_LEVEL_SET) levelSetToFogVolume(*source, isovalue_);
    if (!assembly::channelsFit<GridT>(counter, 1, name)) return 0.0f;
    if (!assembly::takeTransform(*source, grid, counter, name)) return 0.0f;

    const float largest = assembly::largestActiveValue(source->tree());
    assembly::uniteTopologies(grid, source->tree());

    const auto k = static_cast<uint8_t>(counter & 0xff);
    assembly::MergeOp<GridT> merge(k, grid.tree());
    openvdb::tools::foreach(source->tree().cbeginLeaf(), merge, /*threaded=*/true, /*shareOp=*/false);
    assembly::mergeActiveTiles(grid, source->tree(), k == 0,
                               [k](typename GridT::ValueType& value, float tile) { channel(value, k) = tile; });

    offset = counter;
    ++counter;
    mergedGridNames_.push_back(name);
    return largest;
}

template <typename GridT>
void VdbImporter::loadVelocityChannels(const std::string& name, int32_t& offsetX, int32_t& offsetY, int32_t& offsetZ,
                                       int32_t& counter, GridT& grid) {
    offsetX = offsetY = offsetZ = -1;
    if (name.empty()) return;
    const openvdb::GridBase::Ptr found = findGrid(name);
    if (!found) return;
    const openvdb::Vec3SGrid::Ptr source = openvdb::gridPtrCast<openvdb::Vec3SGrid>(found);
    if (!source) {
        logErrorFmt("grid '%s' is not float3 grid", escapedForLog(name).c_str());
        return;
    }
    if (source->getGridClass() == openvdb::GRID_LEVEL_SET) {
        logErrorFmt("grid '%s' is a float3 level set. don't know what to do with it.", escapedForLog(name).c_str());
        return;
    }
    if (!assembly::channelsFit<GridT>(counter, 3, name)) return;
    // A grid of fewer than three channels never takes a velocity (channelsFit refuses it); its instance has no
    // merge, so the compiler sees no write past its value.
    if constexpr (channelsOf<typename GridT::ValueType> >= 3) {
        if (!assembly::takeTransform(*source, grid, counter, name)) return;

        assembly::uniteTopologies(grid, source->tree());

        const auto k = static_cast<uint8_t>(counter & 0xff);
        assembly::MergeVelocityOp<GridT> merge(k, grid.tree());
        openvdb::tools::foreach(source->tree().cbeginLeaf(), merge, /*threaded=*/true, /*shareOp=*/false);
        assembly::mergeActiveTiles(grid, source->tree(), false,
                                   [k](typename GridT::ValueType& value, const openvdb::Vec3s& tile) {
                                       for (int c = 0; c < 3; ++c) channel(value, k + c) = tile[c];
                                   });

        offsetX = counter;
        offsetY = counter + 1;
        offsetZ = counter + 2;
        counter += 3;
        mergedGridNames_.push_back(name);
    }
}

template <typename GridT>
void VdbImporter::loadChannelGrids(const typename GridT::Ptr& gridPtr) {
    GridT& grid = *gridPtr;
    const std::string scatter = stringSetting(Veltra::A_VOLUME_SCATTER_ID);
    const std::string absorption = stringSetting(Veltra::A_VOLUME_ABSORPTION_ID);
    const std::string emission = stringSetting(Veltra::A_VOLUME_EMISSION_ID);
    const std::string velocity = stringSetting(Veltra::A_VOLUME_VELOCITY_ID);
    const std::string velocityX = stringSetting(Veltra::A_VOLUME_VELOCITY_ID_X);
    const std::string velocityY = stringSetting(Veltra::A_VOLUME_VELOCITY_ID_Y);
    const std::string velocityZ = stringSetting(Veltra::A_VOLUME_VELOCITY_ID_Z);
    int32_t counter = 0;

    writeResourceFloat(Veltra::A_VOLUME_SCATTER_MAX, loadFloatChannel(scatter, offsets_[kScatter], counter, grid));

    if (absorption == scatter && offsets_[kScatter] >= 0) {
        offsets_[kAbsorption] = offsets_[kScatter];
        writeResourceFloat(Veltra::A_VOLUME_ABSORPTION_MAX, resourceFloat(Veltra::A_VOLUME_SCATTER_MAX));
    } else {
        writeResourceFloat(Veltra::A_VOLUME_ABSORPTION_MAX,
                           loadFloatChannel(absorption, offsets_[kAbsorption], counter, grid));
    }

    if (emission == scatter && offsets_[kScatter] >= 0) {
        offsets_[kEmission] = offsets_[kScatter];
        writeResourceFloat(Veltra::A_VOLUME_EMISSION_MAX, resourceFloat(Veltra::A_VOLUME_SCATTER_MAX));
    } else if (emission == absorption && offsets_[kAbsorption] >= 0) {
        offsets_[kEmission] = offsets_[kAbsorption];
        writeResourceFloat(Veltra::A_VOLUME_EMISSION_MAX, resourceFloat(Veltra::A_VOLUME_ABSORPTION_MAX));
    } else {
        writeResourceFloat(Veltra::A_VOLUME_EMISSION_MAX,
                           loadFloatChannel(emission, offsets_[kEmission], counter, grid));
    }

    if (!settings_.attribute(Veltra::A_VOLUME_MOTION_BLUR_ENABLED).getBool()) return;

    int32_t& x = offsets_[kVelocityX];
    int32_t& y = offsets_[kVelocityY];
    int32_t& z = offsets_[kVelocityZ];
    loadVelocityChannels(velocity, x, y, z, counter, grid);
    if (x < 0 && y < 0 && z < 0) {
        loadFloatChannel(velocityX, x, counter, grid);
        loadFloatChannel(velocityY, y, counter, grid);
        loadFloatChannel(velocityZ, z, counter, grid);
    }
    if (x >= 0 && y >= 0 && z >= 0) return;
    if (x >= 0 || y >= 0 || z >= 0) logError("could not load all velocity component grids");
    x = y = z = -1;
}

template <typename GridT>
AssembledGrid VdbImporter::compactChannels(const typename GridT::Ptr& grid) {
    constexpr int kChannels = channelsOf<typename GridT::ValueType>;
    std::array<bool, kChannels> named{};
    for (const int32_t offset : offsets_) {
        if (offset >= 0 && offset < kChannels) named[offset] = true;
    }
    std::array<int, kChannels> newIndex;
    int kept = 0;
    for (int k = 0; k < kChannels; ++k) newIndex[k] = named[k] ? kept++ : -1;
    if (kept == 0) {
        logError("no grid of the file could be loaded");
        return {};
    }
    for (int32_t& offset : offsets_) {
        if (offset >= 0) offset = offset < kChannels ? newIndex[offset] : -1;
    }
    if (kept == kChannels) return AssembledGrid(std::in_place_index<kChannels>, grid);

    AssembledGrid result;
    [&]<int... D>(std::integer_sequence<int, D...>) {
        ((D + 1 == kept ? (void)(result = AssembledGrid(std::in_place_index<D + 1>,
                                                        assembly::copyChannels<D + 1>(*grid, newIndex)))
                        : (void)0),
         ...);
    }(std::make_integer_sequence<int, kChannels - 1>{});
    return result;
}

// The assembled grid of C' channels (the assembly drops the channels no offset names) to storeVolume<C'>.
inline bool storeAssembledVolume(VdbImporter& importer, const AssembledGrid& assembled) {
    return std::visit(
        [&importer](const auto& grid) -> bool {
            using Held = std::decay_t<decltype(grid)>;
            if constexpr (std::is_same_v<Held, std::monostate>) {
                return false;
            } else {
                constexpr int kChannels = channelsOf<typename Held::element_type::ValueType>;
                return importer.storeVolume<kChannels>(grid);
            }
        },
        assembled);
}

template <int C>
bool VdbImporter::importVolume() {
    return storeAssembledVolume(*this, assembleChannelGrids<C>());
}

template <int C>
AssembledGrid VdbImporter::assembleChannelGrids() {
    static_assert(C >= 2 && C <= 6, "the multi-channel assembly builds grids of two to six channels");
    const typename ChannelGrid<C>::Ptr grid = ChannelGrid<C>::create(openvdb::zeroVal<ChannelValue<C>>());
    loadChannelGrids<ChannelGrid<C>>(grid);
    return compactChannels<ChannelGrid<C>>(grid);
}

}  // namespace vdb
