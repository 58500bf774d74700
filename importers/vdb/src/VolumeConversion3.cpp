// The transform, resampling, tree conversion and storing of volumes of 3 float channels.
#include "TreeConversion.h"
#include "VolumeStore.h"
#include "VolumeTransform.h"

namespace vdb {

template Veltra::Matrix<float> VdbImporter::computeVolumeTransform<3>(const ChannelGrid<3>::Ptr&,
                                                                       const openvdb::Coord&) const;
template bool VdbImporter::resampleToOrigin<3>(const ChannelGrid<3>::Ptr&) const;
template bool VdbImporter::convertTree<3>(const ChannelGrid<3>::TreeType::RootNodeType&,
                                           RefPtr<ConstRefArray<int>>&, RefPtr<ConstRefArray<float>>&) const;

template bool VdbImporter::storeVolume<3>(const ChannelGrid<3>::Ptr&);

}  // namespace vdb
