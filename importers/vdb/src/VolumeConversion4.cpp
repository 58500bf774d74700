// The transform, resampling, tree conversion and storing of volumes of 4 float channels, and the one instance
// of their grid class.
#include "TreeConversion.h"
#include "VolumeStore.h"
#include "VolumeTransform.h"

template class openvdb::Grid<vdb::ChannelGrid<4>::TreeType>;
template class openvdb::tree::Tree<vdb::ChannelGrid<4>::TreeType::RootNodeType>;

namespace vdb {

template Veltra::Matrix<float> VdbImporter::computeVolumeTransform<4>(const ChannelGrid<4>::Ptr&,
                                                                       const openvdb::Coord&) const;
template bool VdbImporter::resampleToOrigin<4>(const ChannelGrid<4>::Ptr&) const;
template bool VdbImporter::convertTree<4>(const ChannelGrid<4>::TreeType::RootNodeType&,
                                           RefPtr<ConstRefArray<int>>&, RefPtr<ConstRefArray<float>>&) const;

template bool VdbImporter::storeVolume<4>(const ChannelGrid<4>::Ptr&);

}  // namespace vdb
