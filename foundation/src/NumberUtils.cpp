#include "foundation/NumberUtils.h"

#include <algorithm>
#include <bit>

namespace Veltra {

void reverseByteOrder(void* bytes, size_t count) {
    auto* p = static_cast<unsigned char*>(bytes);
    std::reverse(p, p + count);
}

int countTrailingZeros(uint32_t x) { return std::countr_zero(x); }

int64_t maxHosts(const NetInterfaceInfo& info) {
    const int t = countTrailingZeros(info.netmask);
    if (t == 0) return 1;
    if (t == 1) return 2;
    return (int64_t{1} << t) - 2;
}

}  // namespace Veltra
