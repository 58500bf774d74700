// The grid assembly of volumes of 5 float channels.
#include "GridAssembly.h"

namespace vdb {

template AssembledGrid VdbImporter::assembleChannelGrids<5>();
template bool VdbImporter::importVolume<5>();
template void VdbImporter::loadChannelGrids<ChannelGrid<5>>(const ChannelGrid<5>::Ptr&);

}  // namespace vdb
