// Little-endian field writes and reads over a byte cursor, for the byte forms of the settings records. Every
// field is written on its own, so no padding byte of a struct ever reaches a record.
#pragma once

#include <cstdint>
#include <cstring>

namespace Veltra::ByteCursor {

inline void writeU8(uint8_t*& cursor, uint8_t value) { *cursor++ = value; }
inline void writeBool(uint8_t*& cursor, bool value) { writeU8(cursor, value ? 1 : 0); }
inline void writeU32(uint8_t*& cursor, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) *cursor++ = static_cast<uint8_t>(value >> shift);
}
inline void writeI32(uint8_t*& cursor, int32_t value) { writeU32(cursor, static_cast<uint32_t>(value)); }
inline void writeFloat(uint8_t*& cursor, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeU32(cursor, bits);
}

inline uint8_t readU8(const uint8_t*& cursor) { return *cursor++; }
// Any non-zero byte reads as true.
inline bool readBool(const uint8_t*& cursor) { return readU8(cursor) != 0; }
inline uint32_t readU32(const uint8_t*& cursor) {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(*cursor++) << shift;
    return value;
}
inline int32_t readI32(const uint8_t*& cursor) { return static_cast<int32_t>(readU32(cursor)); }
inline float readFloat(const uint8_t*& cursor) {
    uint32_t bits = readU32(cursor);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace Veltra::ByteCursor
