// VecX<N, float>: a value of N floats (N = 4 to 6), the voxel value of an OpenVDB grid that holds more channels
// than OpenVDB's own vector types. Besides the value itself this header gives OpenVDB what its tree, accessor,
// union, resampling, background change and pruning code ask of a value type. No grid of it is registered with
// OpenVDB or written to a file.
#pragma once

#include <openvdb/openvdb.h>

#include <cmath>
#include <cstddef>
#include <ostream>

namespace vdb {

template <int N, typename T = float>
struct VecX {
    static_assert(N >= 4 && N <= 6, "VecX holds four to six components");

    T v[N] = {};

    static constexpr int size = N;

    VecX() = default;

    T& operator[](int k) { return v[k]; }
    const T& operator[](int k) const { return v[k]; }

    // Exact, component by component: -0.0 equals 0.0, a NaN equals nothing.
    friend bool operator==(const VecX& a, const VecX& b) {
        for (int k = 0; k < N; ++k) {
            if (!(a.v[k] == b.v[k])) return false;
        }
        return true;
    }
    friend bool operator!=(const VecX& a, const VecX& b) { return !(a == b); }

    // The first component of 0 to N - 2 in which the two differ decides, else component N - 1.
    friend bool operator<(const VecX& a, const VecX& b) {
        for (int k = 0; k < N - 1; ++k) {
            if (!(a.v[k] == b.v[k])) return a.v[k] < b.v[k];
        }
        return a.v[N - 1] < b.v[N - 1];
    }
    friend bool operator>(const VecX& a, const VecX& b) { return b < a; }

    friend VecX operator-(const VecX& a) {
        VecX r;
        for (int k = 0; k < N; ++k) r.v[k] = -a.v[k];
        return r;
    }
    friend VecX operator+(const VecX& a, const VecX& b) {
        VecX r;
        for (int k = 0; k < N; ++k) r.v[k] = a.v[k] + b.v[k];
        return r;
    }
    // The scalar added to every component (OpenVDB's grid turns its pruning tolerance into a value so).
    friend VecX operator+(const VecX& a, T s) {
        VecX r;
        for (int k = 0; k < N; ++k) r.v[k] = a.v[k] + s;
        return r;
    }
    friend VecX operator-(const VecX& a, const VecX& b) {
        VecX r;
        for (int k = 0; k < N; ++k) r.v[k] = a.v[k] - b.v[k];
        return r;
    }

    friend std::ostream& operator<<(std::ostream& out, const VecX& a) {
        out << '[';
        for (int k = 0; k < N; ++k) out << (k == 0 ? "" : ", ") << a.v[k];
        return out << ']';
    }
};

template <int N, typename T>
VecX<N, T> abs(const VecX<N, T>& a) {
    VecX<N, T> r;
    for (int k = 0; k < N; ++k) r.v[k] = std::abs(a.v[k]);
    return r;
}

// Approximately equal when every component of the difference is within the same component of the tolerance.
template <int N, typename T>
bool isApproxEqual(const VecX<N, T>& a, const VecX<N, T>& b, const VecX<N, T>& tolerance) {
    for (int k = 0; k < N; ++k) {
        if (std::abs(a.v[k] - b.v[k]) > tolerance.v[k]) return false;
    }
    return true;
}

// Grids of N float channels on OpenVDB's standard tree.
template <int N>
using VecXTree = typename openvdb::tree::Tree4<VecX<N, float>, 5, 4, 3>::Type;
template <int N>
using VecXGrid = openvdb::Grid<VecXTree<N>>;

}  // namespace vdb

namespace openvdb {
OPENVDB_USE_VERSION_NAMESPACE
namespace OPENVDB_VERSION_NAME {

#define VELTRA_VECX_OPENVDB_TRAITS(N)                                                                             \
    template <>                                                                                                    \
    inline vdb::VecX<N, float> zeroVal<vdb::VecX<N, float>>() {                                                    \
        return vdb::VecX<N, float>();                                                                              \
    }                                                                                                              \
    namespace math {                                                                                               \
    inline vdb::VecX<N, float> Abs(const vdb::VecX<N, float>& a) { return vdb::abs(a); }                           \
    template <>                                                                                                    \
    inline bool isApproxEqual<vdb::VecX<N, float>>(const vdb::VecX<N, float>& a, const vdb::VecX<N, float>& b,     \
                                                   const vdb::VecX<N, float>& tolerance) {                         \
        return vdb::isApproxEqual(a, b, tolerance);                                                                \
    }                                                                                                              \
    template <>                                                                                                    \
    inline bool isApproxEqual<vdb::VecX<N, float>>(const vdb::VecX<N, float>& a, const vdb::VecX<N, float>& b) {   \
        return vdb::isApproxEqual(a, b, vdb::VecX<N, float>());                                                    \
    }                                                                                                              \
    template <>                                                                                                    \
    inline bool isExactlyEqual<vdb::VecX<N, float>, vdb::VecX<N, float>>(const vdb::VecX<N, float>& a,             \
                                                                         const vdb::VecX<N, float>& b) {           \
        return a == b;                                                                                             \
    }                                                                                                              \
    }

VELTRA_VECX_OPENVDB_TRAITS(4)
VELTRA_VECX_OPENVDB_TRAITS(5)
VELTRA_VECX_OPENVDB_TRAITS(6)

#undef VELTRA_VECX_OPENVDB_TRAITS

}  // namespace OPENVDB_VERSION_NAME
}  // namespace openvdb

// The grids of four to six channels are instantiated once, in the volume conversion of their channel count
// (src/VolumeConversion<N>.cpp of the importer): a grid's virtual interface (its file input and output, printing, pruning and
// the rest of its tree's operations) is costly to compile, and every other file that makes or fills such a grid
// calls that one instance.
extern template class openvdb::Grid<vdb::VecXTree<4>>;
extern template class openvdb::tree::Tree<vdb::VecXTree<4>::RootNodeType>;
extern template class openvdb::Grid<vdb::VecXTree<5>>;
extern template class openvdb::tree::Tree<vdb::VecXTree<5>::RootNodeType>;
extern template class openvdb::Grid<vdb::VecXTree<6>>;
extern template class openvdb::tree::Tree<vdb::VecXTree<6>::RootNodeType>;
