#include "package/container/BML.h"

#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "package/base/mMemoryStream.h"

namespace {

constexpr uint64_t kUnknown = UINT64_MAX;
constexpr uint64_t kStep = 4096;

}  // namespace

// ---- reader ----

BMLReader::BMLReader(mStream* source) : source_(source) {
    if (source_) {
        source_->AddRef();
        // Only the class itself: a derived stream may do more in its reads.
        if (typeid(*source_) == typeid(mSimpleMemoryStream)) memory_ = static_cast<mSimpleMemoryStream*>(source_);
    }
}

BMLReader::~BMLReader() { close(); }

void BMLReader::close() {
    if (source_) source_->Release();
    source_ = nullptr;
    memory_ = nullptr;
}

uint8_t BMLReader::readByte() {
    uint8_t b = 0;
    if (memory_) {
        if (!memory_->readByteDirect(&b)) truncated_ = true;
        return b;
    }
    if (!source_ || source_->read(&b, 1) != 1) {
        truncated_ = true;
        b = 0;
    }
    return b;
}

uint64_t BMLReader::readExact(void* buffer, uint64_t count) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t got = 0;
    while (source_ && got < count) {
        uint64_t n = source_->read(out + got, count - got);
        if (n == 0) break;
        got += n;
    }
    if (got < count) truncated_ = true;
    return got;
}

uint64_t BMLReader::bytesLeft() {
    if (memory_) return static_cast<uint64_t>(memory_->bytesLeftDirect());
    auto* seekable = dynamic_cast<mSeekableStream*>(source_);
    if (!seekable) return kUnknown;
    int64_t size = seekable->size();
    int64_t position = seekable->tell();
    if (size < 0 || position < 0) return kUnknown;
    return position < size ? static_cast<uint64_t>(size - position) : 0;
}

uint32_t BMLReader::readVarU32() {
    uint32_t b = readByte();
    if (b < 0x80) return b;
    if (b < 0xC0) return ((b & 0x3F) << 8) | readByte();
    if (b < 0xE0) {
        uint32_t v = (b & 0x1F) << 16;
        v |= static_cast<uint32_t>(readByte()) << 8;
        return v | readByte();
    }
    int follow = b < 0xF0 ? 3 : 4;
    uint32_t v = b < 0xF0 ? (b & 0x0F) : 0;
    for (int k = 0; k < follow; ++k) v = (v << 8) | readByte();
    return v;
}

uint64_t BMLReader::readVarU64() {
    uint32_t b = readByte();
    // The leading one bits count the bytes that follow; the rest of the first byte are value bits.
    int more = 0;
    while (more < 8 && (b & (0x80u >> more))) ++more;
    uint64_t v = more < 8 ? (b & (0x7Fu >> more)) : 0;
    for (int k = 0; k < more; ++k) v = (v << 8) | readByte();
    return v;
}

int32_t BMLReader::readVarInt32() {
    uint32_t b = readByte();
    uint32_t sign, m;
    if (b < 0x80) {
        sign = b & 0x40;
        m = b & 0x3F;
    } else if (b < 0xC0) {
        sign = b & 0x20;
        m = ((b & 0x1F) << 8) | readByte();
    } else if (b < 0xE0) {
        sign = b & 0x10;
        m = (b & 0x0F) << 16;
        m |= static_cast<uint32_t>(readByte()) << 8;
        m |= readByte();
    } else if (b < 0xF0) {
        sign = b & 0x08;
        m = b & 0x07;
        for (int k = 0; k < 3; ++k) m = (m << 8) | readByte();
    } else {
        sign = b & 0x04;
        m = 0;
        for (int k = 0; k < 4; ++k) m = (m << 8) | readByte();
    }
    return static_cast<int32_t>(sign ? 0u - m : m);
}

int64_t BMLReader::readVarInt64() {
    uint32_t b = readByte();
    uint64_t sign, m;
    int more;
    if (b < 0x80) {
        sign = b & 0x40, m = b & 0x3F, more = 0;
    } else if (b < 0xC0) {
        sign = b & 0x20, m = b & 0x1F, more = 1;
    } else if (b < 0xE0) {
        sign = b & 0x10, m = b & 0x0F, more = 2;
    } else if (b < 0xF0) {
        sign = b & 0x08, m = b & 0x07, more = 3;
    } else if (b < 0xF8) {
        sign = b & 0x04, m = b & 0x03, more = 4;
    } else if (b < 0xFC) {
        sign = b & 0x02, m = b & 0x01, more = 5;
    } else if (b < 0xFE) {
        sign = b & 0x01, m = 0, more = 6;
    } else {
        sign = b & 0x01, m = 0, more = 8;
    }
    for (int k = 0; k < more; ++k) m = (m << 8) | readByte();
    return static_cast<int64_t>(sign ? 0 - m : m);
}

void BMLReader::readString(uint32_t length) {
    uint64_t want = length < kMaxStringLength ? length : kMaxStringLength;
    uint64_t left = bytesLeft();
    bool known = left != kUnknown;
    if (known && left < want) want = left;
    // With an unknown remainder the buffer grows with the bytes that actually arrive.
    uint64_t capacity = known ? want : (want < 65536 ? want : 65536);
    char* buffer = static_cast<char*>(std::malloc(capacity + 1));
    if (!buffer) std::abort();
    uint64_t got = 0;
    while (got < want && source_) {
        if (got == capacity) {
            capacity = capacity * 2 < want ? capacity * 2 : want;
            char* grown = static_cast<char*>(std::realloc(buffer, capacity + 1));
            if (!grown) std::abort();
            buffer = grown;
        }
        uint64_t n = source_->read(buffer + got, capacity - got);
        if (n == 0) break;
        got += n;
    }
    if (got < length) truncated_ = true;
    string_ = mString::adopt(buffer, static_cast<int32_t>(got));
}

int32_t BMLReader::next() {
    if (blobConsumed_ < blobLength_ && source_) {
        uint8_t scratch[kStep];
        uint64_t rest = blobLength_ - blobConsumed_;
        while (rest > 0) {
            uint64_t n = source_->read(scratch, rest < kStep ? rest : kStep);
            if (n == 0) {
                truncated_ = true;
                break;
            }
            rest -= n;
        }
    }
    tag_ = 0;
    blobLength_ = 0;
    blobConsumed_ = 0;
    uint8_t first = 0;
    if (memory_) {
        if (truncated_ || !memory_->readByteDirect(&first)) return 0;
    } else {
        if (truncated_ || !source_ || source_->isEOF()) return 0;
        if (source_->read(&first, 1) != 1) return 0;
    }
    uint32_t header = first;
    if (first >= 0x80) {
        // The first byte is already read: finish the varint from it.
        int follow = first < 0xC0 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
        header = follow == 1 ? (first & 0x3Fu) : follow == 2 ? (first & 0x1Fu) : follow == 3 ? (first & 0x0Fu) : 0;
        for (int k = 0; k < follow; ++k) header = (header << 8) | readByte();
    }
    type_ = static_cast<int32_t>(header & 7);
    if (type_ == BML_END) return 0;
    tag_ = (header >> 3) == 0 ? readVarU32() : (header >> 3) - 1;

    switch (type_) {
        case BML_INT32: int32_ = readVarInt32(); break;
        case BML_INT64: int64_ = readVarInt64(); break;
        case BML_FLOAT: readExact(&float_, 4); break;
        case BML_DOUBLE: readExact(&double_, 8); break;
        case BML_STRING: {
            uint32_t length = readVarU32();
            readString(length);
            break;
        }
        case BML_BLOB: {
            blobLength_ = readVarU64();
            uint64_t left = bytesLeft();
            if (left != kUnknown && blobLength_ > left) {
                blobLength_ = left;
                truncated_ = true;
            }
            break;
        }
        default: break;
    }
    return type_;
}

uint64_t BMLReader::readBlob(void* buffer, uint64_t n) {
    if (!source_ || blobConsumed_ >= blobLength_) return 0;
    uint64_t want = blobLength_ - blobConsumed_;
    if (n < want) want = n;
    uint64_t got = source_->read(buffer, want);
    blobConsumed_ += got;
    return got;
}

void BMLReader::resetBlob() {
    blobLength_ = 0;
    blobConsumed_ = 0;
}

void BMLReader::skipElement() {
    int64_t depth = 1;
    while (depth > 0) {
        int32_t t = next();
        if (t == BML_ELEMENT)
            ++depth;
        else if (t == BML_END)
            --depth;
    }
}

bool BMLReader::BMLBlobStream::isEOF() { return reader_->blobConsumed_ >= reader_->blobLength_; }

uint64_t BMLReader::BMLBlobStream::read(void* buffer, uint64_t count) { return reader_->readBlob(buffer, count); }

uint64_t BMLReader::BMLBlobStream::copyTo(mStream* destination, uint64_t count) {
    if (!reader_->source_ || reader_->blobConsumed_ >= reader_->blobLength_) return 0;
    uint64_t want = reader_->blobLength_ - reader_->blobConsumed_;
    if (count < want) want = count;
    uint64_t copied = reader_->source_->copyTo(destination, want);
    reader_->blobConsumed_ += copied;
    return copied;
}

// ---- writer ----

BMLWriter::BMLWriter(mStream* target) : target_(target) {
    if (target_) target_->AddRef();
}

BMLWriter::~BMLWriter() { close(); }

void BMLWriter::close() {
    if (target_) target_->Release();
    target_ = nullptr;
}

void BMLWriter::writeByte(uint8_t b) {
    if (target_) target_->write(&b, 1);
}

void BMLWriter::writeBytesBE(uint64_t value, int count) {
    for (int k = count - 1; k >= 0; --k) writeByte(static_cast<uint8_t>(value >> (8 * k)));
}

void BMLWriter::writeHeader(uint32_t tag, int32_t type) {
    if (tag <= 0x1FFFFFFEu) {
        writeVarU32((tag + 1) * 8 + static_cast<uint32_t>(type));
    } else {
        // (tag + 1) * 8 would not fit in 32 bits: a zero tag field and the tag in a second varint.
        writeVarU32(static_cast<uint32_t>(type));
        writeVarU32(tag);
    }
}

void BMLWriter::writeVarU32(uint32_t v) {
    if (v <= 0x7F)
        writeByte(static_cast<uint8_t>(v));
    else if (v <= 0x3FFF)
        writeBytesBE(0x8000u | v, 2);
    else if (v <= 0x1FFFFF)
        writeBytesBE(0xC00000u | v, 3);
    else if (v <= 0xFFFFFFF)
        writeBytesBE(0xE0000000u | v, 4);
    else {
        writeByte(0xF0);
        writeBytesBE(v, 4);
    }
}

void BMLWriter::writeVarU64(uint64_t v) {
    if (v <= 0xFFFFFFFull) {
        writeVarU32(static_cast<uint32_t>(v));
    } else if (v <= 0x7FFFFFFFFull) {
        writeBytesBE(0xF000000000ull | v, 5);
    } else if (v <= 0x3FFFFFFFFFFull) {
        writeBytesBE(0xF80000000000ull | v, 6);
    } else if (v <= 0x1FFFFFFFFFFFFull) {
        writeBytesBE(0xFC000000000000ull | v, 7);
    } else if (v <= 0xFFFFFFFFFFFFFFull) {
        writeByte(0xFE);
        writeBytesBE(v, 7);
    } else {
        writeByte(0xFF);
        writeBytesBE(v, 8);
    }
}

void BMLWriter::writeVarInt32(int32_t value) {
    uint32_t m = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    bool s = value < 0;
    if (m <= 63)
        writeByte(static_cast<uint8_t>((s ? 0x40 : 0) | m));
    else if (m <= 0x1FFF)
        writeBytesBE((s ? 0xA000u : 0x8000u) | m, 2);
    else if (m <= 0xFFFFF)
        writeBytesBE((s ? 0xD00000u : 0xC00000u) | m, 3);
    else if (m <= 0x7FFFFFF)
        writeBytesBE((s ? 0xE8000000u : 0xE0000000u) | m, 4);
    else {
        writeByte(s ? 0xF4 : 0xF0);
        writeBytesBE(m, 4);
    }
}

void BMLWriter::writeVarInt64(int64_t value) {
    uint64_t m = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    bool s = value < 0;
    if (m <= 0x7FFFFFFull) {
        writeVarInt32(static_cast<int32_t>(s ? 0 - static_cast<int64_t>(m) : static_cast<int64_t>(m)));
    } else if (m <= 0x3FFFFFFFFull) {
        writeBytesBE((s ? 0xF400000000ull : 0xF000000000ull) | m, 5);
    } else if (m <= 0x1FFFFFFFFFFull) {
        writeBytesBE((s ? 0xFA0000000000ull : 0xF80000000000ull) | m, 6);
    } else if (m <= 0xFFFFFFFFFFFFull) {
        writeBytesBE((s ? 0xFD000000000000ull : 0xFC000000000000ull) | m, 7);
    } else {
        writeByte(s ? 0xFF : 0xFE);
        writeBytesBE(m, 8);
    }
}

void BMLWriter::beginElement(uint32_t tag) { writeHeader(tag, BML_ELEMENT); }

void BMLWriter::endElement() { writeByte(0x00); }

void BMLWriter::writeInt32(uint32_t tag, int32_t value) {
    writeHeader(tag, BML_INT32);
    writeVarInt32(value);
}

void BMLWriter::writeInt64(uint32_t tag, int64_t value) {
    writeHeader(tag, BML_INT64);
    writeVarInt64(value);
}

void BMLWriter::writeDouble(uint32_t tag, double value) {
    writeHeader(tag, BML_DOUBLE);
    if (target_) target_->write(&value, 8);
}

void BMLWriter::writeString(uint32_t tag, const mString& value) {
    writeHeader(tag, BML_STRING);
    uint32_t length = value.length() > 0 ? static_cast<uint32_t>(value.length()) : 0;
    writeVarU32(length);
    if (target_ && length) target_->write(value.c_str(), length);
}

void BMLWriter::writeBlob(uint32_t tag, const void* data, uint64_t n) {
    writeHeader(tag, BML_BLOB);
    writeVarU64(n);
    if (target_ && n) target_->write(data, n);
}

void BMLWriter::writeBlobFromStream(uint32_t tag, mStream* source, uint64_t n) {
    writeHeader(tag, BML_BLOB);
    writeVarU64(n);
    uint64_t copied = source && target_ ? source->copyTo(target_, n) : 0;
    static const uint8_t kZeros[kStep] = {};
    while (target_ && copied < n) {
        uint64_t piece = n - copied < kStep ? n - copied : kStep;
        target_->write(kZeros, piece);
        copied += piece;
    }
}
