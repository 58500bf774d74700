// The file system calls behind the fault-injection seam.
#include "foundation/FileFaults.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

// Null means that no step is failed on purpose. The pointer is atomic because file calls on other
// threads may read it while it is being swapped; nothing here deletes the injector.
std::atomic<FileFaultInjector*> injector{nullptr};

// True (errno set) when the installed injector fails the step.
bool injected(FileStep step) {
    // Read once, so the null check and the call use the same pointer even if another thread swaps
    // it in between.
    FileFaultInjector* current = injector.load();
    if (current == nullptr) return false;
    const int error = current->failure(step);
    if (error == 0) return false;
    errno = error;
    return true;
}

}  // namespace

// Hands back the previous injector so that the caller can restore it; null turns injection off.
FileFaultInjector* setFileFaultInjector(FileFaultInjector* replacement) { return injector.exchange(replacement); }

namespace FileCalls {

// mkostemp writes the chosen name into the pattern, so the caller must pass writable text that
// ends in "XXXXXX".
int createTemporary(char* pattern) {
    if (injected(FileStep::CREATE_TEMPORARY)) return -1;
    return ::mkostemp(pattern, O_CLOEXEC);
}

// Loops because write may take fewer bytes than asked. The injector is asked before each attempt,
// so it can also fail a write that is partly done.
bool writeAll(int fd, const void* data, size_t count) {
    const auto* p = static_cast<const char*>(data);
    while (count > 0) {
        if (injected(FileStep::WRITE)) return false;
        const ssize_t n = ::write(fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO gives the caller a reason.
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        count -= size_t(n);
    }
    return true;
}

// Works like writeAll, but pwrite leaves the descriptor's file position alone, so the offset has
// to advance along with the data.
bool writeAllAt(int fd, const void* data, size_t count, uint64_t offset) {
    const auto* p = static_cast<const char*>(data);
    while (count > 0) {
        if (injected(FileStep::WRITE)) return false;
        const ssize_t n = ::pwrite(fd, p, count, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        count -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

int sync(int fd) {
    if (injected(FileStep::SYNC)) return -1;
    return ::fsync(fd);
}

int rename(const char* from, const char* to) {
    if (injected(FileStep::RENAME)) return -1;
    return std::rename(from, to);
}

// Syncing the folder makes a rename or a new entry in it durable, which syncing the file alone
// does not promise.
int syncFolder(const char* folder) {
    if (injected(FileStep::SYNC_FOLDER)) return -1;
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int result = ::fsync(fd);
    // close may overwrite errno, so the error from fsync is kept across it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

}  // namespace FileCalls
