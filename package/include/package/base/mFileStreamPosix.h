// The POSIX file stream and folder enumerator behind mOpenFileStream and mOpenFolderEnumerator.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "package/base/mStream.h"

class mFileStream_Posix : public mFileStream {
public:
    // Takes over the descriptor (-1 for none).
    explicit mFileStream_Posix(int fd) : fd_(fd) {}
    ~mFileStream_Posix() override;

    bool isEOF() override;
    uint64_t read(void* buffer, uint64_t count) override;
    // Writes everything; a short or failing write is recorded and reported by close.
    void write(const void* data, uint64_t count) override;
    // Waits for a write-back under way, then syncs the file to the device.
    void flush() override;
    // Syncs the bytes written so far to the device on a thread of the stream's own while the caller goes on
    // (one sync at a time; a request during one runs another after it). A failure is reported by the next
    // flush and by close.
    void startWriteBack() override;
    // Closes the descriptor; false when a write, flush or the close itself failed.
    bool close() override;
    int64_t size() override;
    int64_t tell() override;
    void seek(int64_t offset, int32_t origin) override;
    bool canReadAt() const override { return fd_ != -1; }
    bool readAt(int64_t position, void* buffer, uint64_t count) override;
    uint64_t getAccessTime() override;
    uint64_t getModificationTime() override;
    void setAccessTime(uint64_t time) override;
    void setModificationTime(uint64_t time) override;

    int descriptor() const { return fd_; }

private:
    void setTimes(uint64_t access, uint64_t modification);
    void syncLoop();
    // Waits until no write-back runs or is asked for.
    void waitForWriteBack();
    void stopWriteBack();

    int fd_;
    std::thread syncThread_;
    std::mutex syncLock_;
    std::condition_variable syncChanged_;
    bool syncWanted_ = false;
    bool syncRunning_ = false;
    bool syncStop_ = false;
    std::atomic<bool> syncFailed_{false};
};

class mFolderEnumerator_Posix : public mFolderEnumerator {
public:
    mFolderEnumerator_Posix(const mString& path, int32_t filter);
    ~mFolderEnumerator_Posix() override;

    bool next(mString& name) override;
    bool isFolder() override;

private:
    mString path_;
    int32_t filter_;
    bool finished_ = false;
    DIR* dir_ = nullptr;
    mode_t mode_ = 0;
};
