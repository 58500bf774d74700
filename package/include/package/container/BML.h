// The tagged token encoding of the container: a flat sequence of tokens, each a varint header
// (tag + 1) * 8 + type followed by the payload of its type; element tokens open groups that end tokens
// close.
#pragma once

#include <cstdint>

#include "package/base/mStream.h"
#include "package/base/mString.h"

class mSimpleMemoryStream;

enum BMLType : int32_t {
    BML_END = 0,
    BML_ELEMENT = 1,
    BML_INT32 = 2,
    BML_INT64 = 3,
    BML_FLOAT = 4,
    BML_DOUBLE = 5,
    BML_STRING = 6,
    BML_BLOB = 7,
};

// Decodes tokens one at a time. The end of the stream reads as an end token. A stream that ends inside a
// token, or that declares a string or blob longer than the bytes it holds, marks the reader truncated:
// what arrived is kept and every later next returns 0.
class BMLReader {
public:
    // Strings longer than this are treated as truncated input.
    static constexpr uint32_t kMaxStringLength = 64u << 20;

    // Reads the payload of the current blob token.
    class BMLBlobStream : public mStream {
    public:
        // The reader must outlive the stream.
        explicit BMLBlobStream(BMLReader* reader) : reader_(reader) {}
        bool isEOF() override;
        uint64_t read(void* buffer, uint64_t count) override;
        uint64_t copyTo(mStream* destination, uint64_t count) override;

    private:
        BMLReader* reader_;
    };

    // Takes a reference on the stream.
    explicit BMLReader(mStream* source);
    ~BMLReader();
    BMLReader(const BMLReader&) = delete;
    BMLReader& operator=(const BMLReader&) = delete;

    // The next token's type; 0 for an end token or the end of the stream.
    int32_t next();

    int32_t type() const { return type_; }
    uint32_t tag() const { return tag_; }
    int32_t int32Value() const { return int32_; }
    int64_t int64Value() const { return int64_; }
    float floatValue() const { return float_; }
    double doubleValue() const { return double_; }
    const mString& stringValue() const { return string_; }
    // The current string, moved out (stringValue is empty afterwards).
    mString takeStringValue() { return std::move(string_); }
    uint64_t blobLength() const { return blobLength_; }
    uint64_t blobConsumed() const { return blobConsumed_; }
    // Whether the stream ended inside a token or declared more bytes than it holds.
    bool isTruncated() const { return truncated_; }

    // Reads up to n bytes of the current blob with one read of the source.
    uint64_t readBlob(void* buffer, uint64_t n);
    // Forgets the current blob without touching the stream (after the caller moved it).
    void resetBlob();
    // Reads up to the end token of the element whose begin token was read last.
    void skipElement();
    void close();

    mStream* source() const { return source_; }

    uint32_t readVarU32();
    uint64_t readVarU64();
    int32_t readVarInt32();
    int64_t readVarInt64();

private:
    uint8_t readByte();
    // Reads count bytes into buffer; a short read marks the reader truncated.
    uint64_t readExact(void* buffer, uint64_t count);
    // Bytes left in a seekable source; UINT64_MAX when the source cannot tell.
    uint64_t bytesLeft();
    void readString(uint32_t length);

    mStream* source_;
    // The source when it is a plain memory stream: its bytes are taken without a virtual call each.
    mSimpleMemoryStream* memory_ = nullptr;
    int32_t type_ = 0;
    uint32_t tag_ = 0;
    uint64_t blobLength_ = 0;
    uint64_t blobConsumed_ = 0;
    int32_t int32_ = 0;
    int64_t int64_ = 0;
    float float_ = 0;
    double double_ = 0;
    mString string_;
    bool truncated_ = false;
};

// Appends tokens to a stream; every varint byte is a separate one-byte write, so put a buffering stream
// underneath. Tags run from 0 to 0xFFFFFFFF (tags from 0x1FFFFFFF up take the two-varint header).
class BMLWriter {
public:
    // Takes a reference on the stream.
    explicit BMLWriter(mStream* target);
    ~BMLWriter();
    BMLWriter(const BMLWriter&) = delete;
    BMLWriter& operator=(const BMLWriter&) = delete;

    void beginElement(uint32_t tag);
    void endElement();
    void writeInt32(uint32_t tag, int32_t value);
    void writeInt64(uint32_t tag, int64_t value);
    void writeDouble(uint32_t tag, double value);
    void writeString(uint32_t tag, const mString& value);
    void writeBlob(uint32_t tag, const void* data, uint64_t n);
    // Copies n bytes from source; zero bytes make up for what the source does not hold.
    void writeBlobFromStream(uint32_t tag, mStream* source, uint64_t n);

    void writeVarU32(uint32_t value);
    void writeVarU64(uint64_t value);
    void writeVarInt32(int32_t value);
    void writeVarInt64(int64_t value);

    void close();
    mStream* target() const { return target_; }

private:
    void writeHeader(uint32_t tag, int32_t type);
    void writeByte(uint8_t b);
    void writeBytesBE(uint64_t value, int count);

    mStream* target_;
};
