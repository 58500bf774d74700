// The grids of one to six float channels that a volume import builds: their value type by channel count C
// (float, Vec2s, Vec3s, then VecX<4..6>), component access by channel index, and the assembled grid of any
// channel count.
#pragma once

#include <openvdb/openvdb.h>

#include <variant>

#include "geometry/voxel/VdbGridInstances.h"
#include "vdb/VecX.h"

namespace vdb {

template <int C>
struct ChannelValueOf {
    using type = VecX<C, float>;
};
template <>
struct ChannelValueOf<1> {
    using type = float;
};
template <>
struct ChannelValueOf<2> {
    using type = openvdb::Vec2s;
};
template <>
struct ChannelValueOf<3> {
    using type = openvdb::Vec3s;
};

template <int C>
using ChannelValue = typename ChannelValueOf<C>::type;
// OpenVDB's standard tree over the channel value; FloatGrid for C = 1, Vec3SGrid for C = 3.
template <int C>
using ChannelGrid = openvdb::Grid<typename openvdb::tree::Tree4<ChannelValue<C>, 5, 4, 3>::Type>;

// The channel count of a channel value type.
template <typename V>
inline constexpr int channelsOf = V::size;
template <>
inline constexpr int channelsOf<float> = 1;

// Channel k of a value (the value itself for a single float).
template <typename V>
float& channel(V& value, int k) {
    return value[k];
}
template <typename V>
float channel(const V& value, int k) {
    return value[k];
}
inline float& channel(float& value, int) { return value; }
inline float channel(const float& value, int) { return value; }

// A grid of C channels, held at variant index C; empty (index 0) when nothing could be assembled.
using AssembledGrid = std::variant<std::monostate, ChannelGrid<1>::Ptr, ChannelGrid<2>::Ptr, ChannelGrid<3>::Ptr,
                                   ChannelGrid<4>::Ptr, ChannelGrid<5>::Ptr, ChannelGrid<6>::Ptr>;

}  // namespace vdb

// Each grid class is instantiated once: the Vec2s grid in src/VolumeConversion2.cpp, those of four to six
// channels as VecX.h says, the float and Vec3s grids in the geometry library (VdbGridInstances.h).
extern template class openvdb::Grid<vdb::ChannelGrid<2>::TreeType>;
extern template class openvdb::tree::Tree<vdb::ChannelGrid<2>::TreeType::RootNodeType>;
