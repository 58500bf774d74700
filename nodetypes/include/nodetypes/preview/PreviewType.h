// The shapes a material preview is rendered on; their numbers are shared with the exported API and scripting.
// Classic guard, not #pragma once: the exported API's public tree holds a copy of this file, and a source
// that sees both the copy and this file must define its types once.
#ifndef VELTRA_NODETYPES_PREVIEW_PREVIEW_TYPE_H
#define VELTRA_NODETYPES_PREVIEW_PREVIEW_TYPE_H

#include <cstdint>

namespace Veltra {

enum class PreviewType : int32_t { PLANE = 1, SPHERE = 2, PLANE_WITH_ALPHA = 3 };

}  // namespace Veltra

#endif  // VELTRA_NODETYPES_PREVIEW_PREVIEW_TYPE_H
