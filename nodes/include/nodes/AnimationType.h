// How an animator maps sample numbers to its values. The values are stored in scene files and shared with
// the exported interface, whose public tree holds a copy of this file.
// Classic guard, not #pragma once: a source that sees both the copy and this file must define the type once.
#ifndef VELTRA_NODES_ANIMATION_TYPE_H
#define VELTRA_NODES_ANIMATION_TYPE_H

#include <cstdint>

namespace Veltra {

enum AnimationType : uint32_t {
    ANIMATION_LOOP = 1,
    ANIMATION_PINGPONG = 2,
    ANIMATION_ONCE = 3,
};

}  // namespace Veltra

#endif  // VELTRA_NODES_ANIMATION_TYPE_H
