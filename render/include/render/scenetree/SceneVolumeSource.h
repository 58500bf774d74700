// What the scene tree and the geometry compiler use of a shared volume source: the id that orders the
// volume map, the volume node's attributes and the entry's slot for the compiled volume.
#pragma once

#include <cstdint>

#include "foundation/RefCounter.h"

namespace Veltra {
class AttributeSet;
}

namespace scenetree {

class SceneVolumeSource : public RefCounter {
public:
    // Equal for sources that share one entry.
    virtual uint32_t id() const = 0;
    virtual const Veltra::AttributeSet* attributes() const = 0;
    // The compiled volume cached in the entry (none until the scene walk compiles one).
    virtual RefPtr<RefCounter>& compiledVolume() = 0;
};

}  // namespace scenetree
