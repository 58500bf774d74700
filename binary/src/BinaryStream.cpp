// Reading and writing binary container elements, and the reading constructors of tables and groups.
#include "binary/BinaryStream.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "binary/BinaryBlob.h"
#include "binary/BinaryGroup.h"
#include "binary/BinaryInput.h"
#include "binary/BinaryTable.h"
#include "binary/DelayedLoadBinaryBlob.h"
#include "foundation/RefString.h"

static_assert(std::endian::native == std::endian::little, "the container stores numbers little-endian");

namespace {

using enum BinaryElementType;

// The smallest element in a stream: id, type code and a one-byte payload. Counts read from the stream are
// checked against it, so a crafted count cannot claim more elements than the bytes left could hold.
constexpr uint64_t kMinElementBytes = 6;

void writeBytes(std::ostream& out, const void* bytes, uint64_t count, const char* failMessage) {
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    if (!out) throw std::runtime_error(failMessage);
}

template <typename T>
void writePod(std::ostream& out, T value) {
    writeBytes(out, &value, sizeof(T), "failed to write POD");
}

void writeByte(std::ostream& out, uint8_t byte) { writeBytes(out, &byte, 1, "failed to write byte"); }

uint64_t readElementCount(BinaryInput& input) {
    const uint64_t count = input.readPod<uint64_t>();
    input.requireAvailable(count, kMinElementBytes, "failed to read POD");
    return count;
}

// The object an element must hold for its type, or the writer's message for an element without it.
template <typename T>
RefPtr<T> heldObject(const BinaryElement& element, const char* failMessage) {
    RefPtr<T> object(dynamic_cast<T*>(element.object.get()));
    if (!object) throw std::runtime_error(failMessage);
    return object;
}

}  // namespace

BinaryTable::BinaryTable(BinaryInput& input) {
    BinaryInput::NestingGuard nesting(input);
    const uint64_t count = readElementCount(input);
    for (uint64_t i = 0; i < count; ++i) {
        BinaryElement element;
        readBinaryElement(input, element);
        insert(std::move(element));
    }
}

BinaryGroup::BinaryGroup(BinaryInput& input) {
    BinaryInput::NestingGuard nesting(input);
    const uint64_t count = readElementCount(input);
    for (uint64_t i = 0; i < count; ++i) {
        BinaryElement element;
        readBinaryElement(input, element);
        append(std::move(element));
    }
}

void readBinaryElement(BinaryInput& input, BinaryElement& element) {
    element.id = input.readPod<int32_t>();
    element.type = input.readByte();
    element.object.reset();
    switch (static_cast<BinaryElementType>(element.type)) {
        case BLOB: element.object = new DelayedLoadBinaryBlob(input); return;
        case GROUP: element.object = new BinaryGroup(input); return;
        case TABLE: element.object = new BinaryTable(input); return;
        case BOOL: element.value[0] = input.readByte() != 0 ? 1 : 0; return;
        case STRING: element.object = new RefString(readBinaryString(input)); return;
        default: break;
    }
    if (!isNumericBinaryElementType(element.type)) throw std::runtime_error("unknown binary data type found");
    input.read(element.value, numericPayloadSize(element.type), "failed to read POD");
}

void writeBinaryElement(const BinaryElement& element, std::ostream& out) {
    if (!isValidBinaryElementType(element.type)) throw std::runtime_error("unknown binary data type found");
    writePod<int32_t>(out, element.id);
    writeByte(out, static_cast<uint8_t>(element.type));
    switch (static_cast<BinaryElementType>(element.type)) {
        case BLOB: writeBinaryBlobBody(*heldObject<BinaryBlob>(element, "tried to write invalid binary blob"), out); return;
        case GROUP:
            writeBinaryGroupBody(*heldObject<BinaryGroup>(element, "tried to write invalid binary group"), out);
            return;
        case TABLE:
            writeBinaryTableBody(*heldObject<BinaryTable>(element, "tried to write invalid binary table"), out);
            return;
        case STRING: writeBinaryString(*heldObject<RefString>(element, "tried to write invalid string"), out); return;
        case BOOL: writeByte(out, element.value[0] != 0 ? 1 : 0); return;
        default: break;
    }
    writeBytes(out, element.value, numericPayloadSize(element.type), "failed to write POD");
}

std::string readBinaryString(BinaryInput& input) {
    static const char* const kShortRead = "failed to read string data";
    const uint32_t length = input.readPod<uint32_t>();
    std::string text;
    if (length == 0) return text;
    if (input.seekable()) {
        // The length was checked against the bytes left, so this allocates no more than the stream holds.
        input.requireAvailable(length, 1, kShortRead);
        text.resize(length);
        input.read(text.data(), length, kShortRead);
        return text;
    }
    // A stream that cannot tell its end: grow the text only as its bytes arrive.
    constexpr uint32_t kChunk = 1u << 20;
    for (uint32_t done = 0; done < length;) {
        const uint32_t step = std::min(kChunk, length - done);
        text.resize(done + step);
        input.read(text.data() + done, step, kShortRead);
        done += step;
    }
    return text;
}

void writeBinaryString(std::string_view text, std::ostream& out) {
    if (text.size() > kMaxBinaryStringSize) throw std::runtime_error("tried to write string with a size > 4GB");
    writePod<uint32_t>(out, static_cast<uint32_t>(text.size()));
    if (!text.empty()) writeBytes(out, text.data(), text.size(), "failed to write data array");
}

void writeBinaryTableBody(const BinaryTable& table, std::ostream& out) {
    writePod<uint64_t>(out, table.size());
    for (const auto& [id, element] : table.elements()) writeBinaryElement(element, out);
}

void writeBinaryGroupBody(const BinaryGroup& group, std::ostream& out) {
    writePod<uint64_t>(out, group.size());
    const auto& elements = group.elements();
    for (uint64_t i = group.popped(); i < elements.size(); ++i) writeBinaryElement(elements[i], out);
}

void writeBinaryBlobBody(const BinaryBlob& blob, std::ostream& out) {
    const uint64_t size = blob.size();
    // A lazily read blob loads its bytes here, before its size is written: one that cannot load fails
    // the write instead of leaving a size without bytes.
    const uint8_t* bytes = size != 0 ? blob.data() : nullptr;
    if (size != 0 && !bytes) throw std::runtime_error("tried to write invalid binary blob");
    writeByte(out, static_cast<uint8_t>(blob.compressType() & 0xff));
    writePod<uint64_t>(out, size);
    if (size != 0) writeBytes(out, bytes, size, "failed to write data array");
}
