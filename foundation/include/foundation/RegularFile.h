// Opening the files that scenes and meshes name (images, meshes, material libraries, volumes, light
// profiles, scatter and text files) for reading. Only a regular file, after following links, no larger than
// the limit of its kind is opened. The descriptor is opened without blocking and its type and size are taken
// with fstat on the descriptor itself, so a FIFO, a device such as /dev/zero, a directory, a socket or an
// over-large file is refused with an error naming the file before a byte of it is read, and nothing can swap
// the file between the check and the read.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

namespace juce {
class MemoryBlock;
}

namespace FileLimits {
inline constexpr uint64_t kMesh = uint64_t(4) << 30;
inline constexpr uint64_t kVolume = uint64_t(4) << 30;
inline constexpr uint64_t kImage = uint64_t(1) << 30;
inline constexpr uint64_t kText = uint64_t(64) << 20;
inline constexpr uint64_t kScene = uint64_t(2) << 30;
}  // namespace FileLimits

class RegularFile {
public:
    // Opens path when it is a regular file of at most maxBytes; otherwise isOpen() is false and error()
    // tells why, naming the file.
    RegularFile(const std::string& path, uint64_t maxBytes);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return mFd >= 0; }
    // True when the file was refused only because nothing exists under the name.
    bool isMissing() const { return mMissing; }
    const std::string& error() const { return mError; }
    // The error without the file's name: "it is a directory, not a regular file", "No such file or directory".
    const std::string& reason() const { return mReason; }
    // The size fstat gave when the file was opened.
    uint64_t size() const { return mSize; }

    // Reads the whole file (at most the size it had when it was opened); false, with error() set, when
    // the file is not open or a read fails. A failed allocation throws std::bad_alloc.
    bool readAll(std::string& bytes);
    bool readAll(juce::MemoryBlock& bytes);

    // A seekable input stream over the file that takes the descriptor over; null when the file is not open.
    std::unique_ptr<std::istream> takeStream();

private:
    bool readInto(char* data, uint64_t capacity, uint64_t& count);
    void fail(const char* action, const std::string& reason);

    std::string mPath;
    std::string mError;
    std::string mReason;
    int mFd = -1;
    uint64_t mSize = 0;
    bool mMissing = false;
};
