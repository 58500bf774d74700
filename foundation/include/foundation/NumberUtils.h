// Small number helpers of the module interface.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Veltra {

// The eight bytes in front of the mask are not read here.
struct NetInterfaceInfo {
    uint8_t reserved[8] = {};
    uint32_t netmask = 0;  // first octet in the most significant byte
};

void reverseByteOrder(void* bytes, size_t count);
// Zero bits below the lowest set bit; 32 for 0.
int countTrailingZeros(uint32_t x);
// Number of host addresses a network mask leaves.
int64_t maxHosts(const NetInterfaceInfo& info);

}  // namespace Veltra
