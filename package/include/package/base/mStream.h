// Reference-counted streams of the container library, the folder enumerator and the factories that open
// a file or folder by path (with handlers for paths of the form scheme://...).
#pragma once

#include <atomic>
#include <cstdint>

#include "package/base/mString.h"

class IRefCounted {
public:
    virtual ~IRefCounted() = default;
    // Both return the count before the change; Release deletes the object when that count was 1.
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    virtual int32_t reserved() { return 0; }
};

// The count starts at 1: the creator holds the first reference.
class mRefCountedV : public IRefCounted {
public:
    mRefCountedV() = default;
    mRefCountedV(const mRefCountedV&) = delete;
    mRefCountedV& operator=(const mRefCountedV&) = delete;

    int32_t AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed); }
    int32_t Release() override {
        int32_t before = count_.fetch_sub(1, std::memory_order_acq_rel);
        if (before == 1) delete this;
        return before;
    }
    int32_t refCount() const { return count_.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> count_{1};
};

class mStream : public mRefCountedV {
public:
    virtual bool isEOF() { return false; }
    // Reads from this stream and writes to destination until count bytes are copied or a read returns 0.
    virtual uint64_t copyTo(mStream* destination, uint64_t count);
    // Bytes read; 0 at the end or on error.
    virtual uint64_t read(void* buffer, uint64_t count);
    virtual void write(const void* data, uint64_t count);
    virtual void flush() {}
    // Starts writing the bytes written so far to the device without waiting for them (flush still waits
    // for every byte); nothing where there is no device.
    virtual void startWriteBack() {}
    // Ends the stream's use and reports whether every write (and flush) since its creation succeeded.
    virtual bool close() { return !writeFailed_; }

    bool writeFailed() const { return writeFailed_; }

protected:
    void noteWriteFailure() { writeFailed_ = true; }

private:
    bool writeFailed_ = false;
};

// Seek origins.
enum { M_SEEK_SET = 0, M_SEEK_CUR = 1, M_SEEK_END = 2 };

class mSeekableStream : public mStream {
public:
    virtual int64_t size() = 0;
    virtual int64_t tell() = 0;
    virtual void seek(int64_t offset, int32_t origin) = 0;
    // Whether readAt works: reads at a position that leave the stream's own position alone and may run on
    // several threads at once, beside the stream's other calls.
    virtual bool canReadAt() const { return false; }
    // Reads exactly count bytes at the position; false when the stream cannot or ends before them.
    virtual bool readAt(int64_t position, void* buffer, uint64_t count) {
        (void)position, (void)buffer, (void)count;
        return false;
    }
};

// File times are 100-nanosecond ticks since 1601-01-01 00:00 UTC.
constexpr uint64_t M_FILETIME_UNIX_EPOCH = 116444736000000000ull;

class mFileStream : public mSeekableStream {
public:
    virtual uint64_t getAccessTime() = 0;
    virtual uint64_t getModificationTime() = 0;
    virtual void setAccessTime(uint64_t time) = 0;
    virtual void setModificationTime(uint64_t time) = 0;
};

// Folder filter flags.
enum { M_FOLDERS_ONLY = 1, M_FILES_ONLY = 2 };

class mFolderEnumerator : public mRefCountedV {
public:
    // The next entry's bare name; false when the listing is finished.
    virtual bool next(mString& name) = 0;
    // Whether the entry returned by the last next is a folder.
    virtual bool isFolder() = 0;
};

// Stream open flags.
enum {
    M_STREAM_READ = 1,
    M_STREAM_WRITE = 2,
    M_STREAM_CREATE = 4,
    M_STREAM_TRUNCATE = 8,
    M_STREAM_EXCLUSIVE = 16,
};

class mStreamHandler : public mRefCountedV {
public:
    // A new reference, or null.
    virtual mFileStream* openFile(const mString& path, int32_t flags) = 0;
    virtual mFolderEnumerator* openFolder(const mString& path, int32_t flags) = 0;
};

// A new reference, or null when the file cannot be opened.
mFileStream* mOpenFileStream(const mString& path, int32_t flags);
// A new reference; the folder itself is opened by the first next.
mFolderEnumerator* mOpenFolderEnumerator(const mString& path, int32_t flags);
// Takes over the caller's reference; the empty scheme sets the handler of paths without a scheme.
void mRegisterStreamHandler(mStreamHandler* handler, const mString& scheme);
// The registered handler, without a new reference, or null.
mStreamHandler* mFindStreamHandler(const mString& scheme);
