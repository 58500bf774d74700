// Where an archive's bytes come from: a file read with positioned reads, a seekable stream (such as an entry
// of a packaged scene) or bytes in memory. Every source knows its size and may be read by several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Veltra::abc {

class Source {
public:
    virtual ~Source() = default;
    virtual uint64_t size() const = 0;
    // Reads exactly n bytes at offset into dst; false on a read error or when fewer bytes are there.
    virtual bool read(uint64_t offset, void* dst, size_t n) const = 0;
};

// One read-only descriptor read with pread: no shared offset and no lock.
class FileSource final : public Source {
public:
    // Throws abc::Exception when the file cannot be opened.
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    uint64_t size() const override { return mSize; }
    bool read(uint64_t offset, void* dst, size_t n) const override;

private:
    int mFd = -1;
    uint64_t mSize = 0;
};

// A seekable stream, sought and read under one mutex.
class StreamSource final : public Source {
public:
    // Throws abc::Exception when the stream's size cannot be found.
    explicit StreamSource(std::unique_ptr<std::istream> stream);
    // A stream the caller owns and keeps open while the archive is read.
    explicit StreamSource(std::istream& stream);

    uint64_t size() const override { return mSize; }
    bool read(uint64_t offset, void* dst, size_t n) const override;

private:
    void measure();

    mutable std::mutex mLock;
    std::unique_ptr<std::istream> mOwned;
    std::istream* mStream = nullptr;
    uint64_t mSize = 0;
};

class MemorySource final : public Source {
public:
    explicit MemorySource(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    MemorySource(const void* bytes, size_t size);

    uint64_t size() const override { return mBytes.size(); }
    bool read(uint64_t offset, void* dst, size_t n) const override;

private:
    std::vector<uint8_t> mBytes;
};

}  // namespace Veltra::abc
