// A file read with pread on one read-only descriptor.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "importers/alembic/archive/Exception.h"
#include "importers/alembic/archive/Source.h"

namespace Veltra::abc {

FileSource::FileSource(const std::string& path) {
    mFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (mFd < 0)
        throw Exception("Alembic archive '" + path + "' cannot be opened: " + std::strerror(errno));
    struct stat info {};
    const bool statted = ::fstat(mFd, &info) == 0;
    if (!statted || !S_ISREG(info.st_mode)) {
        // errno is saved before close, which may change it. The descriptor is closed here because
        // the destructor does not run when a constructor throws.
        const int error = errno;
        ::close(mFd);
        mFd = -1;
        throw Exception("Alembic archive '" + path + "' cannot be opened: " +
                        (statted ? "not a regular file" : std::strerror(error)));
    }
    mSize = uint64_t(info.st_size);
}

FileSource::~FileSource() {
    if (mFd >= 0) ::close(mFd);
}

bool FileSource::read(uint64_t offset, void* dst, size_t n) const {
    // Subtracting avoids the overflow that offset + n could have. With size 100 and offset 90, n
    // of 10 passes and 11 is refused.
    if (offset > mSize || n > mSize - offset) return false;
    auto* out = static_cast<uint8_t*>(dst);
    while (n > 0) {
        // pread leaves the descriptor's file position alone, so reads do not disturb each other;
        // it may return fewer bytes than asked, hence the loop.
        const ssize_t got = ::pread(mFd, out, n, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before the recorded size; dst may then be partly filled.
        if (got <= 0) return false;
        out += got;
        offset += uint64_t(got);
        n -= size_t(got);
    }
    return true;
}

}  // namespace Veltra::abc
