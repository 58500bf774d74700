// The grid assembly of volumes of 3 float channels.
#include "GridAssembly.h"

namespace vdb {

template AssembledGrid VdbImporter::assembleChannelGrids<3>();
template bool VdbImporter::importVolume<3>();
template void VdbImporter::loadChannelGrids<ChannelGrid<3>>(const ChannelGrid<3>::Ptr&);

}  // namespace vdb
