// What the codes of a texture context name: the scene slots that hold plain device memory, and the codes
// below the image pointer table that name an entry of the data texture table.
#pragma once

#include <cstdint>

#include "devices/CudaTextureContexts.h"

namespace Veltra::texturecodes {

// Slots read from plain device memory in texture mode 2, so a context switch leaves them alone.
inline bool isPlainMemorySlot(uint32_t slot) { return slot == 1 || slot == 2 || slot == 4 || slot == 5 || slot == 18; }
inline bool namesReference(uint16_t code) { return code < imagePointerTableBase; }

}  // namespace Veltra::texturecodes
