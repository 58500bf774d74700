// The resource data file "veltra.dat" beside the executable: the images and texts of the user interface,
// the built-in scripts, the material preview scene and the GPU module records, read once at start-up.
//
// The file is a plain sequence of records from offset 0 to its end: a marker byte 0xFF, the record's length
// n as a signed 32-bit little-endian value, then n bytes. A record's index is its position. The loader copies
// the bytes and decodes nothing; the records stay until releaseResourceData. After loading, a binding step
// (by default bindResourceSlots) asks for the records it needs and keeps their (pointer, size) pairs.
#pragma once

#include <cstdint>
#include <string>

class FileName;

namespace Veltra {

class ResourceRecord {
public:
    // Reads the length field at offset (just after the marker byte) and, when the record fits in the
    // buffer, its bytes; offset then lies after the record. A record that does not fit, or whose length is
    // negative, is invalid (size -1, no bytes) and leaves offset unchanged.
    ResourceRecord(const unsigned char* buffer, uint64_t bufferLength, uint64_t& offset);
    ResourceRecord(const ResourceRecord&) = delete;
    ResourceRecord& operator=(const ResourceRecord&) = delete;
    ~ResourceRecord() { delete[] data_; }

    // Null for a record without bytes.
    const unsigned char* data() const { return data_; }
    int32_t size() const { return size_; }
    bool valid() const { return valid_; }

private:
    unsigned char* data_ = nullptr;
    int32_t size_ = -1;
    bool valid_ = false;
};

// Reads "veltra.dat" in the folder into the record list (replacing what an earlier load left), then runs
// the binding. True and an empty error on success; otherwise the error holds the reason, which is also logged.
bool loadResourceDataFile(std::string& error, const FileName& folder);
// The bytes (null for a record without bytes) and size of a loaded record. Any other index logs
// "Binary data #<index> not available" and leaves the outputs untouched.
bool binaryResource(int32_t index, const unsigned char*& data, int32_t& size);
// Frees every record and empties the list and the slots.
void releaseResourceData();
// Number of records in the list.
int32_t resourceRecordCount();

// The binding run after the last record is read; false fails the load. Null restores bindResourceSlots.
using ResourceBinding = bool (*)();
void setResourceBinding(ResourceBinding binding);

// The slots of the records the system uses: indexes 0 to 189.
inline constexpr int32_t kResourceSlotCount = 190;
inline constexpr int32_t kFirstGpuModuleRecord = 172;
inline constexpr int32_t kGpuModuleRecordCount = 7;

struct ResourceSlot {
    const unsigned char* data = nullptr;
    int32_t size = 0;
};

// Asks for every record from 0 to 189 once, in order, keeping each one's (pointer, size) in its slot; true
// when all were available.
bool bindResourceSlots();
// The slot of an index from 0 to 189 (an empty slot for any other).
ResourceSlot resourceSlot(int32_t index);

}  // namespace Veltra
