// The snapshot fill: a ShaderSystemData shares the system's nine tables and records their stamps; the system
// copies a table before it writes it again, so a filled snapshot never changes.
#include "shaders/ShaderSystem.h"

namespace Veltra {

namespace {

template <typename T>
void share(SharedTableRef<T>& target, const VersionedTable<T>& table) {
    target.table = table.shared();
    target.stamp = table.stamp();
}

}  // namespace

void ShaderSystem::fillShaderSystemData(ShaderSystemData& data) {
    data.changeLevel = changeLevel_;
    data.usesDirt = usesDirt_;
    share(data.nodes, nodes_);
    share(data.materialInfos, materialInfos_);
    share(data.colors, colors_);
    share(data.floats, floats_);
    share(data.matrices, matrices_);
    share(data.gradients, gradients_);
    // The image table is never null in a snapshot; creating it leaves its stamp alone.
    images_.sharedOrEmpty();
    share(data.images, images_);
    share(data.imageLinks, imageLinks_);
    share(data.volumeMedia, volumeMedia_);
}

}  // namespace Veltra
