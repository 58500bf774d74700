// Length-framed write and read of one Serializable record.
#include "foundation/Serializable.h"

#include "foundation/Log.h"

namespace {

bool checkFrame(uint64_t used, uint32_t length) {
    if (used == length) return true;
    logError("diff != size  with  diff=%lu, size=%lu", static_cast<unsigned long>(used),
             static_cast<unsigned long>(length));
    return false;
}

}  // namespace

bool serializeFramed(const Serializable& record, uint8_t* buffer) {
    const uint32_t length = record.serializedSize() + 4u;
    for (int i = 0; i < 4; ++i) buffer[i] = static_cast<uint8_t>(length >> (8 * i));
    uint8_t* cursor = buffer + 4;
    record.serialize(cursor);
    return checkFrame(static_cast<uint64_t>(cursor - buffer), length);
}

bool deserializeFramed(Serializable& record, const uint8_t* buffer) {
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(buffer[i]) << (8 * i);
    const uint8_t* cursor = buffer + 4;
    record.deserialize(cursor);
    return checkFrame(static_cast<uint64_t>(cursor - buffer), length);
}
