// The input side of the binary container: a stream together with what the reader knows about it.
//
// It keeps the stream (shared, or borrowed from the caller), the current position and the stream's end,
// so every length and count read from the stream can be checked against the bytes that are really left
// before anything is allocated. It also counts the nesting of groups and tables, so a crafted file cannot
// exhaust the stack. Every failure throws std::runtime_error with the container's message.
#pragma once

#include <bit>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

class BinaryInput {
public:
    // Deepest nesting of groups and tables that a stream may hold.
    static constexpr int kMaxNestingDepth = 256;

    // Reads the caller's stream, which must outlive every lazily read blob of the tree.
    explicit BinaryInput(std::istream& stream);
    // Shares the stream with the lazily read blobs of the tree, which keep it open.
    explicit BinaryInput(std::shared_ptr<std::istream> stream);
    BinaryInput(const BinaryInput&) = delete;
    BinaryInput& operator=(const BinaryInput&) = delete;

    std::istream& stream() const { return *mStream; }
    const std::shared_ptr<std::istream>& sharedStream() const { return mStream; }

    // Whether the stream can seek (positions and its end are known).
    bool seekable() const { return mSeekable; }
    // Absolute stream position of the next byte (meaningful when seekable).
    uint64_t position() const { return mPosition; }
    // Absolute position of the stream's end (meaningful when seekable).
    uint64_t end() const { return mEnd; }
    // Bytes between the position and the end; UINT64_MAX when the stream cannot tell.
    uint64_t bytesLeft() const;
    // True when nothing follows the position.
    bool atEnd();

    // Reads exactly count bytes or throws failMessage.
    void read(void* bytes, uint64_t count, const char* failMessage);
    // One byte ("failed to read byte").
    uint8_t readByte();
    // A number ("failed to read POD"); the stream is little-endian, as is every machine we build for.
    template <typename T>
    T readPod() {
        static_assert(std::endian::native == std::endian::little);
        T value;
        read(&value, sizeof(T), "failed to read POD");
        return value;
    }
    // Moves count bytes forward without reading them ("invalid size of binary data in stream"). A count
    // past the end leaves the position at the end, as a file stream that seeks past its end would.
    void skip(uint64_t count);
    // Throws failMessage unless count items of at least itemSize bytes each can still follow.
    void requireAvailable(uint64_t count, uint64_t itemSize, const char* failMessage) const;

    // Counts one level of group or table nesting for its lifetime.
    class NestingGuard {
    public:
        explicit NestingGuard(BinaryInput& input);
        ~NestingGuard() { --mInput.mDepth; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        BinaryInput& mInput;
    };

private:
    void locate();

    std::shared_ptr<std::istream> mStream;
    bool mSeekable = false;
    uint64_t mPosition = 0;
    uint64_t mEnd = 0;
    int mDepth = 0;
};
