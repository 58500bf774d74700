// The geometry archive graph and its creator.
#include "nodetypes/graphs/GeometryArchive.h"

#include "nodetypes/descriptions/GraphTypes.h"

namespace Veltra {

GeometryArchive::GeometryArchive(NodeItemOwner* owner, const std::string& name, Vec2<float> position)
    : NodeGraph(geometryArchiveGraphInfo(), owner, name, position) {}

GeometryArchive::~GeometryArchive() = default;

NodeItem* GeometryArchive::create(const NodeGraphInfo& /*info*/, NodeItemOwner* owner, const char* name,
                                  bool /*interactive*/, Vec2<float> position) {
    return new GeometryArchive(owner, name != nullptr ? name : "", position);
}

}  // namespace Veltra
