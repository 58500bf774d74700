// Loading, binding and release of the resource data file.
#include "files/ResourceData.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/FileName.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

// Reads veltra.dat whole into memory and cuts it into records: a marker byte, a four-byte length
// with the low byte first, then that many data bytes. A load first drops the previous records and
// slots, then parses, then calls the binding function, which by default fills the slots from the
// records by index. The slots hold pointers obtained from the records, so the two are released
// together.
constexpr unsigned char kRecordMarker = 0xFF;
constexpr uint64_t kLengthFieldSize = 4;
// Offsets are reported as 32-bit values, and no record can be longer.
constexpr int64_t kMaxFileSize = INT32_MAX;

std::vector<std::unique_ptr<ResourceRecord>> records;
std::array<ResourceSlot, kResourceSlotCount> slots;
// Null selects bindResourceSlots at load time; a binding must be set before the load to take part
// in it.
ResourceBinding binding = nullptr;

// The result is always false, so a caller can report an error and return in one statement.
bool failWith(std::string& error, const std::string& text) {
    error = text;
    logError("%s", text.c_str());
    return false;
}

}  // namespace

// On entry offset is at the length field, just past the marker. It moves past the data only on
// success; the early returns leave it alone and do not set valid_, which the loader checks.
ResourceRecord::ResourceRecord(const unsigned char* buffer, uint64_t bufferLength, uint64_t& offset) {
    // The first test keeps the unsigned subtraction in the second from wrapping round to a huge
    // value.
    if (offset > bufferLength || bufferLength - offset < kLengthFieldSize) {
        logError("invalid data blob in veltra.dat: new-offset %llu, data-length %llu",
                 static_cast<unsigned long long>(offset + kLengthFieldSize),
                 static_cast<unsigned long long>(bufferLength));
        return;
    }
    const unsigned char* field = buffer + offset;
    // Bytes 2C 01 00 00 give 0x2C + 0x01 * 256 = 300. A top byte of 80 or more makes the value
    // negative, which the next test refuses.
    const int32_t length = static_cast<int32_t>(uint32_t(field[0]) | (uint32_t(field[1]) << 8) |
                                                (uint32_t(field[2]) << 16) | (uint32_t(field[3]) << 24));
    if (length < 0) {
        logError("invalid data blob in veltra.dat: negative data length %d at offset %llu", length,
                 static_cast<unsigned long long>(offset));
        return;
    }
    const uint64_t start = offset + kLengthFieldSize;
    const uint64_t end = start + static_cast<uint64_t>(length);  // both below 2^33: no overflow
    if (end > bufferLength) {
        logError("invalid data blob in veltra.dat: new-offset %llu, data-length %llu",
                 static_cast<unsigned long long>(end), static_cast<unsigned long long>(bufferLength));
        return;
    }
    // A record of length zero is valid but gets no buffer.
    if (length > 0) {
        data_ = new unsigned char[static_cast<size_t>(length)];
        std::memcpy(data_, buffer + start, static_cast<size_t>(length));
    }
    size_ = length;
    valid_ = true;
    offset = end;
}

bool loadResourceDataFile(std::string& error, const FileName& folder) {
    error.clear();
    releaseResourceData();
    const FileName name(folder, FileName("veltra.dat"));
    const std::string path = name.getFullString();
    const juce::File file = name.toJuceFile();
    juce::MemoryBlock block;
    if (file == juce::File() || !file.existsAsFile() || file.getSize() > kMaxFileSize ||
        !file.loadFileAsData(block))
        return failWith(error, "Could not load binary data file '" + path + "'");

    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    const uint64_t size = block.getSize();
    uint64_t offset = 0;
    while (offset < size) {
        // A wrong marker is only logged and parsing goes on; a length that does not fit is what
        // stops the load.
        if (bytes[offset] != kRecordMarker) logError("Corrupt veltra.dat offset %d", static_cast<int>(offset));
        // A record at offset 0 with 3 data bytes has its length at 1 and its data at 5, so next
        // becomes 8, the following marker.
        uint64_t next = offset + 1;
        auto record = std::make_unique<ResourceRecord>(bytes, size, next);
        const bool valid = record->valid();
        records.push_back(std::move(record));
        if (!valid) return failWith(error, "Binary data file '" + path + "'" + " is corrupt or truncated");
        offset = next;
    }

    const ResourceBinding bind = binding != nullptr ? binding : bindResourceSlots;
    if (!bind()) return failWith(error, "Could not initialize resources stored in '" + path + "'");
    error.clear();
    return true;
}

bool binaryResource(int32_t index, const unsigned char*& data, int32_t& size) {
    // The sign is tested before the cast, which would turn -1 into a very large index.
    if (index < 0 || static_cast<uint64_t>(index) >= records.size()) {
        logFmt("Binary data #%d not available\n", index);
        return false;
    }
    data = records[static_cast<size_t>(index)]->data();
    size = records[static_cast<size_t>(index)]->size();
    return true;
}

void releaseResourceData() {
    slots.fill(ResourceSlot{});
    records.clear();
}

int32_t resourceRecordCount() { return static_cast<int32_t>(records.size()); }

void setResourceBinding(ResourceBinding newBinding) { binding = newBinding; }

bool bindResourceSlots() {
    bool all = true;
    for (int32_t i = 0; i < kResourceSlotCount; ++i) {
        ResourceSlot& slot = slots[static_cast<size_t>(i)];
        // The loop goes on after a failure, so the log names all missing records and the slots
        // that do have one are still filled.
        if (!binaryResource(i, slot.data, slot.size)) all = false;
    }
    return all;
}

ResourceSlot resourceSlot(int32_t index) {
    if (index < 0 || index >= kResourceSlotCount) return {};
    return slots[static_cast<size_t>(index)];
}

}  // namespace Veltra
