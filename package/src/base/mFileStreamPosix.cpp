/*
 * Wraps a POSIX file descriptor as a stream and a directory handle as an enumerator. Reads, writes
 * and seeks go straight to the descriptor, while a thread started on demand syncs written data in
 * the background. Requests reach that thread through flags under syncLock_, and one condition
 * variable wakes both the thread and those waiting for it. A sync error found there stays in
 * syncFailed_ until flush() or close() reports it. File times go in and out as ticks of 100 ns.
 */
#include "package/base/mFileStreamPosix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "foundation/FileFaults.h"

namespace {

constexpr uint64_t kTicksPerSecond = 10000000ull;
constexpr int64_t kEpochSeconds = 11644473600ll;

uint64_t toFileTime(time_t seconds) {
    return static_cast<uint64_t>(seconds) * kTicksPerSecond + M_FILETIME_UNIX_EPOCH;
}

// Ten ticks make a microsecond, so a remainder of 25 ticks gives 2. The epoch is subtracted as a
// signed number, so times before 1970 come out negative instead of wrapping.
timeval toTimeval(uint64_t ticks, bool keepMicroseconds) {
    timeval tv;
    tv.tv_sec = static_cast<time_t>(static_cast<int64_t>(ticks / kTicksPerSecond) - kEpochSeconds);
    tv.tv_usec = keepMicroseconds ? static_cast<suseconds_t>((ticks % kTicksPerSecond) / 10) : 0;
    return tv;
}

}  // namespace

mFileStream_Posix::~mFileStream_Posix() {
    // The sync thread uses fd_, so it must have ended before the descriptor is closed and its
    // number can be reused.
    stopWriteBack();
    if (fd_ != -1) ::close(fd_);
}

bool mFileStream_Posix::close() {
    stopWriteBack();
    // Read after the thread has ended, so no later failure can slip in; the exchange makes sure it
    // is reported once.
    if (syncFailed_.exchange(false)) noteWriteFailure();
    if (fd_ != -1) {
        if (::close(fd_) != 0) noteWriteFailure();
        // Reset even when closing failed, so that the destructor does not close the same number
        // again.
        fd_ = -1;
    }
    return mStream::close();
}

uint64_t mFileStream_Posix::read(void* buffer, uint64_t count) {
    if (fd_ == -1 || count == 0) return 0;
    ssize_t n;
    do {
        n = ::read(fd_, buffer, count);
    } while (n < 0 && errno == EINTR);
    // An error returns 0, just as the end of the file does. A short read is passed on as it is.
    return n < 0 ? 0 : static_cast<uint64_t>(n);
}

bool mFileStream_Posix::readAt(int64_t position, void* buffer, uint64_t count) {
    if (fd_ == -1 || position < 0) return false;
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        // pread leaves the file offset alone, so tell() and the next read() are not affected.
        const ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(position));
        if (n < 0 && errno == EINTR) continue;
        // Reaching the end of the file before count bytes is a failure, though the buffer may
        // already be partly filled.
        if (n <= 0) return false;
        out += n, count -= static_cast<uint64_t>(n), position += n;
    }
    return true;
}

void mFileStream_Posix::write(const void* data, uint64_t count) {
    if (count == 0) return;
    if (fd_ == -1 || !FileCalls::writeAll(fd_, data, count)) noteWriteFailure();
}

void mFileStream_Posix::startWriteBack() {
    if (fd_ == -1) return;
    // The transfer starts now, also while a sync runs; a failure here is seen by the sync.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    std::lock_guard<std::mutex> guard(syncLock_);
    // Set before the thread exists, so the first wait in syncLoop() returns without needing a
    // notification.
    syncWanted_ = true;
    if (!syncThread_.joinable()) {
        try {
            syncThread_ = std::thread([this] { syncLoop(); });
        } catch (const std::system_error&) {
            // No thread to be had: the next flush syncs everything.
            syncWanted_ = false;
        }
        return;
    }
    syncChanged_.notify_all();
}

void mFileStream_Posix::syncLoop() {
    std::unique_lock<std::mutex> lock(syncLock_);
    for (;;) {
        syncChanged_.wait(lock, [this] { return syncWanted_ || syncStop_; });
        // Stopping goes before a pending request, so close() does not wait for a sync that has not
        // begun.
        if (syncStop_) return;
        // Cleared before the sync starts: a request arriving while it runs sets the flag again and
        // gets a round of its own.
        syncWanted_ = false;
        syncRunning_ = true;
        lock.unlock();
        // The device's own cache is flushed too: that, more than the transfer, is what a sync at the end
        // would wait for. An error is seen by this call only, so it is kept for the next flush.
        const bool ok = FileCalls::sync(fd_) == 0;
        // Stored before syncRunning_ is cleared, so a flush() waiting for this round sees the
        // failure.
        if (!ok) syncFailed_.store(true);
        lock.lock();
        syncRunning_ = false;
        syncChanged_.notify_all();
    }
}

void mFileStream_Posix::waitForWriteBack() {
    std::unique_lock<std::mutex> lock(syncLock_);
    // Returns at once if no thread was started; otherwise both the pending and the running sync
    // must be done.
    syncChanged_.wait(lock, [this] { return !syncThread_.joinable() || (!syncWanted_ && !syncRunning_); });
}

void mFileStream_Posix::stopWriteBack() {
    if (!syncThread_.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(syncLock_);
        syncStop_ = true;
        syncChanged_.notify_all();
    }
    // Joined after the lock is given up, because the thread needs syncLock_ to wake from its wait
    // and leave.
    syncThread_.join();
    syncThread_ = std::thread();
    syncStop_ = false;
    syncWanted_ = false;
}

void mFileStream_Posix::flush() {
    waitForWriteBack();
    // Taken before the test below, so a background failure is cleared and reported once even if
    // this sync succeeds.
    const bool failedBefore = syncFailed_.exchange(false);
    if (fd_ == -1 || FileCalls::sync(fd_) != 0 || failedBefore) noteWriteFailure();
}

int64_t mFileStream_Posix::tell() { return fd_ == -1 ? 0 : ::lseek(fd_, 0, SEEK_CUR); }

// Finds the size by seeking to the end and back, so it must not overlap with reads or writes that
// use the same offset.
int64_t mFileStream_Posix::size() {
    if (fd_ == -1) return 0;
    off_t here = ::lseek(fd_, 0, SEEK_CUR);
    off_t end = ::lseek(fd_, 0, SEEK_END);
    ::lseek(fd_, here, SEEK_SET);
    return end;
}

void mFileStream_Posix::seek(int64_t offset, int32_t origin) {
    if (fd_ == -1) return;
    int whence = origin == M_SEEK_CUR ? SEEK_CUR : origin == M_SEEK_END ? SEEK_END : SEEK_SET;
    ::lseek(fd_, offset, whence);
}

bool mFileStream_Posix::isEOF() { return tell() >= size(); }

uint64_t mFileStream_Posix::getAccessTime() {
    struct stat st;
    if (fd_ == -1 || ::fstat(fd_, &st) != 0) return 0;
    return toFileTime(st.st_atime);
}

uint64_t mFileStream_Posix::getModificationTime() {
    struct stat st;
    if (fd_ == -1 || ::fstat(fd_, &st) != 0) return 0;
    return toFileTime(st.st_mtime);
}

// futimes sets both times together, so the time that should stay is read first and written back.
void mFileStream_Posix::setAccessTime(uint64_t time) { setTimes(time, getModificationTime()); }

void mFileStream_Posix::setModificationTime(uint64_t time) { setTimes(getAccessTime(), time); }

void mFileStream_Posix::setTimes(uint64_t access, uint64_t modification) {
    if (fd_ == -1) return;
    timeval tv[2] = {toTimeval(access, true), toTimeval(modification, true)};
    ::futimes(fd_, tv);
}

mFolderEnumerator_Posix::mFolderEnumerator_Posix(const mString& path, int32_t filter)
    : path_(path.replace('\\', '/')), filter_(filter) {}

mFolderEnumerator_Posix::~mFolderEnumerator_Posix() {
    if (dir_) ::closedir(dir_);
}

// Opens the folder on the first call. A folder that cannot be opened looks like an empty one, and
// once finished_ is set later calls return false.
bool mFolderEnumerator_Posix::next(mString& name) {
    if (finished_) return false;
    if (!dir_) {
        dir_ = ::opendir(path_.c_str());
        if (!dir_) {
            finished_ = true;
            return false;
        }
    }
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(dir_);
        if (!entry) {
            finished_ = true;
            return false;
        }
        mString entryName(entry->d_name);
        mString full = path_ + mString("/") + entryName;
        struct stat st;
        // stat follows links, so a link to a folder counts as a folder. If it fails, the mode is 0
        // and the entry is treated as a file.
        mode_ = ::stat(full.c_str(), &st) == 0 ? st.st_mode : 0;
        bool folder = S_ISDIR(mode_);
        if ((filter_ & M_FOLDERS_ONLY) && !folder) continue;
        if ((filter_ & M_FILES_ONLY) && folder) continue;
        name = entryName;
        return true;
    }
}

// Answers for the entry that next() looked at last, so ask right after next() returned true.
bool mFolderEnumerator_Posix::isFolder() { return S_ISDIR(mode_); }
