// The grid assembly of volumes of 4 float channels.
#include "GridAssembly.h"

namespace vdb {

template AssembledGrid VdbImporter::assembleChannelGrids<4>();
template bool VdbImporter::importVolume<4>();
template void VdbImporter::loadChannelGrids<ChannelGrid<4>>(const ChannelGrid<4>::Ptr&);

}  // namespace vdb
