// The compile of one volume from its voxel source's attributes, and the cache of compiled volumes in the
// shared volume sources.
#include "geometry/Volume.h"

#include <algorithm>
#include <span>
#include <string>

#include "CompilerTableWrites.h"
#include "LargeTables.h"
#include "foundation/HalfFloat.h"
#include "foundation/Log.h"
#include "geometry/voxel/FlattenedVoxelGridCheck.h"
#include "geometry/voxel/VoxelChannelLayout.h"
#include "nodes/Attribute.h"

namespace geometry {

using namespace Veltra;

namespace {

// The stride every read of the kernels stays within: the layout's float count, widened to one more than its
// largest present offset (a layout whose offsets reach past its float count would read the next voxel).
unsigned voxelReadStride(VoxelChannelLayout layout) {
    unsigned stride = layout.floatCount();
    for (int channel = 0; channel < VoxelChannelLayout::kChannelCount; ++channel)
        if (layout.word() & (1u << channel)) stride = std::max(stride, unsigned(layout.offset(channel)) + 1);
    return stride;
}

// Drops a table that a snapshot still holds (it becomes null), then stamps it with the volume's version.
template <typename T>
void releaseIfShared(VersionedTable<T>& table, uint64_t version) {
    bool shared;
    {
        const RefPtr<RefVector<T>> held = table.shared();
        shared = held && held->refCount() > 2;
    }
    if (shared) table.release(version);
}

template <typename T>
void copyArray(std::span<const T> source, RefVector<T>& target) {
    target.clear();
    detail::reserveLarge(target, source.size());
    target.resize(source.size());
    copyElements(source.data(), source.size(), target.data());
}

}  // namespace

Volume::Volume() : leaves("volume_leaves_tex", &version), nodes("volume_nodes_tex", &version) {}

bool Volume::compile(scenetree::SceneVolumeSource& source) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    ++version;
    releaseIfShared(leaves, version);
    releaseIfShared(nodes, version);

    // A refused compile keeps no voxel data of an earlier one.
    const auto refuse = [this] {
        voxelCount = 0;
        leaves.release(version);
        nodes.release(version);
        return false;
    };
    const AttributeSet* attributes = source.attributes();
    if (!attributes) {
        logError("Volume %u has no voxel attributes and is left out.", source.id());
        return refuse();
    }
    const Vec3<float> extent = attributes->attribute(A_VOLUME_RESOLUTION).getFloat3();
    bounds = {{0.0f, 0.0f, 0.0f}, {extent.x, extent.y, extent.z}};
    const Vec3<int> size = attributes->attribute(A_VOLUME_RESOLUTION).getInt3();
    resolution[0] = size.x, resolution[1] = size.y, resolution[2] = size.z;
    const int32_t scatter = attributes->attribute(A_VOLUME_SCATTER_OFFSET).getInt();
    const int32_t absorption = attributes->attribute(A_VOLUME_ABSORPTION_OFFSET).getInt();
    const int32_t emission = attributes->attribute(A_VOLUME_EMISSION_OFFSET).getInt();
    const int32_t velocityX = attributes->attribute(A_VOLUME_VELOCITY_OFFSET_X).getInt();
    const int32_t velocityY = attributes->attribute(A_VOLUME_VELOCITY_OFFSET_Y).getInt();
    const int32_t velocityZ = attributes->attribute(A_VOLUME_VELOCITY_OFFSET_Z).getInt();
    absorptionScale = floatToHalf(attributes->attribute(A_VOLUME_ABSORPTION_SCALE).getFloat());
    scatteringScale = floatToHalf(attributes->attribute(A_VOLUME_SCATTER_SCALE).getFloat());
    emissionScale = floatToHalf(attributes->attribute(A_VOLUME_EMISSION_SCALE).getFloat());
    velocityScale = floatToHalf(attributes->attribute(A_VOLUME_VELOCITY_SCALE).getFloat());
    channelLayout = encodeVolumeChannelLayout(scatter, absorption, emission, velocityX, velocityY, velocityZ);

    const RefPtr<ConstRefArray<float>> leafArray = attributes->attribute(A_VOLUME_LEAVES).getFloatArray();
    const RefPtr<ConstRefArray<int>> nodeArray = attributes->attribute(A_VOLUME_NODES).getIntArray();

    if (size.x <= 0 || size.y <= 0 || size.z <= 0) {
        logError("This source has an invalid resolution!");
        return refuse();
    }
    const uint64_t count = uint64_t(size.x) * uint64_t(size.y) * uint64_t(size.z);
    if (count > kMaxVoxelCount) {
        logError("Volume %u is left out: its resolution %d x %d x %d has %llu voxels, more than %llu.", source.id(),
                 size.x, size.y, size.z, static_cast<unsigned long long>(count),
                 static_cast<unsigned long long>(kMaxVoxelCount));
        return refuse();
    }

    const std::span<const float> leafFloats =
        leafArray ? std::span<const float>(leafArray->data(), leafArray->size()) : std::span<const float>();
    // Node words are read as the unsigned words they were written as.
    const std::span<const uint32_t> nodeWords =
        nodeArray ? std::span<const uint32_t>(reinterpret_cast<const uint32_t*>(nodeArray->data()), nodeArray->size())
                  : std::span<const uint32_t>();
    const std::string error =
        checkFlattenedVoxelGrid(nodeWords, leafFloats.size(), voxelReadStride(VoxelChannelLayout(channelLayout)));
    if (!error.empty()) {
        logError("Volume %u has a malformed voxel grid and is left out: %s.", source.id(), error.c_str());
        return refuse();
    }
    voxelCount = count;

    copyArray(leafFloats, leaves.writable());
    copyArray(nodeWords, nodes.writable());
    return true;
}

RefPtr<Volume> getOrCompileVolume(const bool* /*cancelFlag*/, scenetree::SceneVolumeSource& source) {
    RefPtr<RefCounter>& cached = source.compiledVolume();
    if (cached) return static_cast<Volume*>(cached.get());
    RefPtr<Volume> volume = makeRef<Volume>();
    cached = volume;
    if (!volume->compile(source)) {
        source.compiledVolume().reset();
        return nullptr;
    }
    return volume;
}

}  // namespace geometry
