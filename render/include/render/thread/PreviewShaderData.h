// What a render device needs to render one material or texture preview: the preview kernel's record with the
// image size and sample target, and the compiled shader tables of the previewed item.
#pragma once

#include "foundation/RefCounter.h"
#include "render/settings/KernelSettings.h"

namespace Veltra {

struct PreviewShaderData {
    PreviewKernelData kernelData;
    // The shader system's snapshot of the request's compiled tables, shared by reference.
    RefPtr<RefCounter> shaderData;
};

}  // namespace Veltra
