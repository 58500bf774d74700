// The grid assembly of volumes of 6 float channels.
#include "GridAssembly.h"

namespace vdb {

template AssembledGrid VdbImporter::assembleChannelGrids<6>();
template bool VdbImporter::importVolume<6>();
template void VdbImporter::loadChannelGrids<ChannelGrid<6>>(const ChannelGrid<6>::Ptr&);

}  // namespace vdb
