// Told by the object layer compiler when the baking group of an object layer index changed, because the
// baking visibility of the geometry that uses the index depends on it.
#pragma once

#include <cstdint>

namespace Veltra {

class ObjectLayerObserver {
public:
    virtual void bakingGroupChanged(uint32_t objectLayerIndex, int32_t bakingGroupId) = 0;

protected:
    ~ObjectLayerObserver() = default;
};

}  // namespace Veltra
