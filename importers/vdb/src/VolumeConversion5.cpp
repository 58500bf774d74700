// The transform, resampling, tree conversion and storing of volumes of 5 float channels, and the one instance
// of their grid class.
#include "TreeConversion.h"
#include "VolumeStore.h"
#include "VolumeTransform.h"

template class openvdb::Grid<vdb::ChannelGrid<5>::TreeType>;
template class openvdb::tree::Tree<vdb::ChannelGrid<5>::TreeType::RootNodeType>;

namespace vdb {

template Veltra::Matrix<float> VdbImporter::computeVolumeTransform<5>(const ChannelGrid<5>::Ptr&,
                                                                       const openvdb::Coord&) const;
template bool VdbImporter::resampleToOrigin<5>(const ChannelGrid<5>::Ptr&) const;
template bool VdbImporter::convertTree<5>(const ChannelGrid<5>::TreeType::RootNodeType&,
                                           RefPtr<ConstRefArray<int>>&, RefPtr<ConstRefArray<float>>&) const;

template bool VdbImporter::storeVolume<5>(const ChannelGrid<5>::Ptr&);

}  // namespace vdb
