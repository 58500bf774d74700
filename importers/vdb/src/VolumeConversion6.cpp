// The transform, resampling and tree conversion of volumes of 6 float channels.
#include "TreeConversion.h"
#include "VolumeTransform.h"

namespace vdb {

template Veltra::Matrix<float> VdbImporter::computeVolumeTransform<6>(const ChannelGrid<6>::Ptr&,
                                                                       const openvdb::Coord&) const;
template void VdbImporter::resampleToOrigin<6>(const ChannelGrid<6>::Ptr&) const;
template bool VdbImporter::convertTree<6>(const ChannelGrid<6>::TreeType::RootNodeType&, RefVector<unsigned int>&,
                                           RefVector<float>&) const;

}  // namespace vdb
