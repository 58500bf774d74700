// The grid assembly of volumes of 2 float channels.
#include "GridAssembly.h"

namespace vdb {

template AssembledGrid VdbImporter::assembleChannelGrids<2>();
template bool VdbImporter::importVolume<2>();
template void VdbImporter::loadChannelGrids<ChannelGrid<2>>(const ChannelGrid<2>::Ptr&);

}  // namespace vdb
