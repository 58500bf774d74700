// Chunk-sized memory of the container reader and writer. Chunk buffers are mapped at huge-page boundaries
// and advised to use huge pages (faulting in a fresh chunk buffer page by page can cost more than decoding
// it); they are kept and reused from chunk to chunk, never zero-filled again. A chunk buffer its owner lets
// go joins the spare buffers of the process, from which later readers and writers take theirs: opening a
// package after another then costs no fresh memory.
#pragma once

#include <cstdint>
#include <memory>

struct TarqBytesDeleter {
    // Keeps a chunk buffer among the spare buffers of the process, or unmaps it.
    void operator()(uint8_t* bytes) const;
};

using TarqBytes = std::unique_ptr<uint8_t[], TarqBytesDeleter>;

// Memory for n bytes (contents undefined), or null when the system refuses it. *fresh, when given, tells
// whether it is new memory (its pages not faulted in yet) rather than a spare buffer.
TarqBytes tarqAllocateBytes(uint64_t n, bool* fresh = nullptr);

// Faults in the first n bytes of a buffer now, on the calling thread.
void tarqPrefaultBytes(uint8_t* buffer, uint64_t n);

// Writes the first n bytes of a buffer back from the calling core's caches to memory (the lines may be
// dropped from them), for bytes another thread reads next; returns at once where the processor has no
// cache line write-back instruction. Returns true when it wrote them back.
bool tarqWriteBackBytes(const uint8_t* buffer, uint64_t n);

// Bytes held by the spare buffers of the process.
uint64_t tarqSpareBytes();

// Grows a buffer kept between calls to at least size bytes (the contents are not kept); false when out of
// memory.
inline bool tarqReserveBytes(TarqBytes& buffer, uint64_t& capacity, uint64_t size) {
    if (size <= capacity && buffer) return true;
    buffer.reset();
    buffer = tarqAllocateBytes(size);
    capacity = buffer ? size : 0;
    return buffer != nullptr;
}
