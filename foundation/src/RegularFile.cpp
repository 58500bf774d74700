// Opening named files for reading under the regular-file rule, and reading them whole or as a stream.
#include "foundation/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include <cerrno>
#include <cstring>

#include <juce_core/juce_core.h>

namespace {

const char* regularFileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

std::string limitText(uint64_t bytes) {
    if (bytes >= (uint64_t(1) << 30) && bytes % (uint64_t(1) << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (uint64_t(1) << 20) && bytes % (uint64_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// The stream that owns the descriptor through its buffer.
class DescriptorStream : public std::istream {
public:
    explicit DescriptorStream(int fd) : std::istream(nullptr), mBuffer(fd, std::ios::in | std::ios::binary) {
        rdbuf(&mBuffer);
    }

private:
    __gnu_cxx::stdio_filebuf<char> mBuffer;
};

}  // namespace

void RegularFile::fail(const char* action, const std::string& reason) {
    mReason = reason;
    mError = std::string("cannot ") + action + " \"" + mPath + "\": " + reason;
}

RegularFile::RegularFile(const std::string& path, uint64_t maxBytes) : mPath(path) {
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat info {};
        // Opening a socket fails with ENXIO; name what it is.
        if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            fail("read", std::string("it is ") + regularFileKind(info.st_mode) + ", not a regular file");
        } else {
            mMissing = error == ENOENT;
            fail("open", std::strerror(error));
        }
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        fail("read", std::strerror(errno));
        ::close(fd);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        fail("read", std::string("it is ") + regularFileKind(info.st_mode) + ", not a regular file");
        ::close(fd);
        return;
    }
    if (info.st_size < 0 || uint64_t(info.st_size) > maxBytes) {
        fail("read", "the file is larger than " + limitText(maxBytes));
        ::close(fd);
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    mFd = fd;
    mSize = uint64_t(info.st_size);
}

RegularFile::~RegularFile() {
    if (mFd >= 0) ::close(mFd);
}

bool RegularFile::readInto(char* data, uint64_t capacity, uint64_t& count) {
    count = 0;
    if (mFd < 0) {
        if (mError.empty()) fail("read", "the file is not open");
        return false;
    }
    while (count < capacity) {
        const ssize_t n = ::read(mFd, data + count, size_t(capacity - count));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fail("read", std::strerror(errno));
            return false;
        }
        if (n == 0) break;  // the file shrank since it was opened
        count += uint64_t(n);
    }
    return true;
}

bool RegularFile::readAll(std::string& bytes) {
    bytes.assign(size_t(mSize), '\0');
    uint64_t count = 0;
    const bool ok = readInto(bytes.data(), mSize, count);
    bytes.resize(size_t(count));
    return ok;
}

bool RegularFile::readAll(juce::MemoryBlock& bytes) {
    juce::MemoryBlock block;
    // The toolkit reports a failed allocation by leaving the block empty.
    block.setSize(size_t(mSize), false);
    if (mSize > 0 && block.getData() == nullptr) throw std::bad_alloc();
    uint64_t count = 0;
    if (!readInto(static_cast<char*>(block.getData()), mSize, count)) return false;
    block.setSize(size_t(count), false);
    bytes.swapWith(block);
    return true;
}

std::unique_ptr<std::istream> RegularFile::takeStream() {
    if (mFd < 0) return nullptr;
    auto stream = std::make_unique<DescriptorStream>(mFd);
    mFd = -1;
    return stream;
}
