// What a node or graph userdata holds: the item's address and the id the item had when it was pushed, so
// that an item made later at the same address does not make the handle alive again.
#pragma once

#include <cstdint>

namespace Veltra {

class ApiItem;

struct ItemHandleData {
    ApiItem* item;
    uint32_t itemId;
};

}  // namespace Veltra
