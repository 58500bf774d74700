// Records that copy themselves into flat byte buffers, and the length-framed write and read of one record.
//
// A framed record is a 4-byte little-endian length L that counts itself, then the L - 4 bytes that
// Serializable::serialize writes.
#pragma once

#include <cstdint>

class Serializable {
public:
    // Number of bytes serialize writes.
    virtual uint32_t serializedSize() const = 0;
    // Writes the record at cursor (byte by byte, little-endian) and advances cursor past it.
    virtual void serialize(uint8_t*& cursor) const = 0;
    // Reads the record at cursor and advances cursor past it.
    virtual void deserialize(const uint8_t*& cursor) = 0;

protected:
    ~Serializable() = default;
};

// Writes the framed record at the start of buffer (which must hold serializedSize() + 4 bytes); true when
// the record wrote exactly what it announced, else logs "diff != size ..." and returns false.
bool serializeFramed(const Serializable& record, uint8_t* buffer);
// Fills record from the framed record at the start of buffer; true when the record read exactly the framed
// length, else logs and returns false (the record keeps what it read).
bool deserializeFramed(Serializable& record, const uint8_t* buffer);
