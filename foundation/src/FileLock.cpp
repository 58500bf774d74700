/*
 * Takes shared locks on whole files and tests whether a file is free of locks, using
 * open-file-description locks. Such a lock lives as long as the open description, so FileReadLock
 * keeps the descriptor and releases the lock by closing it. The platform hooks at the end are
 * empty or report success.
 */
#include "foundation/FileLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/Log.h"

namespace {

struct flock wholeFile(short type) {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    // Length 0 reaches to the end of the file, however far it grows.
    region.l_len = 0;
    region.l_pid = 0;  // required for open-file-description locks
    return region;
}

bool requireAbsolute(const FileName& name) {
    if (name.isAbsolute()) return true;
    logError("File name must be absolute.");
    return false;
}

}  // namespace

bool FileReadLock::lock(const FileName& name) {
    if (!requireAbsolute(name)) return false;
    // An earlier lock is dropped first, so a failed open or lock leaves none held. A relative name
    // returns before this and keeps the earlier lock.
    unlock();
    const int descriptor = ::open(name.getFullString().c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor == -1) return false;
    struct flock region = wholeFile(F_RDLCK);
    // This command does not wait: a conflicting write lock makes it fail at once.
    if (::fcntl(descriptor, F_OFD_SETLK, &region) == -1) {
        ::close(descriptor);
        return false;
    }
    mDescriptor = descriptor;
    return true;
}

void FileReadLock::unlock() {
    if (mDescriptor == -1) return;
    ::close(mDescriptor);
    mDescriptor = -1;
}

bool isFileUnlocked(const FileName& name) {
    if (!requireAbsolute(name)) return false;
    const int descriptor = ::open(name.getFullString().c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file counts as unlocked, other open failures as locked.
    if (descriptor == -1) return errno == ENOENT;
    // A write lock conflicts with readers and writers alike, so asking about one finds both. The
    // query sets the type to F_UNLCK when nothing is in the way.
    struct flock region = wholeFile(F_WRLCK);
    if (::fcntl(descriptor, F_OFD_GETLK, &region) == -1) region.l_type = F_WRLCK;
    ::close(descriptor);
    return region.l_type == F_UNLCK;
}

bool isTerminal(int stream) {
    if (stream < 0 || stream > 2) return false;
    return ::isatty(stream) == 1;
}

bool platformStartupCheck() { return true; }
void onFatalSignal() {}
void platformShutdown() {}
void setTaskbarProgress(int, int) {}
void clearTaskbarProgress() {}
void noteRecentDocument(const std::string&) {}
