// Kept copies and ownership of a scripted pin description.
#include "nodetypes/graphs/ScriptedPinInfo.h"

#include <cstring>

namespace Veltra {

ScriptedPinInfo::~ScriptedPinInfo() {
    keptCopies.clear();
    if (ownsPinInfo) delete pinInfo;
    pinInfo = nullptr;
}

void* ScriptedPinInfo::keepCopy(const void* bytes, size_t length) {
    auto buffer = std::make_unique<unsigned char[]>(length);
    if (length > 0) std::memcpy(buffer.get(), bytes, length);
    void* kept = buffer.get();
    keptCopies.push_back(std::move(buffer));
    return kept;
}

}  // namespace Veltra
