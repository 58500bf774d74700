// The transform, resampling, tree conversion and storing of volumes of 2 float channels, and the one instance
// of their grid class.
#include "TreeConversion.h"
#include "VolumeStore.h"
#include "VolumeTransform.h"

template class openvdb::Grid<vdb::ChannelGrid<2>::TreeType>;
template class openvdb::tree::Tree<vdb::ChannelGrid<2>::TreeType::RootNodeType>;

namespace vdb {

template Veltra::Matrix<float> VdbImporter::computeVolumeTransform<2>(const ChannelGrid<2>::Ptr&,
                                                                       const openvdb::Coord&) const;
template bool VdbImporter::resampleToOrigin<2>(const ChannelGrid<2>::Ptr&) const;
template bool VdbImporter::convertTree<2>(const ChannelGrid<2>::TreeType::RootNodeType&,
                                           RefPtr<ConstRefArray<int>>&, RefPtr<ConstRefArray<float>>&) const;

template bool VdbImporter::storeVolume<2>(const ChannelGrid<2>::Ptr&);

}  // namespace vdb
