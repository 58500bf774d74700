// The transform, resampling, tree conversion and storing of volumes of 1 float channel.
#include "TreeConversion.h"
#include "VolumeStore.h"
#include "VolumeTransform.h"

namespace vdb {

template Veltra::Matrix<float> VdbImporter::computeVolumeTransform<1>(const ChannelGrid<1>::Ptr&,
                                                                       const openvdb::Coord&) const;
template bool VdbImporter::resampleToOrigin<1>(const ChannelGrid<1>::Ptr&) const;
template bool VdbImporter::convertTree<1>(const ChannelGrid<1>::TreeType::RootNodeType&,
                                           RefPtr<ConstRefArray<int>>&, RefPtr<ConstRefArray<float>>&) const;

template bool VdbImporter::storeVolume<1>(const ChannelGrid<1>::Ptr&);

}  // namespace vdb
