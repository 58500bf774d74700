// The transform, resampling, tree conversion and storing of volumes of 6 float channels, and the one instance
// of their grid class.
#include "TreeConversion.h"
#include "VolumeStore.h"
#include "VolumeTransform.h"

template class openvdb::Grid<vdb::ChannelGrid<6>::TreeType>;
template class openvdb::tree::Tree<vdb::ChannelGrid<6>::TreeType::RootNodeType>;

namespace vdb {

template Veltra::Matrix<float> VdbImporter::computeVolumeTransform<6>(const ChannelGrid<6>::Ptr&,
                                                                       const openvdb::Coord&) const;
template bool VdbImporter::resampleToOrigin<6>(const ChannelGrid<6>::Ptr&) const;
template bool VdbImporter::convertTree<6>(const ChannelGrid<6>::TreeType::RootNodeType&,
                                           RefPtr<ConstRefArray<int>>&, RefPtr<ConstRefArray<float>>&) const;

template bool VdbImporter::storeVolume<6>(const ChannelGrid<6>::Ptr&);

}  // namespace vdb
