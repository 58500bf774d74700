// The channel types of the info passes, by pass id and by info channel.
#include "devices/KernelParamsLayout.h"

#include <iterator>

namespace Veltra {
namespace {

// Indexed by pass id - 1000, which is also the info channel index.
constexpr uint32_t channelTypes[] = {
    5, 5, 6, 4, 1, 2, 5, 3, 5, 1, 3, 5, 1, 3, 1, 5, 4, 1, 4, 4, 1, 1, 1, 1, 2,
};
constexpr uint32_t infoPassOffset = 1000;

}  // namespace

uint32_t infoChannelType(uint32_t channel) {
    return channel < std::size(channelTypes) ? channelTypes[channel] : 1;
}

uint32_t infoPassChannelType(uint32_t passId) {
    if (passId < infoPassOffset) return 0;
    return infoChannelType(passId - infoPassOffset);
}

}  // namespace Veltra
